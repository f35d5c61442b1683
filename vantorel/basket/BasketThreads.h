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

/* "Старт": the five threads, thread k (push, colour, count 1..3) at nPeriod[k] tenths of a
   second, into the opening on show. TRUE when all five run, their handles in hStarted; FALSE
   when one could not be made: none runs then, and none was left behind. */
BOOL WorkersCreate(const UINT nPeriod[BASKET_THREADS], HANDLE hStarted[BASKET_THREADS]);

DWORD WINAPI ThreadPush(LPVOID lpParameter);
DWORD WINAPI ThreadColor(LPVOID lpParameter);
DWORD WINAPI ThreadCount1(LPVOID lpParameter);
DWORD WINAPI ThreadCount2(LPVOID lpParameter);
DWORD WINAPI ThreadCount3(LPVOID lpParameter);

/* A new opening of the dialog hDlg: hGlobalDlg and hProgress are its; its controls show the
   template's values, not what the threads wrote into the last one; threads of an earlier
   opening write nothing more and end after their pass, whatever a later "Старт" does to the
   stop flag */
void BasketDisplayNew(HWND hDlg);

/* Why the main window could not make sBasket (GetLastError then), 0 if it made it */
DWORD BasketSemaphoreError(void);

/* Stop flag and wake-up event together */
void BasketStop(void);

#endif
