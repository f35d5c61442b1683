/* What the basket dialog and its worker threads share: the basket, the flags, the dialog's
   controls and the library's operations, and the threads themselves. */
#ifndef BASKET_THREADS_H
#define BASKET_THREADS_H
#include <atomic>
#include "basket/BasketCalc.h"

/* Address space a worker reserves for its stack: a pass and the warning box need far less than
   the default 2 MB, which would end the threads one process can have after some hundred */
#define WORKER_STACK (256 * 1024)

#define BASKET_CAPTION "Лабораторная работа №5"

extern int BALLS[BASKET_SLOTS];       /* the basket: 0 empty, 1 white, 2 red, 3 blue */
extern std::atomic<int> tryexit;      /* stop flag of the worker threads */
extern std::atomic<int> trysynch;     /* passes take sBasket while set */
extern HANDLE hBasketWake;            /* set together with tryexit, so that waiting threads see it */
extern HANDLE sBasket;                /* semaphore "BASKETBALL" around synchronised passes */
extern HWND hGlobalDlg;               /* the open basket dialog */
extern HWND hProgress[BASKET_VALUES]; /* bars 102..105: total, white, red, blue */
extern PUSHBALLPROC PUSHBALL;
extern COLORBALLPROC COLORBALL;
extern COUNTBALLPROC COUNTBALL;

/* "Старт" hands its five threads one record, their lpParameter: each thread's period and the
   gate they all wait at before their first pass. The gate opens with go only once all five
   exist; a start that cannot make one opens it with give-up, and the threads it made end by
   themselves, before any library call or write. */
struct WORKERSTART;
/* For a start in dialog hDlg, the opening on show; NULL when there is no room for the record or
   its gate */
WORKERSTART *WorkerStartNew(HWND hDlg);
/* The lpParameter of thread nThread (0..4, the order "Старт" makes them), with its period */
LPVOID WorkerStartFor(WORKERSTART *pStart, int nThread, UINT nPeriod);
/* The verdict for the nMade threads that hold the record; the caller's hold on it ends here */
void WorkerStartOpen(WORKERSTART *pStart, BOOL bGo, int nMade);

DWORD WINAPI ThreadPush(LPVOID lpParameter);
DWORD WINAPI ThreadColor(LPVOID lpParameter);
DWORD WINAPI ThreadCount1(LPVOID lpParameter);
DWORD WINAPI ThreadCount2(LPVOID lpParameter);
DWORD WINAPI ThreadCount3(LPVOID lpParameter);

/* A new opening of the dialog: its controls show the template's values, not what the
   threads wrote into the last one; threads of an earlier opening write nothing more and end
   after their pass, whatever a later "Старт" does to the stop flag */
void BasketDisplayNew(void);

/* Why the main window could not make sBasket (GetLastError then), 0 if it made it */
DWORD BasketSemaphoreError(void);

/* Stop flag and wake-up event together */
void BasketStop(void);
void BasketGo(void);

#endif
