#include <cctype>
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

// GoogleTest prints every byte above 127 of a compared text as an escape ("\xDD\xF2\xEE"), and
// the program's texts are all such bytes. A failure is printed with the bytes themselves,
// Windows-1251 like every other line the test prints, which scripts/gtest-verdict shows as
// UTF-8: the texts read as the program shows them. Controls below 32 stay escaped.
static std::string Unescaped(const std::string &cMessage)
{
    std::string cOut;
    for (size_t k = 0; k < cMessage.size(); k++) {
        unsigned nByte;
        if (cMessage.compare(k, 2, "\\x") == 0 && k + 4 <= cMessage.size() &&
            std::sscanf(cMessage.substr(k + 2, 2).c_str(), "%2X", &nByte) == 1 && nByte >= 0x80 &&
            isxdigit((unsigned char)cMessage[k + 3])) {
            cOut += (char)nByte;
            k += 3;
            // a hex digit after an escape was cut off into a literal of its own: "\xE0" "1"
            if (cMessage.compare(k + 1, 3, "\" \"") == 0 && k + 4 < cMessage.size() &&
                isxdigit((unsigned char)cMessage[k + 4]))
                k += 3;
        } else {
            cOut += cMessage[k];
        }
    }
    return cOut;
}

// The default printer, handed each failure with its texts unescaped.
class ReadablePrinter : public testing::TestEventListener {
public:
    explicit ReadablePrinter(testing::TestEventListener *pPrinter) : pPrinter(pPrinter) {}
    ~ReadablePrinter() override { delete pPrinter; }
    void OnTestProgramStart(const testing::UnitTest &u) override { pPrinter->OnTestProgramStart(u); }
    void OnTestIterationStart(const testing::UnitTest &u, int n) override { pPrinter->OnTestIterationStart(u, n); }
    void OnEnvironmentsSetUpStart(const testing::UnitTest &u) override { pPrinter->OnEnvironmentsSetUpStart(u); }
    void OnEnvironmentsSetUpEnd(const testing::UnitTest &u) override { pPrinter->OnEnvironmentsSetUpEnd(u); }
    void OnTestSuiteStart(const testing::TestSuite &t) override { pPrinter->OnTestSuiteStart(t); }
    void OnTestStart(const testing::TestInfo &t) override { pPrinter->OnTestStart(t); }
    void OnTestPartResult(const testing::TestPartResult &r) override
    {
        testing::TestPartResult rReadable(r.type(), r.file_name(), r.line_number(), Unescaped(r.message()).c_str());
        pPrinter->OnTestPartResult(rReadable);
    }
    void OnTestEnd(const testing::TestInfo &t) override { pPrinter->OnTestEnd(t); }
    void OnTestSuiteEnd(const testing::TestSuite &t) override { pPrinter->OnTestSuiteEnd(t); }
    void OnEnvironmentsTearDownStart(const testing::UnitTest &u) override { pPrinter->OnEnvironmentsTearDownStart(u); }
    void OnEnvironmentsTearDownEnd(const testing::UnitTest &u) override { pPrinter->OnEnvironmentsTearDownEnd(u); }
    void OnTestIterationEnd(const testing::UnitTest &u, int n) override { pPrinter->OnTestIterationEnd(u, n); }
    void OnTestProgramEnd(const testing::UnitTest &u) override { pPrinter->OnTestProgramEnd(u); }

private:
    testing::TestEventListener *pPrinter;
};

// A test's own flags are put back when it ends: the skipping of the later tests is set here,
// between tests.
class AfterDeadline : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &) override
    {
        if (DeadlineWasMissed() && !GTEST_FLAG_GET(fail_fast)) {
            std::printf("[vantorel] a window outlived its deadline: the tests after this one are skipped\n");
            GTEST_FLAG_SET(fail_fast, true);
        }
    }
};

int main(int argc, char **argv)
{
    std::string cToken = VerdictToken();
    hGlobalInstance = GetModuleHandleA(NULL);
    InitCommonControls();
    // Every text is compared as Windows-1251 bytes; a wrong locale would make that meaningless.
    // A test of a system of another language is run in it on purpose (gtest-verdict).
    if (GetACP() != 1251 && !GetEnvironmentVariableA("VANTOREL_TEST_LANG", NULL, 0)) {
        std::fprintf(stderr, "ANSI code page is %u, not 1251: run Wine with LANG=ru_RU.UTF-8\n", GetACP());
        return 3;
    }
    testing::InitGoogleTest(&argc, argv);
    testing::TestEventListeners &listeners = testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new ReadablePrinter(listeners.Release(listeners.default_result_printer())));
    listeners.Append(new AfterDeadline);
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
