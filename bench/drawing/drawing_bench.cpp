// The drawing dialog's cost: the share of one core its process takes while the dialog is open
// and ticking on its own, against the main window alone, the time one tick takes, with and
// without a recording open, and how long "Проиграть" holds the dialog for a recording of a
// minute and of ten minutes of ticks, against drawing the same ticks. Prints figures; asserts
// nothing.
#include <cstdio>
#include "shell/shell.h"
#include "drawing/drawing.h"
#include "drawing/lab4.h"
#include "drawing/DrawingCalc.h"

static const DWORD SETTLE_MS = 1000, BASELINE_MS = 5000, OPEN_MS = 10000;
static const int SENT_TICKS = 500;
static const int RECORDED_TICKS[] = {600, 6000}; /* a minute and ten minutes of the timer */
static const int RECORDINGS = sizeof RECORDED_TICKS / sizeof RECORDED_TICKS[0];

static HWND hMain, hDlg;
static double dBaseShare, dOpenShare, dTickMs, dTickCpuMs;
static double dRecordTickMs[RECORDINGS], dPlayMs[RECORDINGS];
static int nOwnTicks;
static RECT rClient;

static double Cpu100ns(HANDLE hProcess, bool bThread)
{
    FILETIME ftCreate, ftExit, ftKernel, ftUser;
    if (bThread)
        GetThreadTimes(hProcess, &ftCreate, &ftExit, &ftKernel, &ftUser);
    else
        GetProcessTimes(hProcess, &ftCreate, &ftExit, &ftKernel, &ftUser);
    ULARGE_INTEGER k = {{ftKernel.dwLowDateTime, ftKernel.dwHighDateTime}};
    ULARGE_INTEGER u = {{ftUser.dwLowDateTime, ftUser.dwHighDateTime}};
    return (double)(k.QuadPart + u.QuadPart);
}

static double Now()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / f.QuadPart;
}

// The share of one core over ms of message pumping (the loop of whatever modal loop runs).
static double ShareOver(DWORD ms)
{
    double c0 = Cpu100ns(GetCurrentProcess(), false), t0 = Now();
    DWORD start = GetTickCount(), spent;
    MSG m;
    while ((spent = GetTickCount() - start) < ms) {
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        MsgWaitForMultipleObjects(0, NULL, FALSE, ms - spent, QS_ALLINPUT);
    }
    return (Cpu100ns(GetCurrentProcess(), false) - c0) / 1e7 / (Now() - t0);
}

static BOOL CALLBACK FindLab4(HWND h, LPARAM)
{
    char cClass[32];
    GetClassNameA(h, cClass, sizeof cClass);
    if (IsWindowVisible(h) && !strcmp(cClass, "#32770"))
        hDlg = h;
    return TRUE;
}

// Runs inside the dialog's own modal loop once it is open.
static void CALLBACK Measure(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    KillTimer(NULL, idEvent);
    EnumThreadWindows(GetCurrentThreadId(), FindLab4, 0);
    if (!hDlg)
        return;
    GetClientRect(hDlg, &rClient);
    unsigned long long qwFrom = qwRandom;
    dOpenShare = ShareOver(OPEN_MS);
    for (unsigned long long q = qwFrom; q != qwRandom && nOwnTicks < 1000; nOwnTicks++)
        for (int k = 0; k < 24; k++)
            LongRandom(&q);

    // one tick at a time, sent as the timer sends it
    KillTimer(hDlg, IDT_DRAW);
    double t0 = Now(), c0 = Cpu100ns(GetCurrentThread(), true);
    for (int k = 0; k < SENT_TICKS; k++)
        SendMessageA(hDlg, WM_TIMER, IDT_DRAW, 0);
    GdiFlush();
    dTickMs = (Now() - t0) * 1000 / SENT_TICKS;
    dTickCpuMs = (Cpu100ns(GetCurrentThread(), true) - c0) / 1e4 / SENT_TICKS;

    // "Запись", the ticks, "Запись" again, then "Проиграть" and "Проиграть" again to resume
    for (int k = 0; k < RECORDINGS; k++) {
        SendMessageA(hDlg, WM_COMMAND, CM_META_RECORD, 0);
        t0 = Now();
        for (int j = 0; j < RECORDED_TICKS[k]; j++)
            SendMessageA(hDlg, WM_TIMER, IDT_DRAW, 0);
        GdiFlush();
        dRecordTickMs[k] = (Now() - t0) * 1000 / RECORDED_TICKS[k];
        SendMessageA(hDlg, WM_COMMAND, CM_META_RECORD, 0);
        t0 = Now();
        SendMessageA(hDlg, WM_COMMAND, CM_META_PLAY, 0);
        GdiFlush();
        dPlayMs[k] = (Now() - t0) * 1000;
        SendMessageA(hDlg, WM_COMMAND, CM_META_PLAY, 0);
    }
    SendMessageA(hDlg, WM_CLOSE, 0, 0);
}

int main()
{
    hGlobalInstance = GetModuleHandleA(NULL);
    InitCommonControls();
    if (!GeneralWindowRegister(hGlobalInstance, GENERAL_WINDOW_CLASS))
        return 1;
    hMain = GeneralWindowCreate(hGlobalInstance, GENERAL_WINDOW_CLASS, GENERAL_WINDOW_TITLE);
    if (!hMain)
        return 2;
    ShowWindow(hMain, SW_SHOWNORMAL);
    UpdateWindow(hMain);
    ShareOver(SETTLE_MS);
    dBaseShare = ShareOver(BASELINE_MS);

    SetTimer(NULL, 0, SETTLE_MS, Measure);
    SendMessageA(hMain, WM_COMMAND, CM_LAB4, 0);
    DestroyWindow(hMain);

    if (!hDlg) {
        printf("the drawing dialog did not open\n");
        return 3;
    }
    printf("drawing dialog, client %ld x %ld\n", rClient.right, rClient.bottom);
    printf("  main window alone     : %6.4f of one core over %lu s\n", dBaseShare, BASELINE_MS / 1000);
    printf("  dialog open, ticking  : %6.4f of one core over %lu s, %d ticks (goal: under 0.05)\n", dOpenShare,
           OPEN_MS / 1000, nOwnTicks);
    printf("  one tick              : %6.3f ms wall, %6.3f ms CPU (mean of %d sent ticks)\n", dTickMs, dTickCpuMs,
           SENT_TICKS);
    for (int k = 0; k < RECORDINGS; k++) {
        printf("  one tick, recording   : %6.3f ms wall (mean of %d sent ticks)\n", dRecordTickMs[k],
               RECORDED_TICKS[k]);
        printf("  playing them back     : %8.1f ms wall; drawing the same ticks took %8.1f ms\n", dPlayMs[k],
               dRecordTickMs[k] * RECORDED_TICKS[k]);
    }
    return 0;
}
