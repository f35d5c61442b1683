// Start-up to the first painted main window, under the same Wine, round after round with the
// order turning (drift on this shared machine falls on all): Vantorel.exe against
//   the bare window - one class, one window of the same size and colour, nothing else;
//   the replica     - the main window's own windows, made by the program's own creation steps,
//                     and nothing else: the floor that the windows of the first frame set;
// Vantorel is the program run.sh starts, without debugging information; "Vantorel -g" is the
// tests' build of it, with.
// Each start has two probes:
//   paint  - the new window answers a WM_NULL sent as soon as it is visible; UpdateWindow paints
//            before the message loop starts, and a sent message is handled before any posted
//            one, so the answer comes once the first frame is painted whole;
//   screen - a point of its client area shows the background colour on the display.
// The probe must not slow what it watches: it looks for the window with one server request
// and sleeps a millisecond between looks, then waits for the answer, looking only at the screen.
// The figures that matter are the ratios within a round; absolute times mean little here.
// Usage: startup_bench [rounds] [another Vantorel.exe ...]  (others join every round, in turn)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>
#include "shell/shell.h"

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
    std::vector<DWORD> vFrame; // the window on the display once settled, 0x00RRGGBB, top row first
    Program(std::string cN, std::string cE, std::string cD, std::string cC) : cName(cN), cExe(cE), cDir(cD), cClass(cC)
    {}
};

// The program's main window: its class, made by that process. One server request a look; the
// window is made visible at the end of its creation, and the first paint follows.
static HWND WindowOf(const Program &p, DWORD pid)
{
    for (HWND h = NULL; (h = FindWindowExA(NULL, h, p.cClass.c_str(), NULL)) != NULL;) {
        DWORD pidOf = 0;
        GetWindowThreadProcessId(h, &pidOf);
        if (pidOf == pid)
            return h;
    }
    return NULL;
}

// One DC of the screen for the whole run: GetDC and ReleaseDC are server requests each.
static HDC hScreen;

