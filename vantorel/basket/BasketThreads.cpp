/* The five worker threads: each runs passes at its own period until the stop flag is set. */
#include <stdio.h>
#include <new>
#include "basket/basket.h"
#include "basket/BasketThreads.h"

/* The five thread functions, in the order "Старт" makes them */
#define THREAD_PUSH   0
#define THREAD_COLOR  1
#define THREAD_COUNT1 2
#define THREAD_COUNT2 3
#define THREAD_COUNT3 4

int BALLS[BASKET_SLOTS];
HANDLE sBasket;
std::atomic<int> tryexit(0);
std::atomic<int> trysynch(0);
HANDLE hBasketWake;
HWND hGlobalDlg;
HWND hProgress[BASKET_VALUES];
PUSHBALLPROC PUSHBALL;
COLORBALLPROC COLORBALL;
COUNTBALLPROC COUNTBALL;

/* ---- The display ----
   What each control of the display shows, so that a pass sends only the values that change:
   under Wine a repainted bar or number costs far more than the comparison, and about half of
   the values repeat. The comparison and the write go under the control's own lock, so that
   two threads writing one control (the pushing and the colouring thread share the colour
   rows) never leave it showing another value than the one noted. Only the worker threads take
   these locks, and the dialog's thread, which carries out the writes, never waits for one.

   Each note is keyed on the opening it was made in. The rule that keeps the notes true: the
   dialog's handles (hGlobalDlg, hProgress) and the number of its opening change together, in
   BasketDisplayNew, and a worker takes all three together at its "Старт" (WorkerStartNew). So a
   worker always writes into the controls of the opening its number names; a note made under
   another number does not count, so each opening writes every control once; and a worker whose
   number is no longer the one on show writes nothing. */
struct SHOWN {
    CRITICAL_SECTION cs;
    LONG nOpening;
    int nValue;
    HWND hNumber; /* a number's control in that opening */
};
static SHOWN ShownBar[BASKET_VALUES], ShownNumber[BASKET_VALUES], ShownCell[BASKET_COUNTERS][BASKET_COUNTERS];
/* The dialog's opening on show, counted */
static volatile LONG nDisplayOpening;
static DWORD dwSemaphoreError;

/* What a worker keeps of the opening whose "Старт" made it: the dialog it writes into */
struct PASSER {
    int nThread;
    DWORD dwPeriod;
    LONG nOpening;
    HWND hDlg;
    HWND hBars[BASKET_VALUES];
};

void BasketDisplayNew(HWND hDlg)
{
    static BOOL bReady;
    if (!bReady) {
        for (int q = 0; q < BASKET_VALUES; q++) {
            InitializeCriticalSection(&ShownBar[q].cs);
            InitializeCriticalSection(&ShownNumber[q].cs);
        }
        for (int t = 0; t < BASKET_COUNTERS; t++)
            for (int c = 0; c < BASKET_COUNTERS; c++)
                InitializeCriticalSection(&ShownCell[t][c].cs);
        bReady = TRUE;
    }
    hGlobalDlg = hDlg;
    for (int q = 0; q < BASKET_VALUES; q++)
        hProgress[q] = GetDlgItem(hDlg, IDC_BASKET_BAR0 + q);
    InterlockedIncrement(&nDisplayOpening);
}

/* Sends nValue to a bar (hBar) or to a number (nId of the worker's dialog) unless it shows it
   already. A worker of an earlier opening writes nothing: its dialog is gone. */
static void Show(SHOWN *p, const PASSER *pPass, HWND hBar, int nId, int nValue)
{
    char lpstr[12]; /* any int, should a library return one out of range */
    EnterCriticalSection(&p->cs);
    LONG nOpening = pPass->nOpening;
    if (nOpening == nDisplayOpening && (p->nOpening != nOpening || p->nValue != nValue)) {
        if (hBar) {
            SendMessageA(hBar, PBM_SETPOS, nValue, 0);
        } else {
            /* under Wine GetDlgItem asks the wineserver for the dialog's children each time,
               some 20-45 us of its time in the 150-200 that a number's write costs it */
            if (p->nOpening != nOpening)
                p->hNumber = GetDlgItem(pPass->hDlg, nId);
            sprintf(lpstr, "%d", nValue);
            SendMessageA(p->hNumber, WM_SETTEXT, 0, (LPARAM)lpstr);
        }
        p->nOpening = nOpening;
        p->nValue = nValue;
    }
    LeaveCriticalSection(&p->cs);
}

