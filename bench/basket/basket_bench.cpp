// The basket dialog with its five threads at period 1 for ten seconds, free and then
// synchronised: the process's processor time per wall second, and how far the intervals
// between passes stray from the period. Prints figures; asserts nothing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>
#include "basket/basket.h"
#include "BasketDisplay.h"

namespace {

const DWORD kRunMs = 10000;
const int kPeriod = 1;
const char kWarningCaption[] = "Внимание";

struct Write {
    int nId;
    double dMs;
};

std::vector<Write> writes;
std::map<HWND, WNDPROC> originals;
LARGE_INTEGER liFrequency, liOrigin;
int nBoxes;
UINT_PTR idBoxes;   /* thread timers get their identifiers from the system */

double NowMs()
{
    LARGE_INTEGER li;
    QueryPerformanceCounter(&li);
    return (li.QuadPart - liOrigin.QuadPart) * 1000.0 / liFrequency.QuadPart;
}

LRESULT CALLBACK LogProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    LRESULT lr = CallWindowProcA(originals[h], h, m, w, l);
    if (m == WM_SETTEXT || m == PBM_SETPOS)
        writes.push_back({GetDlgCtrlID(h), NowMs()});
    return lr;
}

void Attach(HWND hDlg)
{
    for (int id : BasketDisplayIds()) {
        HWND h = GetDlgItem(hDlg, id);
        originals[h] = (WNDPROC)SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)LogProc);
    }
}

BOOL CALLBACK DismissWarning(HWND h, LPARAM)
{
    DWORD pid = 0;
    char cCaption[64] = "";
    GetWindowThreadProcessId(h, &pid);
    GetWindowTextA(h, cCaption, sizeof cCaption);
    if (pid == GetCurrentProcessId() && IsWindowVisible(h) && !strcmp(cCaption, kWarningCaption)) {
        PostMessageA(h, WM_COMMAND, IDOK, 0);
        nBoxes++;
    }
    return TRUE;
}

double Seconds(const FILETIME &ftK, const FILETIME &ftU)
{
    ULONGLONG n = ((ULONGLONG)ftK.dwHighDateTime << 32 | ftK.dwLowDateTime) +
                  ((ULONGLONG)ftU.dwHighDateTime << 32 | ftU.dwLowDateTime);
    return n / 1e7;
}

double CpuSeconds()
{
    FILETIME ftC, ftE, ftK, ftU;
    GetProcessTimes(GetCurrentProcess(), &ftC, &ftE, &ftK, &ftU);
    return Seconds(ftK, ftU);
}

double ThreadSeconds(HANDLE hThread)
{
    FILETIME ftC, ftE, ftK, ftU;
    GetThreadTimes(hThread, &ftC, &ftE, &ftK, &ftU);
    return Seconds(ftK, ftU);
}

void CALLBACK Tick(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    if (idEvent == idBoxes)
        EnumWindows(DismissWarning, 0);
    else
        PostQuitMessage(0);
}

