// The basket dialog with its five threads at periods 1 and 10, free and synchronised: the
// whole process's processor time per wall second, the program's threads (which send a
// control only a value it does not show) side by side with a reference of the same passes
// that writes every value it computes. The two alternate, several pairs each; the figures
// are medians with their range. Beside the process, over the same interval, the wineserver's
// and the X server's time: under Wine every write from a worker is a round trip through the
// wineserver and every repaint goes to the X server, and the user pays for both. Their process
// ids come from scripts/bench.sh. Prints figures; asserts nothing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "basket/basket.h"
#include "basket/BasketThreads.h"
#include "BasketDisplay.h"

namespace {

const int kPairs = 3;
const char kWarningCaption[] = "Внимание";

std::map<HWND, WNDPROC> originals;
volatile LONG nWrites, nPasses;
COUNTBALLPROC pCount; // the library's own, behind the wrappers
PUSHBALLPROC pPush;
DWORD dwUiThread;
UINT_PTR idBoxes; // thread timers get their identifiers from the system
const UINT WM_BOX_COMING = WM_APP;

LRESULT CALLBACK CountWrites(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_SETTEXT || m == PBM_SETPOS)
        InterlockedIncrement(&nWrites);
    return CallWindowProcA(originals[h], h, m, w, l);
}

int WINAPI CountPasses(int *pBalls)
{
    InterlockedIncrement(&nPasses);
    return pCount(pBalls);
}

// A push into a full basket shows the warning box: the dialog's thread then looks for it
// until it is gone. Polling for it all the time would cost more than the display at period 10.
int WINAPI PushWatched(HWND hWnd, int *pBalls)
{
    int nBalls = 0;
    while (nBalls < BASKET_SLOTS && pBalls[nBalls] > 0)
        nBalls++;
    if (nBalls == BASKET_SLOTS)
        PostThreadMessageA(dwUiThread, WM_BOX_COMING, 0, 0);
    return pPush(hWnd, pBalls);
}

