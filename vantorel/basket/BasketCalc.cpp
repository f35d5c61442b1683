/* What the basket laboratory computes without a window. */
#include <string.h>
#include "basket/BasketCalc.h"

void UnpackCounts(int nWRB, int nA[BASKET_VALUES])
{
    nA[3] = nWRB / PACK_BLUE;
    nA[2] = nWRB % PACK_BLUE;
    nA[1] = nA[2] % PACK_RED;
    nA[2] = nA[2] / PACK_RED;
}

/* Elapsed time rather than dwStart + period compared with the tick count: the sum wraps
   after 49.7 days of uptime, and a start of 0 would otherwise stand for "no pass yet". */
DWORD PassDelay(BOOL bPassed, DWORD dwStart, DWORD dwNow, DWORD dwPeriodMs)
{
    if (!bPassed)
        return 0;
    DWORD dwElapsed = dwNow - dwStart;
    if (dwElapsed > dwPeriodMs)
        return 0;
    return dwPeriodMs - dwElapsed + 1;
}

BOOL LibraryPathFromModule(const char *cModule, char *cPath, size_t nPath)
{
    const char *cSlash = strrchr(cModule, '\\');
    if (!cSlash)
        return FALSE;
    size_t nFolder = (size_t)(cSlash - cModule) + 1;
    if (nFolder + sizeof BASKET_LIBRARY > nPath)
        return FALSE;
    memcpy(cPath, cModule, nFolder);
    memcpy(cPath + nFolder, BASKET_LIBRARY, sizeof BASKET_LIBRARY);
    return TRUE;
}

int CellId(int nThread, int nColumn)
{
    return nThread * IDC_BASKET_ROW_STEP + IDC_BASKET_NUM0 + nColumn;
}
