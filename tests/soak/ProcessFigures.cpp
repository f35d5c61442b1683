#include "ProcessFigures.h"

#include <cstdio>
#include <functional>
#include <set>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

namespace {

const char *const cGdiTypes[] = {"?",
                                 "pen",
                                 "brush",
                                 "DC",
                                 "metafile DC",
                                 "palette",
                                 "font",
                                 "bitmap",
                                 "region",
                                 "metafile",
                                 "memory DC",
                                 "extended pen",
                                 "enhanced metafile DC",
                                 "enhanced metafile",
                                 "colour space"};

// Under Wine a GDI handle with a zero high word names the live object at that table index,
// whatever its generation: one pass over the indices finds every live object of the process.
void CountGdi(std::map<std::string, int> &counts)
{
    for (UINT k = 1; k <= 0xFFFF; k++) {
        DWORD dwType = GetObjectType((HGDIOBJ)(UINT_PTR)k);
        if (dwType)
            counts[std::string("GDI ") + (dwType < sizeof cGdiTypes / sizeof *cGdiTypes ? cGdiTypes[dwType] : "?")]++;
    }
}

// User handles the same way: Wine numbers them 0x20 + 2 * index and matches a zero high word
// to any generation. Menus and icons of another process are not ours to see, so only this
// process's count.
void CountUser(std::map<std::string, int> &counts)
{
    int nMenus = 0, nIcons = 0;
    for (UINT k = 0x20; k <= 0xFFFE; k += 2) {
        if (IsMenu((HMENU)(UINT_PTR)k))
            nMenus++;
        ICONINFO ii;
        if (GetIconInfo((HICON)(UINT_PTR)k, &ii)) {
            nIcons++;
            // the copies it hands out are ours to delete
            if (ii.hbmMask)
                DeleteObject(ii.hbmMask);
            if (ii.hbmColor)
                DeleteObject(ii.hbmColor);
        }
    }
    counts["menus"] = nMenus;
    counts["icons"] = nIcons;
}

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND> *>(lParam)->push_back(hWnd);
    return TRUE;
}

// Every window of the process: top-level ones with their descendants, and message-only ones.
void CountWindows(std::map<std::string, int> &counts)
{
    DWORD dwMe = GetCurrentProcessId();
    std::vector<HWND> top;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&top));
    for (HWND h = FindWindowExA(HWND_MESSAGE, NULL, NULL, NULL); h; h = FindWindowExA(HWND_MESSAGE, h, NULL, NULL))
        top.push_back(h);
    std::set<HWND> mine;
    for (HWND h : top) {
        DWORD dwPid = 0;
        GetWindowThreadProcessId(h, &dwPid);
        if (dwPid != dwMe)
            continue;
        mine.insert(h);
        std::vector<HWND> kids;
        EnumChildWindows(h, CollectWindow, reinterpret_cast<LPARAM>(&kids));
        mine.insert(kids.begin(), kids.end());
    }
    counts["windows"] = (int)mine.size();
}

void CountThreads(std::map<std::string, int> &counts)
{
    int n = 0;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 te;
    te.dwSize = sizeof te;
    for (BOOL b = Thread32First(hSnap, &te); b; b = Thread32Next(hSnap, &te))
        if (te.th32OwnerProcessID == GetCurrentProcessId())
            n++;
    CloseHandle(hSnap);
    counts["threads"] = n;
}

typedef NTSTATUS(WINAPI *NTQUERYOBJECT)(HANDLE, ULONG, PVOID, ULONG, PULONG);

// The type of handle h, "" when it is no handle of this process.
std::string TypeName(NTQUERYOBJECT pQueryObject, HANDLE h)
{
    ULONG buffer[256];
    ULONG n = 0;
    if (pQueryObject(h, 2 /* ObjectTypeInformation */, buffer, sizeof buffer, &n) != 0)
        return "";
    const UNICODE_STRING *pName = (const UNICODE_STRING *)buffer;
    char cName[64] = "";
    WideCharToMultiByte(CP_ACP, 0, pName->Buffer, pName->Length / 2, cName, sizeof cName - 1, NULL, NULL);
    return cName[0] ? cName : "(no type name)";
}

