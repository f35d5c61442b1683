// Start-up to the first painted main window: Vantorel.exe against a bare one-window program of
// the same size and colour, started in turn under the same Wine, pair after pair (the order
// alternates, so drift on this shared machine falls on both). Each start has two probes:
//   paint  - the new window answers a WM_NULL sent as soon as it is visible; UpdateWindow paints
//            before the message loop starts, so the answer comes once the first paint is done;
//   screen - a point of its client area shows the background colour on the display.
// The figure that matters is the ratio within a pair; absolute times mean little here.
// Usage: startup_bench [pairs] [another Vantorel.exe ...]  (others join every round, in turn)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

static const COLORREF crBackground = RGB(160, 160, 255);
// client point that is background in both windows: right of the icon column, below the rows
static const POINT pProbe = {360, 300};

static std::string Folder()
{
    char cPath[MAX_PATH];
    GetModuleFileNameA(NULL, cPath, MAX_PATH);
    *strrchr(cPath, '\\') = 0;
    return cPath;
}

static double Now()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return 1000.0 * t.QuadPart / f.QuadPart;
}

struct Program {
    std::string cName, cExe, cDir, cClass;
    std::vector<double> vPaint, vScreen;
};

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

static COLORREF ScreenPixel(POINT p)
{
    HDC hdc = GetDC(NULL);
    COLORREF c = GetPixel(hdc, p.x, p.y);
    ReleaseDC(NULL, hdc);
    return c;
}

// The last window stood where the next one will: its colour must be gone from the screen
// before the next start, or the screen probe would see it.
static void ScreenClear()
{
    DWORD start = GetTickCount();
    for (;;) {
        bool bClear = true;
        for (int y = 40; y < 400 && bClear; y += 60)
            for (int x = 20; x < 400 && bClear; x += 60)
                bClear = ScreenPixel(POINT{x, y}) != crBackground;
        if (bClear || GetTickCount() - start > 3000)
            return;
        Sleep(10);
    }
}

static double tAnswered;

static void CALLBACK Answered(HWND, UINT, ULONG_PTR, LRESULT)
{
    tAnswered = Now();
}

// One start: milliseconds from CreateProcess to each probe, -1 where it did not come.
static void StartOnce(Program &p, bool bRecord)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    std::string cCmd = "\"" + p.cExe + "\"";
    ScreenClear();
    double t0 = Now();
    if (!CreateProcessA(NULL, &cCmd[0], NULL, NULL, FALSE, 0, NULL, p.cDir.c_str(), &si, &pi)) {
        fprintf(stderr, "cannot start %s\n", p.cExe.c_str());
        return;
    }
    Find find = {pi.dwProcessId, p.cClass.c_str(), NULL};
    POINT pScreen = {};
    double tPaint = -1, tScreen = -1;
    tAnswered = -1;
    while (Now() - t0 < 20000 && (tPaint < 0 || tScreen < 0)) {
        if (!find.hFound) {
            EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&find));
            if (find.hFound) {
                pScreen = pProbe;
                ClientToScreen(find.hFound, &pScreen);
                SendMessageCallbackA(find.hFound, WM_NULL, 0, 0, Answered, 0);
            }
        }
        if (find.hFound && tScreen < 0 && ScreenPixel(pScreen) == crBackground)
            tScreen = Now() - t0;
        MSG m;
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        if (tPaint < 0 && tAnswered > 0)
            tPaint = tAnswered - t0;
        if (!find.hFound || tScreen < 0)
            Sleep(1);
        else
            MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
    }
    if (find.hFound)
        PostMessageA(find.hFound, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (bRecord) {
        if (tPaint > 0)
            p.vPaint.push_back(tPaint);
        if (tScreen > 0)
            p.vScreen.push_back(tScreen);
    }
}

struct Spread {
    double dMin, dQ1, dMedian, dQ3, dMax;
    size_t n;
};

