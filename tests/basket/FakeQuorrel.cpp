// A lookalike of the library for the binding tests: the same file name and operations that
// do nothing; PUSHBALL unless built without it, COUNTBALL only when built with it, and an entry
// routine that refuses to load when built so.
#include <type_traits>
#include "Quorrel.h"

#ifndef FAKE_WITHOUT_PUSHBALL
extern "C" __declspec(dllexport) int WINAPI PUSHBALL(HWND, int *)
{
    return 0;
}
static_assert(std::is_same<decltype(&PUSHBALL), PUSHBALLPROC>::value, "PUSHBALL");
#endif

extern "C" __declspec(dllexport) int WINAPI COLORBALL(int *)
{
    return 0;
}

#ifdef FAKE_WITH_COUNTBALL
extern "C" __declspec(dllexport) int WINAPI COUNTBALL(int *)
{
    return 0;
}
#endif

#ifdef FAKE_ENTRY_FAILS
// the loader then unloads it again and LoadLibrary fails
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    return dwReason != DLL_PROCESS_ATTACH;
}
#endif

static_assert(std::is_same<decltype(&COLORBALL), COLORBALLPROC>::value, "COLORBALL");
