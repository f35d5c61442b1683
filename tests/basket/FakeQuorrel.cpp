// A lookalike of the library for the binding tests: the same file name and operations that
// do nothing; COUNTBALL only when built with it.
#include <type_traits>
#include "Quorrel.h"

extern "C" __declspec(dllexport) int WINAPI PUSHBALL(HWND, int *)
{
    return 0;
}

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

static_assert(std::is_same<decltype(&PUSHBALL), PUSHBALLPROC>::value, "PUSHBALL");
static_assert(std::is_same<decltype(&COLORBALL), COLORBALLPROC>::value, "COLORBALL");