void BasketSemaphoreCreate(void)
{
    sBasket = CreateSemaphoreA(NULL, 1, 1, "BASKETBALL");
    dwSemaphoreError = sBasket ? 0 : GetLastError();
}

DWORD BasketSemaphoreError(void)
{
    return dwSemaphoreError;
}

/* The event is reset before the flag is cleared, so that a thread never finds it set
   while the flag says go on, which would turn its wait into a spin. */
static void BasketGo(void)
{
    ResetEvent(hBasketWake);
    tryexit = 0;
}

void BasketStop(void)
{
    tryexit = 1;
    SetEvent(hBasketWake);
}

static void ShowValues(const PASSER *pPass, int nA[BASKET_VALUES])
{
    int q, nThread = pPass->nThread;
    switch (nThread) {
    case THREAD_PUSH:
    case THREAD_COLOR:
        for (q = nThread == THREAD_PUSH ? 0 : 1; q < BASKET_VALUES; q++) {
            Show(&ShownBar[q], pPass, pPass->hBars[q], 0, nA[q]);
            Show(&ShownNumber[q], pPass, NULL, IDC_BASKET_NUM0 + q, nA[q]);
        }
        break;
    default:
        for (q = 1; q < BASKET_VALUES; q++)
            Show(&ShownCell[nThread - THREAD_COUNT1][q - 1], pPass, NULL, CellId(nThread - THREAD_COUNT1 + 1, q - 1),
                 nA[q]);
        break;
    }
}

/* The semaphore has no owner: a copy of the program that died in its pass never gives it
   back, so the wait also ends on the stop, and then the thread ends without a pass. Taking it
   wins when both are there, as a pass that has begun runs to its end. A failed wait (no
   semaphore) lets the pass go on unguarded. */
static BOOL SemaphoreTake(void)
{
    HANDLE hWait[2] = {sBasket, hBasketWake};
    return WaitForMultipleObjects(2, hWait, FALSE, INFINITE) != WAIT_OBJECT_0 + 1;
}

/* Between passes the thread sleeps on the wake-up event until its period is due; the stop
   flag is looked at only there, and trysynch once per pass so that wait and release match.
   The thread also ends once another opening has begun: its "Старт" clears the flag, and a
   thread that had not seen it yet (in a pass, or held in PUSHBALL's box) would run on there
   as a sixth. */
static void PassLoop(const PASSER *pPass)
{
    DWORD dwStart = 0;
    BOOL bPassed = FALSE;
    int nThread = pPass->nThread;
    while (!tryexit && pPass->nOpening == nDisplayOpening) {
        DWORD dwDelay = PassDelay(bPassed, dwStart, GetTickCount(), pPass->dwPeriod * PERIOD_UNIT_MS);
        if (dwDelay) {
            if (WaitForSingleObject(hBasketWake, dwDelay) == WAIT_FAILED)
                Sleep(dwDelay);
            continue;
        }
        BOOL bSynch = trysynch != 0;
        if (bSynch && !SemaphoreTake())
            break;
        int nA[BASKET_VALUES] = {0, 0, 0, 0};
        if (nThread == THREAD_PUSH)
            nA[0] = PUSHBALL(hGlobalDlg, BALLS);
        else if (nThread == THREAD_COLOR)
            COLORBALL(BALLS);
        int nWRB = COUNTBALL(BALLS);
        UnpackCounts(nWRB, nA);
        ShowValues(pPass, nA);
        dwStart = GetTickCount();
        bPassed = TRUE;
        if (bSynch)
            ReleaseSemaphore(sBasket, 1, NULL);
    }
}

/* ---- The start's gate ----
   "Старт" hands its five threads one record, their lpParameter: each thread's period, the
   opening it writes into, and the gate they all wait at before their first pass. The gate
   opens with go only once all five exist; a start that cannot make one opens it with give-up,
   and the threads it made end by themselves, before any library call or write. No thread is
   ended from outside: under Wine, ending a thread that was still being set up crashed the
   process now and then.
   The record has holders, and the last one to let go frees it: WorkersCreate from the
   record's making until the gate opens, then every thread made, counted in before the gate
   opens and letting go once it has read its part; so the record never runs out of holders
   while a thread still has to look at it. */
