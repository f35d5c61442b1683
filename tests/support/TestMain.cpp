#include <cstdio>
#include <string>
#include <gtest/gtest.h>
#include "Vantorel.h"
#include "TestSupport.h"

// The verdict script hands this process a token for its closing line. It leaves the
// environment at once, so that no program a test starts can print a closing line for us.
static std::string VerdictToken()
{
    char cToken[64] = "";
    DWORD n = GetEnvironmentVariableA(VANTOREL_VERDICT_VARIABLE, cToken, sizeof cToken);
    SetEnvironmentVariableA(VANTOREL_VERDICT_VARIABLE, NULL);
    return n > 0 && n < sizeof cToken ? cToken : "";
}

int main(int argc, char **argv)
{
    std::string cToken = VerdictToken();
    hGlobalInstance = GetModuleHandleA(NULL);
    InitCommonControls();
    // Every text is compared as Windows-1251 bytes; a wrong locale would make that meaningless.
    if (GetACP() != 1251) {
        std::fprintf(stderr, "ANSI code page is %u, not 1251: run Wine with LANG=ru_RU.UTF-8\n", GetACP());
        return 3;
    }
    testing::InitGoogleTest(&argc, argv);
    // GoogleTest starts a thread to watch each thread that first keeps a value of its own (a
    // trace, a failure, a skip). Started just before the process ends, that thread can still be
    // being set up when Wine ends the process, which then crashes (exit 139): this thread's
    // watcher starts now.
    {
        SCOPED_TRACE("start");
    }
    int rc = RUN_ALL_TESTS();
    // Under Wine a crash on another thread can still end the process with 0: the verdict
    // also wants this line, which only a main that got here prints.
    if (rc == 0)
        std::printf("%s %s\n", VANTOREL_TESTS_PASSED, cToken.c_str());
    std::fflush(stdout);
    return rc;
}
