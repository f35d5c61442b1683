// The library as a module: where it is loaded from, what it exports and imports, how its
// operations are called, its version resource and its seeding.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "QuorrelLib.h"
#include "version.h"

// Calls pProc with nArgs 32-bit arguments pushed right to left and reports by how much
// ESP moved across the call: 0 when the callee pops its arguments (WINAPI), -4 * nArgs
// when it leaves them to the caller.
extern "C" int __cdecl CallMeasuringStack(FARPROC pProc, const DWORD *pArgs, int nArgs, int *pnDelta);
// EDI keeps ESP as it was before the arguments, and ECX counts down from nArgs so that the last
// one is pushed first. With two arguments 8 bytes go on the stack: a callee that pops them brings
// ESP back and the difference is 0, otherwise it is -8. Reloading ESP from EDI drops whatever is
// left, so the saved registers are popped correctly under either convention. Only ECX and EDX are
// used after the call, because EAX carries the result back to the caller.
asm(R"(
    .text
    .globl _CallMeasuringStack
_CallMeasuringStack:
    pushl %ebp
    movl  %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl  12(%ebp), %esi
    movl  16(%ebp), %ecx
    movl  %esp, %edi
1:  testl %ecx, %ecx
    jz    2f
    decl  %ecx
    pushl (%esi,%ecx,4)
    jmp   1b
2:  call  *8(%ebp)
    movl  %esp, %edx
    subl  %edi, %edx
    movl  20(%ebp), %ecx
    movl  %edx, (%ecx)
    movl  %edi, %esp
    popl  %edi
    popl  %esi
    popl  %ebx
    popl  %ebp
    ret
)");

namespace {

// Known to leave its arguments to the caller, so it gives the probe a case where the answer must
// be nonzero.
int __cdecl CdeclTwoArgs(int a, int b)
{
    return a + b;
}

std::string Lower(std::string s)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char holds for non-ASCII letters in a path.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return (char)std::tolower(ch); });
    return s;
}

std::string FolderOf(const std::string &cPath)
{
    // The separator itself is dropped. A path without one comes back whole, since find_last_of
    // then gives npos.
    return Lower(cPath.substr(0, cPath.find_last_of("\\/")));
}

// NULL stands for the executable of the process, here the test program.
std::string ModulePath(HMODULE hModule)
{
    char cPath[MAX_PATH] = "";
    GetModuleFileNameA(hModule, cPath, sizeof cPath);
    return cPath;
}

// A module handle is the address the image is mapped at, so header offsets and the RVAs in the
// directories can be added to it directly, with no translation through sections.
const IMAGE_NT_HEADERS32 *NtHeaders(HMODULE hModule)
{
    const BYTE *pBase = reinterpret_cast<const BYTE *>(hModule);
    const IMAGE_DOS_HEADER *pDos = reinterpret_cast<const IMAGE_DOS_HEADER *>(pBase);
    return reinterpret_cast<const IMAGE_NT_HEADERS32 *>(pBase + pDos->e_lfanew);
}

// A fatal failure in Load makes googletest skip the test body, so the tests can use the three
// pointers unchecked. The destructor of lib unloads the library.
class LibraryModule : public testing::Test {
protected:
    QuorrelLib lib;
    void SetUp() override { lib.Load(); }
};

TEST_F(LibraryModule, LoadedByNameFromBesideTheTestProgram)
{
    // A bare file name goes through the DLL search path, so a copy from another folder could be
    // loaded and tested unnoticed; comparing folders rules that out.
    EXPECT_EQ(FolderOf(ModulePath(lib.hLib)), FolderOf(ModulePath(NULL)));
    EXPECT_EQ(Lower(ModulePath(lib.hLib).substr(ModulePath(lib.hLib).find_last_of("\\/") + 1)), "quorrel.dll");
}