void Pump()
{
    MSG m;
    while (GetMessageA(&m, NULL, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void PumpFor(DWORD dwMs)
{
    UINT_PTR idEnd = SetTimer(NULL, 0, dwMs, Tick);
    Pump();
    KillTimer(NULL, idEnd);
}

// The dialog open and pumping for the same time with no thread started: what the display
// costs by itself, apart from the threads.
void Idle()
{
    HWND hDlg = CreateDialogParamA(hGlobalInstance, MAKEINTRESOURCEA(IDD_LAB5), NULL, lab5, 0);
    idBoxes = SetTimer(NULL, 0, 50, Tick);
    double dCpu = CpuSeconds(), dWall = NowMs();
    PumpFor(kRunMs);
    dCpu = CpuSeconds() - dCpu;
    dWall = NowMs() - dWall;
    KillTimer(NULL, idBoxes);
    SendMessageA(hDlg, WM_CLOSE, 0, 0);
    DestroyWindow(hDlg);
    std::printf("dialog open, no thread started, %.1f s:\n  processor: %.4f s per wall second\n", dWall / 1000,
                dCpu / (dWall / 1000));
}

void Run(bool bSynch)
{
    writes.clear();
    originals.clear();
    nBoxes = 0;
    HWND hDlg = CreateDialogParamA(hGlobalInstance, MAKEINTRESOURCEA(IDD_LAB5), NULL, lab5, 0);
    Attach(hDlg);
    if (bSynch != (trysynch != 0))
        SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_CLICK, 0, 0);
    for (int k = 0; k < BASKET_THREADS; k++)
        SendDlgItemMessageA(hDlg, IDC_BASKET_SPIN0 + k, UDM_SETPOS, 0, MAKELONG(kPeriod, 0));

    idBoxes = SetTimer(NULL, 0, 50, Tick);
    double dCpu = CpuSeconds(), dWall = NowMs(), dUi = ThreadSeconds(GetCurrentThread());
    SendMessageA(hDlg, WM_COMMAND, IDC_BASKET_START, 0);
    PumpFor(kRunMs);
    dCpu = CpuSeconds() - dCpu;
    dUi = ThreadSeconds(GetCurrentThread()) - dUi;
    dWall = NowMs() - dWall;
    SendMessageA(hDlg, WM_COMMAND, IDC_BASKET_STOP, 0);
    PumpFor(500);
    KillTimer(NULL, idBoxes);
    std::vector<Write> log = writes;
    SendMessageA(hDlg, WM_CLOSE, 0, 0);
    DestroyWindow(hDlg);

    // counting thread t: its pass starts with cell (t, 0) and ends with cell (t, 2);
    // the pushing thread's starts with bar 0
    const double dPeriodMs = kPeriod * PERIOD_UNIT_MS;
    std::vector<double> gaps, pushGaps;
    int nPasses[BASKET_COUNTERS + 1] = {};
    for (int t = 1; t <= BASKET_COUNTERS; t++) {
        double dEnd = -1;
        for (const Write &w : log) {
            if (w.nId == CellId(t, 0)) {
                if (dEnd >= 0)
                    gaps.push_back(w.dMs - dEnd - dPeriodMs);
                nPasses[t]++;
            }
            if (w.nId == CellId(t, 2))
                dEnd = w.dMs;
        }
    }
    double dLast = -1;
    for (const Write &w : log)
        if (w.nId == IDC_BASKET_BAR0) {
            if (dLast >= 0)
                pushGaps.push_back(w.dMs - dLast - dPeriodMs);
            dLast = w.dMs;
            nPasses[0]++;
        }
    auto Summary = [](const std::vector<double> &v, double &dMean, double &dWorst) {
        dMean = 0;
        dWorst = 0;
        for (double d : v) {
            dMean += d;
            if (std::fabs(d) > std::fabs(dWorst))
                dWorst = d;
        }
        if (!v.empty())
            dMean /= v.size();
    };
    double dMean, dWorst, dPushMean, dPushWorst;
    Summary(gaps, dMean, dWorst);
    Summary(pushGaps, dPushMean, dPushWorst);
    std::printf("%s passes, 5 threads at period %d (%.0f ms), %.1f s:\n", bSynch ? "synchronised" : "free", kPeriod,
                dPeriodMs, dWall / 1000);
    std::printf("  processor: %.4f s per wall second (%.3f s in %.1f s, the whole process)\n", dCpu / (dWall / 1000),
                dCpu, dWall / 1000);
    std::printf("  the dialog's thread (carrying out the threads' %zu writes, painting): %.4f s per second;"
                " the five threads: %.4f s per second\n",
                log.size(), dUi / (dWall / 1000), (dCpu - dUi) / (dWall / 1000));
    std::printf("  end of a pass to the start of the next, less the period, as the dialog's thread sees them\n"
                "  (counting threads, %zu intervals; a synchronised pass may first wait for the semaphore):\n"
                "    mean %+.2f ms, worst %+.2f ms\n",
                gaps.size(), dMean, dWorst);
    std::printf("  pushing thread, start to start less the period (%zu intervals, pass time included):\n"
                "    mean %+.2f ms, worst %+.2f ms\n",
                pushGaps.size(), dPushMean, dPushWorst);
    std::printf("  passes: push %d, counting %d %d %d; full-basket warnings dismissed: %d\n", nPasses[0], nPasses[1],
                nPasses[2], nPasses[3], nBoxes);
}

} // namespace

int main()
{
    hGlobalInstance = GetModuleHandleA(NULL);
    InitCommonControls();
    sBasket = CreateSemaphoreA(NULL, 1, 1, "BASKETBALL");
    QueryPerformanceFrequency(&liFrequency);
    QueryPerformanceCounter(&liOrigin);
    Idle();
    Run(false);
    Run(true);
    return 0;
}
