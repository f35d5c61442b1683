/* What the basket laboratory computes without a window. */
#ifndef BASKET_CALC_H
#define BASKET_CALC_H
#include <stddef.h>
#include "Vantorel.h"
#include "Quorrel.h"

#define BASKET_VALUES   4 /* shown per pass: number of balls, white, red, blue */
#define BASKET_THREADS  5 /* push, colour, count 1..3 */
#define BASKET_COUNTERS 3 /* counting threads, rows "Поток 1:" .. "Поток 3:" */

/* Periods are in tenths of a second; the up-downs allow 1..100 and start at 10 */
#define PERIOD_UNIT_MS 100
#define PERIOD_MIN     1
#define PERIOD_MAX     100
#define PERIOD_DEFAULT 10

#define BASKET_LIBRARY "Quorrel.dll"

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
