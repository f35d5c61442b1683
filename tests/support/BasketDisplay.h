// The controls the worker threads write into: bars and numbers of the upper block, then the
// grid of the counting threads. Shared by the tests and the benchmark that log those writes.
#ifndef BASKET_DISPLAY_H
#define BASKET_DISPLAY_H
#include <vector>
#include "basket/BasketCalc.h"

inline std::vector<int> BasketDisplayIds()
{
    std::vector<int> ids;
    for (int q = 0; q < BASKET_VALUES; q++) {
        ids.push_back(IDC_BASKET_BAR0 + q);
        ids.push_back(IDC_BASKET_NUM0 + q);
    }
    for (int t = 1; t <= BASKET_COUNTERS; t++)
        for (int c = 0; c < 3; c++)
            ids.push_back(CellId(t, c));
    return ids;
}

#endif