BOOL CALLBACK DismissWarning(HWND h, LPARAM lParam)
{
    DWORD pid = 0;
    char cCaption[64] = "";
    GetWindowThreadProcessId(h, &pid);
    GetWindowTextA(h, cCaption, sizeof cCaption);
    if (pid == GetCurrentProcessId() && IsWindowVisible(h) && !strcmp(cCaption, kWarningCaption)) {
        PostMessageA(h, WM_COMMAND, IDOK, 0);
        *(BOOL *)lParam = TRUE;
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

double ThreadSeconds()
{
    FILETIME ftC, ftE, ftK, ftU;
    GetThreadTimes(GetCurrentThread(), &ftC, &ftE, &ftK, &ftU);
    return Seconds(ftK, ftU);
}

double WallSeconds()
{
    static LARGE_INTEGER liFrequency;
    if (!liFrequency.QuadPart)
        QueryPerformanceFrequency(&liFrequency);
    LARGE_INTEGER li;
    QueryPerformanceCounter(&li);
    return (double)li.QuadPart / liFrequency.QuadPart;
}

// A Unix process's processor time, from Linux's /proc through Wine's drive Z: (schedstat counts
// nanoseconds); -1 when it cannot be read.
double UnixSeconds(const char *cVariable)
{
    char cPid[16] = "", cPath[64], cStat[128] = "";
    if (!GetEnvironmentVariableA(cVariable, cPid, sizeof cPid))
        return -1;
    snprintf(cPath, sizeof cPath, "Z:\\proc\\%s\\schedstat", cPid);
    HANDLE h = CreateFileA(cPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    DWORD n = 0;
    ReadFile(h, cStat, sizeof cStat - 1, &n, NULL);
    CloseHandle(h);
    cStat[n] = 0;
    return n ? strtoull(cStat, NULL, 10) / 1e9 : -1;
}

const char *const cServers[2] = {"VANTOREL_WINESERVER_PID", "VANTOREL_XSERVER_PID"};

struct Servers {
    double d[2];
    Servers()
    {
        for (int k = 0; k < 2; k++)
            d[k] = UnixSeconds(cServers[k]);
    }
    // per wall second since this reading, -1 where one could not be read
    void Since(const Servers &before, double dWall, double dOut[2]) const
    {
        for (int k = 0; k < 2; k++)
            dOut[k] = d[k] >= 0 && before.d[k] >= 0 ? (d[k] - before.d[k]) / dWall : -1;
    }
};

void CALLBACK Tick(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    if (idEvent != idBoxes) {
        PostQuitMessage(0);
        return;
    }
    BOOL bFound = FALSE;
    EnumWindows(DismissWarning, (LPARAM)&bFound);
    if (bFound) {
        KillTimer(NULL, idBoxes);
        idBoxes = 0;
    }
}

void PumpFor(DWORD dwMs)
{
    UINT_PTR idEnd = SetTimer(NULL, 0, dwMs, Tick);
    MSG m;
    while (GetMessageA(&m, NULL, 0, 0)) {
        if (m.message == WM_BOX_COMING && !m.hwnd) {
            if (!idBoxes)
                idBoxes = SetTimer(NULL, 0, 20, Tick);
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    KillTimer(NULL, idEnd);
}

// ---- the reference: the same passes, every value written ----

HANDLE hReferenceStop;

struct ReferenceWorker {
    int nThread; // push, colour, count 1..3
    DWORD dwPeriodMs;
};

DWORD WINAPI ReferenceThread(LPVOID lpParameter)
{
    const ReferenceWorker *w = static_cast<const ReferenceWorker *>(lpParameter);
    DWORD dwEnd = 0;
    BOOL bPassed = FALSE;
    while (WaitForSingleObject(hReferenceStop, 0) == WAIT_TIMEOUT) {
        DWORD dwDelay = PassDelay(bPassed, dwEnd, GetTickCount(), w->dwPeriodMs);
        if (dwDelay) {
            WaitForSingleObject(hReferenceStop, dwDelay);
            continue;
        }
        BOOL bSynch = trysynch != 0;
        if (bSynch)
            WaitForSingleObject(sBasket, INFINITE);
        int nA[BASKET_VALUES] = {0, 0, 0, 0};
        if (w->nThread == 0)
            nA[0] = PUSHBALL(hGlobalDlg, BALLS);
        else if (w->nThread == 1)
            COLORBALL(BALLS);
        UnpackCounts(COUNTBALL(BALLS), nA);
        char lpstr[12];
        if (w->nThread < 2) {
            for (int q = w->nThread; q < BASKET_VALUES; q++) {
                SendMessageA(hProgress[q], PBM_SETPOS, nA[q], 0);
                sprintf(lpstr, "%d", nA[q]);
                SendDlgItemMessageA(hGlobalDlg, IDC_BASKET_NUM0 + q, WM_SETTEXT, 0, (LPARAM)lpstr);
            }
        } else {
            for (int q = 1; q < BASKET_VALUES; q++) {
                sprintf(lpstr, "%d", nA[q]);
                SendDlgItemMessageA(hGlobalDlg, CellId(w->nThread - 1, q - 1), WM_SETTEXT, 0, (LPARAM)lpstr);
            }
        }
        dwEnd = GetTickCount();
        bPassed = TRUE;
        if (bSynch)
            ReleaseSemaphore(sBasket, 1, NULL);
    }
    return 0;
}

// ---- one run ----

struct Figures {
    double dCpu;                  // the whole process, per wall second
    double dWineserver, dXServer; // per wall second
    double dUi;                   // the dialog's thread, per wall second
    double dWrites;               // per second
    double dPasses;               // per second
};

Figures Run(bool bReference, int nPeriod, bool bSynch, DWORD dwRunMs)
{
    originals.clear();
    HWND hDlg = CreateDialogParamA(hGlobalInstance, MAKEINTRESOURCEA(IDD_LAB5), NULL, lab5, 0);
    for (int id : BasketDisplayIds()) {
        HWND h = GetDlgItem(hDlg, id);
        originals[h] = (WNDPROC)SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)CountWrites);
    }
    pCount = COUNTBALL;
    COUNTBALL = CountPasses;
    pPush = PUSHBALL;
    PUSHBALL = PushWatched;
    if (bSynch != (trysynch != 0))
        SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_CLICK, 0, 0);
    for (int k = 0; k < BASKET_THREADS; k++)
        SendDlgItemMessageA(hDlg, IDC_BASKET_SPIN0 + k, UDM_SETPOS, 0, MAKELONG(nPeriod, 0));

    ReferenceWorker workers[BASKET_THREADS];
    HANDLE hThreads[BASKET_THREADS] = {};
    nWrites = 0;
    nPasses = 0;
    Servers servers;
    double dCpu = CpuSeconds(), dUi = ThreadSeconds(), dWall = WallSeconds();
    if (bReference) {
        ResetEvent(hReferenceStop);
        for (int k = 0; k < BASKET_THREADS; k++) {
            workers[k] = {k, (DWORD)nPeriod * PERIOD_UNIT_MS};
            hThreads[k] = CreateThread(NULL, 0, ReferenceThread, &workers[k], 0, NULL);
        }
    } else {
        SendMessageA(hDlg, WM_COMMAND, IDC_BASKET_START, 0);
    }
    PumpFor(dwRunMs);
    Figures f;
    dWall = WallSeconds() - dWall;
    f.dCpu = (CpuSeconds() - dCpu) / dWall;
    double dServers[2];
    Servers().Since(servers, dWall, dServers);
    f.dWineserver = dServers[0];
    f.dXServer = dServers[1];
    f.dUi = (ThreadSeconds() - dUi) / dWall;
    f.dWrites = nWrites / dWall;
    f.dPasses = nPasses / dWall;
    if (bReference) {
        SetEvent(hReferenceStop);
        // Every reference thread ends before the dialog closes and lets its library go. They
        // send their writes to this thread, so it keeps taking messages while it waits; a wait
        // for all of them at once would also want input and could give up with one still in a
        // write, which then ran on into the library unloaded (a page fault in COUNTBALL).
        for (HANDLE h : hThreads) {
            DWORD dwStart = GetTickCount();
            while (WaitForSingleObject(h, 0) != WAIT_OBJECT_0) {
                PumpFor(10);
                if (GetTickCount() - dwStart > 30000) {
                    std::fprintf(stderr, "a reference thread did not end within 30 s\n");
                    ExitProcess(3);
                }
            }
            CloseHandle(h);
        }
    } else {
        SendMessageA(hDlg, WM_COMMAND, IDC_BASKET_STOP, 0);
        PumpFor(300);
    }
    if (idBoxes)
        KillTimer(NULL, idBoxes);
    idBoxes = 0;
    COUNTBALL = pCount;
    PUSHBALL = pPush;
    SendMessageA(hDlg, WM_CLOSE, 0, 0);
    DestroyWindow(hDlg);
    return f;
}

struct Spread {
    double dMedian, dLow, dHigh;
};

Spread Of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

std::string Figure(const Spread &s)
{
    char c[48];
    if (s.dMedian < 0)
        return "-";
    snprintf(c, sizeof c, "%.4f (%.4f..%.4f)", s.dMedian, s.dLow, s.dHigh);
    return c;
}

void Compare(int nPeriod, bool bSynch, DWORD dwRunMs)
{
    std::vector<Figures> runs[2];
    for (int n = 0; n < kPairs; n++)
        for (int nVariant = 0; nVariant < 2; nVariant++) {
            // the two take turns at going first, so that neither always follows the other
            bool bReference = (nVariant + n) % 2 == 0;
            runs[bReference ? 1 : 0].push_back(Run(bReference, nPeriod, bSynch, dwRunMs));
        }
    std::printf("%s passes, 5 threads at period %d (%d ms), %d pairs of %.0f s; processor s per wall s:\n",
                bSynch ? "synchronised" : "free", nPeriod, nPeriod * PERIOD_UNIT_MS, kPairs, dwRunMs / 1000.0);
    std::printf("  %-34s %-25s %-25s %-25s %-25s %-25s %-9s %s\n", "", "the process", "the wineserver", "the X server",
                "all three", "the dialog's thread", "writes/s", "passes/s");
    Spread cpu[2], sum[2], wineserver[2];
    for (int v = 0; v < 2; v++) {
        std::vector<double> dCpu, dWineserver, dXServer, dSum, dUi, dWrites, dPasses;
        for (const Figures &f : runs[v]) {
            dCpu.push_back(f.dCpu);
            dWineserver.push_back(f.dWineserver);
            dXServer.push_back(f.dXServer);
            dSum.push_back(f.dWineserver < 0 || f.dXServer < 0 ? -1 : f.dCpu + f.dWineserver + f.dXServer);
            dUi.push_back(f.dUi);
            dWrites.push_back(f.dWrites);
            dPasses.push_back(f.dPasses);
        }
        cpu[v] = Of(dCpu);
        sum[v] = Of(dSum);
        wineserver[v] = Of(dWineserver);
        std::printf("  %-34s %-25s %-25s %-25s %-25s %-25s %-9.1f %.1f\n",
                    v ? "every value written (reference)" : "only changed values (the program)", Figure(cpu[v]).c_str(),
                    Figure(wineserver[v]).c_str(), Figure(Of(dXServer)).c_str(), Figure(sum[v]).c_str(),
                    Figure(Of(dUi)).c_str(), Of(dWrites).dMedian, Of(dPasses).dMedian);
    }
    std::printf("  the program against the reference: %.2f of its process's time", cpu[0].dMedian / cpu[1].dMedian);
    if (sum[0].dMedian > 0)
        std::printf(", %.2f of all three; the wineserver's share of all three: %.2f", sum[0].dMedian / sum[1].dMedian,
                    wineserver[0].dMedian / sum[0].dMedian);
    std::printf("\n");
}

// The dialog open and pumping with no thread started: what it costs by itself, and what the
// servers spend meanwhile on the rest of the session (the Wine desktop, its services).
void Idle()
{
    HWND hDlg = CreateDialogParamA(hGlobalInstance, MAKEINTRESOURCEA(IDD_LAB5), NULL, lab5, 0);
    Servers servers;
    double dCpu = CpuSeconds(), dWall = WallSeconds();
    PumpFor(5000);
    dWall = WallSeconds() - dWall;
    dCpu = CpuSeconds() - dCpu;
    double dServers[2];
    Servers().Since(servers, dWall, dServers);
    SendMessageA(hDlg, WM_CLOSE, 0, 0);
    DestroyWindow(hDlg);
    std::printf("dialog open, no thread started, %.1f s; processor s per wall s: the process %.4f, the wineserver "
                "%.4f, the X server %.4f\n",
                dWall, dCpu / dWall, dServers[0], dServers[1]);
}

} // namespace

int main()
{
    hGlobalInstance = GetModuleHandleA(NULL);
    dwUiThread = GetCurrentThreadId();
    InitCommonControls();
    sBasket = CreateSemaphoreA(NULL, 1, 1, "BASKETBALL");
    hReferenceStop = CreateEventA(NULL, TRUE, FALSE, NULL);
    Idle();
    for (int nPeriod : {1, 10})
        for (bool bSynch : {false, true})
            Compare(nPeriod, bSynch, nPeriod == 1 ? 6000 : 10000);
    // the session's own share, once everything has settled
    Idle();
    std::fflush(stdout);
    return 0;
}