static Spread SpreadOf(std::vector<double> v)
{
    Spread s = {0, 0, 0, 0, 0, v.size()};
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[(size_t)(q * (v.size() - 1) + 0.5)]; };
    s.dMin = v.front();
    s.dQ1 = at(0.25);
    s.dMedian = at(0.5);
    s.dQ3 = at(0.75);
    s.dMax = v.back();
    return s;
}

static void PrintSpread(const char *cWhat, const std::vector<double> &v, const char *cFormat)
{
    Spread s = SpreadOf(v);
    char c[5][16];
    double d[5] = {s.dMedian, s.dQ1, s.dQ3, s.dMin, s.dMax};
    for (int k = 0; k < 5; k++)
        snprintf(c[k], sizeof c[k], cFormat, d[k]);
    printf("    %-19s median %7s   quartiles %7s .. %-7s   min .. max %7s .. %-7s (%zu)\n", cWhat, c[0], c[1], c[2],
           c[3], c[4], s.n);
}

// Vantorel against the bare window of the same round, start by start.
static std::vector<double> Ratios(const std::vector<double> &vProgram, const std::vector<double> &vBare)
{
    std::vector<double> v;
    for (size_t k = 0; k < vProgram.size() && k < vBare.size(); k++)
        v.push_back(vProgram[k] / vBare[k]);
    return v;
}

int main(int argc, char **argv)
{
    int nPairs = argc > 1 ? atoi(argv[1]) : 25;
    if (nPairs < 1)
        nPairs = 25;
    std::string cBin = Folder(), cRun = cBin + "\\..\\run";
    std::vector<Program> programs;
    programs.push_back({"bare window", cBin + "\\bare_window.exe", cBin, "BareWindow", {}, {}});
    programs.push_back({"Vantorel", cRun + "\\Vantorel.exe", cRun, "GeneralWindow", {}, {}});
    for (int k = 2; k < argc; k++) {
        std::string cExe = argv[k], cName = "Vantorel #" + std::to_string(k - 1);
        printf("%s is %s\n", cName.c_str(), cExe.c_str());
        programs.push_back({cName, cExe, cExe.substr(0, cExe.find_last_of("\\/")), "GeneralWindow", {}, {}});
    }
    // one start of each first, so that the first round does not pay for loading Wine itself
    for (Program &p : programs)
        StartOnce(p, false);
    const size_t n = programs.size();
    // a round whose start of one program failed is dropped for all, so ratios stay paired
    for (int k = 0; k < nPairs; k++) {
        std::vector<size_t> sizes;
        for (size_t j = 0; j < n; j++)
            StartOnce(programs[(k + j) % n], true);
        for (Program &p : programs)
            sizes.push_back(std::min(p.vPaint.size(), p.vScreen.size()));
        size_t nKeep = *std::min_element(sizes.begin(), sizes.end());
        for (Program &p : programs) {
            p.vPaint.resize(std::min(p.vPaint.size(), nKeep));
            p.vScreen.resize(std::min(p.vScreen.size(), nKeep));
        }
    }
    printf("start-up to the first painted main window, %d rounds, the order turning each round\n", nPairs);
    const char *cProbes[2] = {"paint  (WM_NULL answered after the first paint)",
                              "screen (client background on the display)"};
    for (int q = 0; q < 2; q++) {
        printf("  %s\n", cProbes[q]);
        for (Program &p : programs)
            PrintSpread(p.cName.c_str(), q ? p.vScreen : p.vPaint, "%.1f");
        for (size_t j = 1; j < n; j++) {
            std::string cRatio = n > 2 ? programs[j].cName + " / bare" : "Vantorel / bare";
            const Program &b = programs[0], &p = programs[j];
            PrintSpread(cRatio.c_str(), Ratios(q ? p.vScreen : p.vPaint, q ? b.vScreen : b.vPaint), "%.3f");
        }
    }
    return 0;
}