struct WORKERSTART {
    HANDLE hGate;  /* manual-reset: set once the verdict is in */
    LONG bGo;      /* the verdict */
    LONG nHolders; /* WorkersCreate until it opens the gate, then every thread made */
    DWORD dwPeriod[BASKET_THREADS];
    LONG nOpening; /* the opening on show at "Старт", with its dialog and bars */
    HWND hDlg;
    HWND hBars[BASKET_VALUES];
};

static const LPTHREAD_START_ROUTINE pThreads[BASKET_THREADS] = {ThreadPush, ThreadColor, ThreadCount1, ThreadCount2,
                                                                ThreadCount3};

/* NULL when there is no room for the record or its gate */
static WORKERSTART *WorkerStartNew(void)
{
    WORKERSTART *pStart = new (std::nothrow) WORKERSTART();
    if (!pStart)
        return NULL;
    pStart->hGate = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (!pStart->hGate) {
        delete pStart;
        return NULL;
    }
    pStart->nHolders = 1;
    pStart->nOpening = nDisplayOpening;
    pStart->hDlg = hGlobalDlg;
    for (int q = 0; q < BASKET_VALUES; q++)
        pStart->hBars[q] = hProgress[q];
    return pStart;
}

static void WorkerStartLeave(WORKERSTART *pStart)
{
    if (InterlockedDecrement(&pStart->nHolders) == 0) {
        CloseHandle(pStart->hGate);
        delete pStart;
    }
}

/* The verdict for the nMade threads, which hold the record from here; WorkersCreate's hold ends */
static void WorkerStartOpen(WORKERSTART *pStart, BOOL bGo, int nMade)
{
    InterlockedExchangeAdd(&pStart->nHolders, nMade);
    pStart->bGo = bGo;
    SetEvent(pStart->hGate);
    WorkerStartLeave(pStart);
}

BOOL WorkersCreate(const UINT nPeriod[BASKET_THREADS], HANDLE hStarted[BASKET_THREADS])
{
    static DWORD ProcessID[BASKET_THREADS];
    WORKERSTART *pStart = WorkerStartNew();
    int k = 0;
    for (; pStart && k < BASKET_THREADS; k++) {
        pStart->dwPeriod[k] = nPeriod[k];
        hStarted[k] =
            CreateThread(NULL, WORKER_STACK, pThreads[k], pStart, STACK_SIZE_PARAM_IS_A_RESERVATION, &ProcessID[k]);
        if (!hStarted[k])
            break;
    }
    if (k < BASKET_THREADS) {
        if (pStart)
            WorkerStartOpen(pStart, FALSE, k);
        /* they hold nothing and return at once */
        if (k > 0)
            WaitForMultipleObjects(k, hStarted, TRUE, INFINITE);
        while (k-- > 0)
            CloseHandle(hStarted[k]);
        return FALSE;
    }
    /* the stop flag stays as it was for the threads of earlier starts until all five exist */
    BasketGo();
    WorkerStartOpen(pStart, TRUE, BASKET_THREADS);
    return TRUE;
}

/* A thread told to give up returns at once: it has called nothing and written nothing. */
static void Worker(int nThread, LPVOID lpParameter)
{
    WORKERSTART *pStart = (WORKERSTART *)lpParameter;
    WaitForSingleObject(pStart->hGate, INFINITE);
    BOOL bGo = pStart->bGo;
    PASSER Pass;
    Pass.nThread = nThread;
    Pass.dwPeriod = pStart->dwPeriod[nThread];
    Pass.nOpening = pStart->nOpening;
    Pass.hDlg = pStart->hDlg;
    for (int q = 0; q < BASKET_VALUES; q++)
        Pass.hBars[q] = pStart->hBars[q];
    WorkerStartLeave(pStart);
    if (bGo)
        PassLoop(&Pass);
}

DWORD WINAPI ThreadPush(LPVOID lpParameter)
{
    Worker(THREAD_PUSH, lpParameter);
    ExitThread(0);
}

DWORD WINAPI ThreadColor(LPVOID lpParameter)
{
    Worker(THREAD_COLOR, lpParameter);
    ExitThread(0);
}

DWORD WINAPI ThreadCount1(LPVOID lpParameter)
{
    Worker(THREAD_COUNT1, lpParameter);
    ExitThread(0);
}

DWORD WINAPI ThreadCount2(LPVOID lpParameter)
{
    Worker(THREAD_COUNT2, lpParameter);
    ExitThread(0);
}

DWORD WINAPI ThreadCount3(LPVOID lpParameter)
{
    Worker(THREAD_COUNT3, lpParameter);
    ExitThread(0);
}