// Kernel handles by type, every handle value of the process asked for its type: Wine's
// GetProcessHandleCount answers 0, and its list of every process's handles
// (SystemHandleInformation) crashed the wineserver, and every test with it, when it met a
// process on its way out. Wine hands out the lowest free value first, so the values in use
// lie close together from 4 up (some 50 here); a run of 512 free ones means the end.
void CountHandles(std::map<std::string, int> &counts)
{
    NTQUERYOBJECT pQueryObject = (NTQUERYOBJECT)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject");
    if (!pQueryObject) {
        counts["handles ?"] = -1;
        return;
    }
    int nAll = 0, nFree = 0;
    for (UINT_PTR h = 4; nFree < 512; h += 4) {
        std::string cType = TypeName(pQueryObject, (HANDLE)h);
        if (cType.empty()) {
            nFree++;
            continue;
        }
        nFree = 0;
        nAll++;
        counts["handles " + cType]++;
    }
    counts["handles"] = nAll;
}

// What the heaps hand out, not what they hold: a heap keeps the pages it once committed, and
// how many depends on the order of allocations, but its allocated blocks are only what lives.
SIZE_T HeapInUse()
{
    HANDLE hHeaps[256];
    DWORD nHeaps = GetProcessHeaps(256, hHeaps);
    SIZE_T nInUse = 0;
    for (DWORD i = 0; i < nHeaps && i < 256; i++) {
        if (!HeapLock(hHeaps[i]))
            continue;
        PROCESS_HEAP_ENTRY e = {};
        while (HeapWalk(hHeaps[i], &e))
            if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                nInUse += e.cbData;
        HeapUnlock(hHeaps[i]);
    }
    return nInUse;
}

int Count(const ProcessFigures &f, const std::string &name)
{
    auto it = f.counts.find(name);
    return it == f.counts.end() ? 0 : it->second;
}

} // namespace

ProcessFigures ProcessFiguresTake()
{
    ProcessFigures f;
    // each count leaves nothing behind before the next one looks
    CountThreads(f.counts);
    CountHandles(f.counts);
    CountGdi(f.counts);
    CountUser(f.counts);
    CountWindows(f.counts);
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) {
        f.nResident = pmc.WorkingSetSize;
        f.nPrivate = pmc.PagefileUsage;
    }
    f.nHeapInUse = HeapInUse();
    return f;
}

std::vector<std::string> ProcessFiguresChanged(const ProcessFigures &before, const ProcessFigures &after)
{
    std::vector<std::string> changed;
    std::set<std::string> names;
    for (const auto &c : before.counts)
        names.insert(c.first);
    for (const auto &c : after.counts)
        names.insert(c.first);
    for (const std::string &name : names) {
        int nA = Count(before, name), nB = Count(after, name);
        if (nA != nB) {
            char cLine[160];
            std::snprintf(cLine, sizeof cLine, "%s %d -> %d", name.c_str(), nA, nB);
            changed.push_back(cLine);
        }
    }
    return changed;
}

std::string ProcessFiguresTable(const std::vector<std::pair<std::string, ProcessFigures>> &columns)
{
    std::set<std::string> names;
    for (const auto &c : columns)
        for (const auto &n : c.second.counts)
            names.insert(n.first);
    std::string cTable = "  " + std::string(26, ' ');
    char cCell[64];
    for (const auto &c : columns) {
        std::snprintf(cCell, sizeof cCell, " %14s", c.first.c_str());
        cTable += cCell;
    }
    cTable += "\n";
    auto Row = [&](const std::string &name, const std::function<long(const ProcessFigures &)> &value) {
        std::snprintf(cCell, sizeof cCell, "  %-26s", name.c_str());
        cTable += cCell;
        for (const auto &c : columns) {
            std::snprintf(cCell, sizeof cCell, " %14ld", value(c.second));
            cTable += cCell;
        }
        cTable += "\n";
    };
    for (const std::string &name : names)
        Row(name, [&](const ProcessFigures &f) { return (long)Count(f, name); });
    Row("resident memory, KiB", [](const ProcessFigures &f) { return (long)(f.nResident / 1024); });
    Row("private memory, KiB", [](const ProcessFigures &f) { return (long)(f.nPrivate / 1024); });
    Row("heaps in use, bytes", [](const ProcessFigures &f) { return (long)f.nHeapInUse; });
    return cTable;
}
