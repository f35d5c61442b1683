// Start-up to the first paint of the main window: Vantorel.exe against a bare one-window
// program, alternating, under the same Wine. UpdateWindow paints before the message loop
// starts, so the first answered WM_NULL after the window shows marks the first paint done.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

static std::string Folder()
{
    char cPath[MAX_PATH];
    GetModuleFileNameA(NULL, cPath, MAX_PATH);
    *strrchr(cPath, '\\') = 0;
    return cPath;
}

struct Find {
    DWORD pid;
    const char *cClass;
    HWND hFound;
};

static BOOL CALLBACK FindWindowOf(HWND h, LPARAM lParam)
{
    Find *f = reinterpret_cast<Find *>(lParam);
    DWORD pid = 0;
    char cClass[64] = "";
    GetWindowThreadProcessId(h, &pid);
    GetClassNameA(h, cClass, sizeof cClass);
    if (pid == f->pid && IsWindowVisible(h) && !strcmp(cClass, f->cClass)) {
        f->hFound = h;
        return FALSE;
    }
    return TRUE;
}

// Milliseconds from CreateProcess to the first paint, or -1.
static double StartOnce(const std::string &cExe, const std::string &cDir, const char *cClass)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    std::string cCmd = "\"" + cExe + "\"";
    if (!CreateProcessA(NULL, &cCmd[0], NULL, NULL, FALSE, 0, NULL, cDir.c_str(), &si, &pi))
        return -1;
    Find find = {pi.dwProcessId, cClass, NULL};
    DWORD start = GetTickCount();
    double ms = -1;
    while (GetTickCount() - start < 20000) {
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&find));
        DWORD_PTR r;
        if (find.hFound && SendMessageTimeoutA(find.hFound, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r)) {
            QueryPerformanceCounter(&t1);
            ms = 1000.0 * (t1.QuadPart - t0.QuadPart) / f.QuadPart;
            break;
        }
        Sleep(1);
    }
    if (find.hFound)
        PostMessageA(find.hFound, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ms;
}

static double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int main()
{
    const int nRounds = 10;
    std::string cBin = Folder(), cRun = cBin + "\\..\\run";
    std::vector<double> vBare, vVantorel;
    // one warm-up of each so the first round does not pay for loading Wine's own libraries
    StartOnce(cBin + "\\bare_window.exe", cBin, "BareWindow");
    StartOnce(cRun + "\\Vantorel.exe", cRun, "GeneralWindow");
    for (int k = 0; k < nRounds; k++) {
        double b = StartOnce(cBin + "\\bare_window.exe", cBin, "BareWindow");
        double v = StartOnce(cRun + "\\Vantorel.exe", cRun, "GeneralWindow");
        if (b > 0)
            vBare.push_back(b);
        if (v > 0)
            vVantorel.push_back(v);
    }
    double b = Median(vBare), v = Median(vVantorel);
    printf("start-up to first paint, median of %d runs each\n", nRounds);
    printf("  bare window : %8.1f ms (%zu runs)\n", b, vBare.size());
    printf("  Vantorel    : %8.1f ms (%zu runs)\n", v, vVantorel.size());
    printf("  ratio       : %8.2f (goal: under 1.30)\n", b > 0 ? v / b : 0.0);
    return 0;
}