TEST_F(LibraryModule, ExportsExactlyTheThreeOperationsByNameAndOrdinal)
{
    const BYTE *pBase = reinterpret_cast<const BYTE *>(lib.hLib);
    const IMAGE_DATA_DIRECTORY &dir = NtHeaders(lib.hLib)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(dir.VirtualAddress, 0u);
    const IMAGE_EXPORT_DIRECTORY *pExports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(pBase + dir.VirtualAddress);
    EXPECT_STREQ(reinterpret_cast<const char *>(pBase + pExports->Name), kLibraryName);
    EXPECT_EQ(pExports->Base, 1u);
    EXPECT_EQ(pExports->NumberOfFunctions, 3u);
    // Fatal, because the loop below walks the name and ordinal tables by this count.
    ASSERT_EQ(pExports->NumberOfNames, 3u);

    const DWORD *pNames = reinterpret_cast<const DWORD *>(pBase + pExports->AddressOfNames);
    const WORD *pOrdinals = reinterpret_cast<const WORD *>(pBase + pExports->AddressOfNameOrdinals);
    std::map<std::string, DWORD> byName;
    // The ordinal table holds indexes into the function table, not ordinals: index 0 plus Base 1
    // gives ordinal 1.
    for (DWORD q = 0; q < pExports->NumberOfNames; ++q)
        byName[reinterpret_cast<const char *>(pBase + pNames[q])] = pExports->Base + pOrdinals[q];
    EXPECT_EQ(byName, (std::map<std::string, DWORD>{{"PUSHBALL", 1}, {"COLORBALL", 2}, {"COUNTBALL", 3}}));

    const std::pair<const char *, WORD> kExports[] = {{"PUSHBALL", 1}, {"COLORBALL", 2}, {"COUNTBALL", 3}};
    for (const auto &e : kExports) {
        FARPROC pByName = GetProcAddress(lib.hLib, e.first);
        EXPECT_NE(pByName, (FARPROC)NULL) << e.first;
        // Both lookups must reach the same address, so a caller binding by number gets the same
        // operation as one binding by name.
        EXPECT_EQ(GetProcAddress(lib.hLib, MAKEINTRESOURCEA(e.second)), pByName) << "ordinal " << e.second;
    }
    // no decorated or lower-case spellings
    for (const char *cName : {"_PUSHBALL@8", "PUSHBALL@8", "_COLORBALL@4", "COUNTBALL@4", "pushball", "DllEntryPoint"})
        EXPECT_EQ(GetProcAddress(lib.hLib, cName), (FARPROC)NULL) << cName;
}

TEST_F(LibraryModule, CallsThroughTheWinapiTypesLeaveTheStackBalanced)
{
    // the probe itself tells a caller-cleans function from a callee-cleans one
    DWORD two[] = {40, 2};
    // ESP moves in steps of 4, so a remaining 1 would show that the probe stored nothing. It is
    // set again before each measured call.
    int nDelta = 1;
    EXPECT_EQ(CallMeasuringStack((FARPROC)CdeclTwoArgs, two, 2, &nDelta), 42);
    EXPECT_EQ(nDelta, -8);

    GuardedBasket basket;
    // Arguments stand in declaration order, a null window first; the probe reverses them while
    // pushing. The pointer fits a DWORD only in a 32-bit build.
    DWORD pushArgs[] = {0, (DWORD)basket.BALLS};
    nDelta = 1;
    EXPECT_EQ(CallMeasuringStack((FARPROC)lib.PUSHBALL, pushArgs, 2, &nDelta), 1);
    EXPECT_EQ(nDelta, 0) << "PUSHBALL does not pop its two arguments";

    DWORD basketArg[] = {(DWORD)basket.BALLS};
    nDelta = 1;
    int q = CallMeasuringStack((FARPROC)lib.COLORBALL, basketArg, 1, &nDelta);
    EXPECT_GE(q, kWhite);
    EXPECT_LE(q, kBlue);
    EXPECT_EQ(nDelta, 0) << "COLORBALL does not pop its argument";

    nDelta = 1;
    // The ball's colour is random, so the expected count comes from an ordinary call on the same
    // basket.
    EXPECT_EQ(CallMeasuringStack((FARPROC)lib.COUNTBALL, basketArg, 1, &nDelta), lib.COUNTBALL(basket.BALLS));
    EXPECT_EQ(nDelta, 0) << "COUNTBALL does not pop its argument";
    EXPECT_TRUE(basket.GuardsIntact());
}

// The library is copied alone beside the program: it may need nothing but system DLLs.
TEST_F(LibraryModule, ImportsOnlySystemLibraries)
{
    const BYTE *pBase = reinterpret_cast<const BYTE *>(lib.hLib);
    const IMAGE_DATA_DIRECTORY &dir = NtHeaders(lib.hLib)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(dir.VirtualAddress, 0u);
    std::set<std::string> imported;
    // The descriptor array has no count; an entry whose Name is zero ends it.
    for (const IMAGE_IMPORT_DESCRIPTOR *p =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(pBase + dir.VirtualAddress);
         p->Name; ++p)
        imported.insert(Lower(reinterpret_cast<const char *>(pBase + p->Name)));
    const std::set<std::string> kSystem = {"kernel32.dll", "user32.dll", "msvcrt.dll"};
    for (const std::string &cName : imported)
        EXPECT_TRUE(kSystem.count(cName)) << "imports " << cName;
    EXPECT_TRUE(imported.count("user32.dll")) << "the warning box comes from USER32";
}

std::string VersionString(const std::vector<char> &data, const char *cKey)
{
    // The key names the string table by language and code page in hex: 0419 is Russian and 04E3 is
    // 1251. Strings stored under another pair are not found.
    std::string cPath = std::string("\\StringFileInfo\\041904E3\\") + cKey;
    char *pValue = NULL;
    UINT nLen = 0;
    // A visible placeholder makes the comparison fail with readable text, where a null pointer
    // could not be turned into a string.
    if (!VerQueryValueA(data.data(), cPath.c_str(), (LPVOID *)&pValue, &nLen) || !pValue)
        return "<missing>";
    return std::string(pValue);
}

