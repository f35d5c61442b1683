#include <cstdio>
#include <gtest/gtest.h>
#include "WIN32APP.h"

int main(int argc, char **argv)
{
    hGlobalInstance = GetModuleHandleA(NULL);
    InitCommonControls();
    // Every text is compared as Windows-1251 bytes; a wrong locale would make that meaningless.
    if (GetACP() != 1251) {
        std::fprintf(stderr, "ANSI code page is %u, not 1251: run Wine with LANG=ru_RU.UTF-8\n", GetACP());
        return 3;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