static COLORREF ScreenPixel(POINT p)
{
    return GetPixel(hScreen, p.x, p.y);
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

// The window's place on the display, through a 32-bit top-down DIB.
static std::vector<DWORD> ScreenFrame(HWND hWnd)
{
    const int n = GENERAL_WINDOW_SIZE;
    RECT r;
    GetWindowRect(hWnd, &r);
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof bi.bmiHeader, n, -n, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *pBits = NULL;
    HDC hdc = CreateCompatibleDC(hScreen);
    HBITMAP hbm = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &pBits, NULL, 0);
    HGDIOBJ hOld = SelectObject(hdc, hbm);
    BitBlt(hdc, 0, 0, n, n, hScreen, r.left, r.top, SRCCOPY);
    GdiFlush();
    std::vector<DWORD> v((DWORD *)pBits, (DWORD *)pBits + n * n);
    for (DWORD &c : v)
        c &= 0xFFFFFF;
    SelectObject(hdc, hOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
    return v;
}

// Once two looks 100 ms apart agree, within 3 s.
static std::vector<DWORD> SettledFrame(HWND hWnd)
{
    std::vector<DWORD> v = ScreenFrame(hWnd), w;
    for (int k = 0; k < 30 && v != w; k++) {
        Sleep(100);
        w = v;
        v = ScreenFrame(hWnd);
    }
    return v;
}

static double tAnswered;

static void CALLBACK Answered(HWND, UINT, ULONG_PTR, LRESULT)
{
    tAnswered = Now();
}

// One start: milliseconds from CreateProcess to each probe, -1 where it did not come.
static void StartOnce(Program &p, bool bRecord, bool bFrame)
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
    HWND hFound = NULL;
    while (Now() - t0 < 20000) {
        if (!hFound)
            hFound = WindowOf(p, pi.dwProcessId);
        if (hFound && IsWindowVisible(hFound))
            break;
        Sleep(1);
    }
    double tPaint = -1, tScreen = -1;
    tAnswered = -1;
    POINT pScreen = pProbe;
    if (hFound) {
        ClientToScreen(hFound, &pScreen);
        SendMessageCallbackA(hFound, WM_NULL, 0, 0, Answered, 0);
    }
    while (hFound && Now() - t0 < 20000) {
        if (tScreen < 0 && ScreenPixel(pScreen) == crBackground)
            tScreen = Now() - t0;
        MSG m;
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        if (tPaint < 0 && tAnswered > 0)
            tPaint = tAnswered - t0;
        if (tPaint > 0 && tScreen > 0)
            break;
        MsgWaitForMultipleObjects(0, NULL, FALSE, tScreen < 0 ? 1 : 1000, QS_ALLINPUT);
    }
    if (hFound && bFrame && tPaint > 0)
        p.vFrame = SettledFrame(hFound);
    if (hFound)
        PostMessageA(hFound, WM_CLOSE, 0, 0);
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

// One program against another of the same round, start by start.
static std::vector<double> Ratios(const std::vector<double> &vProgram, const std::vector<double> &vOther)
{
    std::vector<double> v;
    for (size_t k = 0; k < vProgram.size() && k < vOther.size(); k++)
        v.push_back(vProgram[k] / vOther[k]);
    return v;
}

// The display where a program's window stood, once it has settled: the replica is only a floor
// if its first frame is the program's.
static void FrameCompare(const Program &p, const Program &q)
{
    if (p.vFrame.empty() || q.vFrame.size() != p.vFrame.size()) {
        printf("first frames: %s or %s not seen\n", p.cName.c_str(), q.cName.c_str());
        return;
    }
    size_t nDiffer = 0, kFirst = 0;
    for (size_t k = 0; k < p.vFrame.size(); k++)
        if (p.vFrame[k] != q.vFrame[k] && nDiffer++ == 0)
            kFirst = k;
    if (!nDiffer)
        printf("first frames: %s shows the same %dx%d pixels as %s\n", q.cName.c_str(), GENERAL_WINDOW_SIZE,
               GENERAL_WINDOW_SIZE, p.cName.c_str());
    else
        printf("first frames: %s differs from %s in %zu pixels, the first at %zu,%zu\n", q.cName.c_str(),
               p.cName.c_str(), nDiffer, kFirst % GENERAL_WINDOW_SIZE, kFirst / GENERAL_WINDOW_SIZE);
}

int main(int argc, char **argv)
{
    int nRounds = argc > 1 ? atoi(argv[1]) : 25;
    if (nRounds < 1)
        nRounds = 25;
    hScreen = GetDC(NULL);
    {
        // what a look costs; the server and the display are the watched program's too
        Program none("", "", "", GENERAL_WINDOW_CLASS);
        double t = Now();
        for (int k = 0; k < 200; k++)
            WindowOf(none, 0);
        double tWindow = (Now() - t) / 200;
        t = Now();
        for (int k = 0; k < 200; k++)
            ScreenPixel(pProbe);
        printf("the probe: a look for the window %.3f ms, at the screen %.3f ms, a millisecond apart\n", tWindow,
               (Now() - t) / 200);
    }
    // a pointer resting where the window comes would bring up a tooltip in its frame
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) - 5);
    std::string cBin = Folder(), cRun = cBin + "\\..\\run", cStripped = cBin + "\\..\\stripped";
    std::vector<Program> programs;
    programs.emplace_back("bare window", cBin + "\\bare_window.exe", cBin, "BareWindow");
    programs.emplace_back("replica", cBin + "\\replica.exe", cRun, GENERAL_WINDOW_CLASS);
    // the one run.sh starts, and the tests' own, with its debugging information
    programs.emplace_back("Vantorel", cStripped + "\\Vantorel.exe", cStripped, GENERAL_WINDOW_CLASS);
    programs.emplace_back("Vantorel -g", cRun + "\\Vantorel.exe", cRun, GENERAL_WINDOW_CLASS);
    for (int k = 2; k < argc; k++) {
        std::string cExe = argv[k], cName = "Vantorel #" + std::to_string(k - 1);
        printf("%s is %s\n", cName.c_str(), cExe.c_str());
        programs.emplace_back(cName, cExe, cExe.substr(0, cExe.find_last_of("\\/")), GENERAL_WINDOW_CLASS);
    }
    // one start of each first, so that the first round does not pay for loading Wine itself;
    // it keeps the programs' frames
    for (Program &p : programs)
        StartOnce(p, false, true);
    for (size_t j = 1; j < programs.size(); j++)
        if (j != 2)
            FrameCompare(programs[2], programs[j]);
    const size_t n = programs.size();
    // a round whose start of one program failed is dropped for all, so ratios stay paired
    for (int k = 0; k < nRounds; k++) {
        std::vector<size_t> sizes;
        for (size_t j = 0; j < n; j++)
            StartOnce(programs[(k + j) % n], true, false);
        for (Program &p : programs)
            sizes.push_back(std::min(p.vPaint.size(), p.vScreen.size()));
        size_t nKeep = *std::min_element(sizes.begin(), sizes.end());
        for (Program &p : programs) {
            p.vPaint.resize(std::min(p.vPaint.size(), nKeep));
            p.vScreen.resize(std::min(p.vScreen.size(), nKeep));
        }
    }
    printf("start-up to the first painted main window, %d rounds, the order turning each round\n", nRounds);
    const char *cProbes[2] = {"paint  (WM_NULL answered after the first paint)",
                              "screen (client background on the display)"};
    for (int q = 0; q < 2; q++) {
        printf("  %s\n", cProbes[q]);
        for (Program &p : programs)
            PrintSpread(p.cName.c_str(), q ? p.vScreen : p.vPaint, "%.1f");
        auto ratio = [&](size_t j, size_t r) {
            const Program &p = programs[j], &o = programs[r];
            std::string cRatio = p.cName + " / " + (r ? o.cName : "bare");
            PrintSpread(cRatio.c_str(), Ratios(q ? p.vScreen : p.vPaint, q ? o.vScreen : o.vPaint), "%.3f");
        };
        for (size_t j = 1; j < n; j++)
            ratio(j, 0);
        for (size_t j = 2; j < n; j++)
            ratio(j, 1);
    }
    ReleaseDC(NULL, hScreen);
    return 0;
}