TEST_F(LibraryModule, CarriesARussianVersionResource)
{
    std::string cPath = ModulePath(lib.hLib);
    DWORD dwHandle = 0;
    DWORD dwSize = GetFileVersionInfoSizeA(cPath.c_str(), &dwHandle);
    ASSERT_GT(dwSize, 0u);
    std::vector<char> data(dwSize);
    ASSERT_TRUE(GetFileVersionInfoA(cPath.c_str(), 0, dwSize, data.data()));

    VS_FIXEDFILEINFO *pFixed = NULL;
    UINT nLen = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", (LPVOID *)&pFixed, &nLen));
    // The high word is the major number and the low word the minor; MAKELONG takes the low word
    // first. Version 1.2 would be 0x00010002.
    EXPECT_EQ(pFixed->dwFileVersionMS, (DWORD)MAKELONG(VANTOREL_VERSION_MINOR, VANTOREL_VERSION_MAJOR));
    EXPECT_EQ(HIWORD(pFixed->dwFileVersionLS), (WORD)VANTOREL_VERSION_PATCH);
    EXPECT_EQ(pFixed->dwFileType, (DWORD)VFT_DLL);

    EXPECT_EQ(VersionString(data, "ProductName"), "Vantorel");
    EXPECT_EQ(VersionString(data, "FileDescription"), "Библиотека корзины Quorrel");
    EXPECT_EQ(VersionString(data, "FileVersion"), VANTOREL_VERSION_STRING);
    EXPECT_EQ(VersionString(data, "OriginalFilename"), kLibraryName);
}

// ---- seeding ----

typedef std::vector<std::pair<int, int>> Draws;

// Colour and slot of 20 recolourings of a full basket: two draws each.
Draws DrawOnFullBasket(const QuorrelLib &lib)
{
    // Lies outside the colours 1 to 3, so a recoloured slot stands out whichever colour was drawn.
    const int kMarker = 7;
    GuardedBasket basket;
    basket.Fill(kMarker);
    Draws d;
    for (int n = 0; n < 20; ++n) {
        int q = lib.COLORBALL(basket.BALLS);
        for (int s = 0; s < kSlots; ++s)
            if (basket.BALLS[s] != kMarker) {
                d.push_back({q, s});
                // Restoring the marker keeps the basket full and uniform, so every call starts
                // from the same state and the draws depend on the generator alone.
                basket.BALLS[s] = kMarker;
            }
    }
    return d;
}

DWORD WINAPI DoNothing(LPVOID)
{
    return 0;
}

// Loading seeds the generator from the time in whole seconds, and so does every thread
// that starts in the process while the library is loaded.
TEST_F(LibraryModule, LoadAndThreadStartSeedFromTheTimeInSeconds)
{
    // Drops the fixture's load first: LoadLibrary on a loaded module only raises its reference
    // count and would not run the start-up again.
    lib.Free();
    for (int nAttempt = 0; nAttempt < 5; ++nAttempt) {
        time_t tStart = time(NULL);
        lib.Load();
        Draws first = DrawOnFullBasket(lib);
        // Continues the sequence from the same seed, so it must differ from the first 20 draws.
        // The thread start then has to rewind the generator for afterThread to equal first.
        Draws more = DrawOnFullBasket(lib);
        HANDLE hThread = CreateThread(NULL, 0, DoNothing, NULL, 0, NULL);
        ASSERT_NE(hThread, (HANDLE)NULL);
        // Waiting for the thread's end guarantees that its start has been announced to the library
        // before the next draws.
        ASSERT_EQ(WaitForSingleObject(hThread, 5000), WAIT_OBJECT_0);
        CloseHandle(hThread);
        Draws afterThread = DrawOnFullBasket(lib);
        lib.Free();
        lib.Load();
        Draws afterReload = DrawOnFullBasket(lib);
        // Equal seconds before the first load and after the last draw mean that every seeding in
        // between used the same time.
        if (time(NULL) != tStart) {
            lib.Free();
            continue; // a second boundary fell inside: the seeds legitimately differ
        }
        // Each recolouring must change exactly one slot to yield 20 pairs; this also keeps empty
        // lists from comparing equal below.
        ASSERT_EQ(first.size(), 20u);
        EXPECT_NE(more, first) << "the generator does not advance";
        EXPECT_EQ(afterThread, first) << "a thread start did not re-seed";
        EXPECT_EQ(afterReload, first) << "loading did not seed from the time";
        return;
    }
    FAIL() << "every attempt crossed a second boundary";
}

} // namespace
