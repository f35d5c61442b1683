#include <cstdio>
#include <gtest/gtest.h>
#include "WIN32APP.h"
#include "TestSupport.h"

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
    int rc = RUN_ALL_TESTS();
    // Under Wine a crash on another thread can still end the process with 0, so CTest
    // takes only this line as success.
    if (rc == 0)
        std::printf("%s\n", VANTOREL_TESTS_PASSED);
    std::fflush(stdout);
    return rc;
}
