#ifndef BASKET_H
#define BASKET_H
#include <atomic>
#include <stddef.h>
#include "WIN32APP.h"
#include "Quorrel.h"

#define BASKET_VALUES        4      /* shown per pass: number of balls, white, red, blue */
#define BASKET_THREADS       5      /* push, colour, count 1..3 */
#define BASKET_COUNTERS      3      /* counting threads, rows "Поток 1:" .. "Поток 3:" */

/* Periods are in tenths of a second; the up-downs allow 1..100 and start at 10 */
#define PERIOD_UNIT_MS       100
#define PERIOD_MIN           1
#define PERIOD_MAX           100
#define PERIOD_DEFAULT       10

/* Address space a worker reserves for its stack: a pass and the warning box need far less than
   the default 2 MB, which would end the threads one process can have after some hundred */
#define WORKER_STACK         (256 * 1024)

#define BASKET_LIBRARY       "Quorrel.dll"
#define BASKET_CAPTION       "Лабораторная работа №5"

extern int BALLS[BASKET_SLOTS];          /* the basket: 0 empty, 1 white, 2 red, 3 blue */
extern std::atomic<int> tryexit;         /* stop flag of the worker threads */
extern std::atomic<int> trysynch;        /* passes take sBasket while set */
extern HANDLE hBasketWake;               /* set together with tryexit, so that waiting threads see it */
extern HANDLE sBasket;                   /* semaphore "BASKETBALL" around synchronised passes */
extern HWND hGlobalDlg;                  /* the open basket dialog */
extern HWND hProgress[BASKET_VALUES];    /* bars 102..105: total, white, red, blue */
extern PUSHBALLPROC PUSHBALL;
extern COLORBALLPROC COLORBALL;
extern COUNTBALLPROC COUNTBALL;

/* Creation step of the main window: the semaphore, shared by every running copy */
void BasketSemaphoreCreate(void);

INT_PTR CALLBACK lab5(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);

DWORD WINAPI ThreadPush(LPVOID lpParameter);
DWORD WINAPI ThreadColor(LPVOID lpParameter);
DWORD WINAPI ThreadCount1(LPVOID lpParameter);
DWORD WINAPI ThreadCount2(LPVOID lpParameter);
DWORD WINAPI ThreadCount3(LPVOID lpParameter);

/* A new opening of the dialog: its controls show the template's values, not what the
   threads wrote into the last one */
void BasketDisplayNew(void);

/* Stop flag and wake-up event together */
void BasketStop(void);
void BasketGo(void);

/* nA[1..3] = white, red, blue of the packed counts nWRB; nA[0] is left alone */
void UnpackCounts(int nWRB, int nA[BASKET_VALUES]);
/* Milliseconds until the next pass is due, 0 when it is due now: the first pass at once,
   then once more than dwPeriodMs has gone by since the end of the last pass (dwStart). */
DWORD PassDelay(BOOL bPassed, DWORD dwStart, DWORD dwNow, DWORD dwPeriodMs);
/* The library's full path in the folder of the module path cModule; FALSE if it has no
   folder or the result does not fit. */
BOOL LibraryPathFromModule(const char *cModule, char *cPath, size_t nPath);
/* Identifier of the grid cell of counting thread nThread (1..3), column nColumn (0..2) */
int CellId(int nThread, int nColumn);

#endif
