// When the dialog lets the library go. Nothing else in this process loads it, so the
// module's presence is the dialog's reference; "Конец", which keeps the library loaded
// for good, is tested elsewhere.
#include "KernelCalls.h"

namespace {

using Release = BasketDialog;

bool LibraryLoaded()
{
    return GetModuleHandleA("Quorrel.dll") != NULL;
}

TEST_F(Release, CloseBoxWithNoThreadRunningReleasesTheLibraryAtOnce)
{
    ASSERT_FALSE(LibraryLoaded());
    EXPECT_TRUE(Open([&](HWND hDlg) {
        EXPECT_TRUE(LibraryLoaded());
        PostMessageA(hDlg, WM_CLOSE, 0, 0);
    }));
    EXPECT_FALSE(LibraryLoaded());

    // threads that have ended hold nothing
    EXPECT_TRUE(Open([&](HWND hDlg) {
        std::set<DWORD> threads = Start(hDlg);
        PumpFor(200);
        StopAndWait(hDlg, threads);
        PostMessageA(hDlg, WM_CLOSE, 0, 0);
    }));
    EXPECT_FALSE(LibraryLoaded());
}

// The close box while a worker sits in PUSHBALL's warning box, inside the library: the dialog
// goes at once, the others end, and the library is let go only once that one has left it and
// ended. A wait is for at most 64 handles at a time, so the list of workers the release waits
// for is also made longer than that, with the one in the box late in it.
TEST_F(Release, CloseBoxWhileAThreadIsHeldInTheWarningBox)
{
    struct Case {
        const char *cName;
        int nStarts; // the pushing thread of the last start is the one that meets the full basket
        bool bSynch;
        int nPeriod;
    } cases[] = {
        // the others go on with their free passes while one is held
        {"one start", 1, false, 1},
        // each of the 65 earlier workers makes its first pass and waits ten seconds for the next,
        // or for the semaphore the one in the box holds: none meets the full basket but it
        {"fourteen starts, 70 workers", 14, true, PERIOD_MAX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cName);
        ASSERT_FALSE(LibraryLoaded());
        KernelCalls kernel;
        ASSERT_TRUE(kernel.Hooked());
        std::set<DWORD> threads;
        bool bBoxAtClose = false;
        HWND hBox = NULL;
        // the threads outlive the dialog: so must the log they write into
        CallLog calls;
        trysynch = 0;
        EXPECT_TRUE(Open([&](HWND hDlg) {
            if (c.bSynch)
                SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_CLICK, 0, 0);
            SetPeriods(hDlg, c.nPeriod);
            calls.Attach();
            std::vector<std::set<DWORD>> starts;
            for (int n = 0; n < c.nStarts - 1; n++)
                starts.push_back(Start(hDlg));
            // the basket is full when the last start's pushing thread begins its pass
            std::set<DWORD> early;
            for (const std::set<DWORD> &s : starts)
                early.insert(s.begin(), s.end());
            volatile LONG bFilled = 0;
            calls.OnPassStart([&](const LibraryCall &call) {
                if (call.nWorker == WORKER_PUSH && !early.count(call.dwThread) && !bFilled) {
                    FillBasket(BASKET_SLOTS);
                    InterlockedExchange(&bFilled, 1);
                }
            });
            starts.push_back(Start(hDlg));
            for (const std::set<DWORD> &s : starts) {
                EXPECT_EQ(s.size(), 5u);
                threads.insert(s.begin(), s.end());
            }
            ASSERT_TRUE(PumpUntil([] { return WarningBox() != NULL; }, 20000)) << "no warning box";
            calls.OnPassStart(nullptr);
            hBox = WarningBox();
            // the one in the box is the last start's pushing thread, past the first 64 workers
            std::vector<KernelCalls::Made> made = kernel.Threads();
            auto held = std::find_if(made.begin(), made.end(), [&](const KernelCalls::Made &m) {
                return m.dwThread == GetWindowThreadProcessId(hBox, NULL);
            });
            ASSERT_NE(held, made.end()) << "the box is no worker's";
            EXPECT_EQ(held->nWorker, WORKER_PUSH);
            EXPECT_EQ(held - made.begin(), (c.nStarts - 1) * 5);
            if (!c.bSynch) {
                // the other threads go on, and this thread carries out what they write
                size_t nRow = calls.Counts(WORKER_COUNT1).size();
                EXPECT_TRUE(PumpUntil([&] { return calls.Counts(WORKER_COUNT1).size() >= nRow + 3; }, 20000))
                    << "the threads stopped while one was held in the warning box";
            }
            SendMessageA(hDlg, WM_CLOSE, 0, 0);
            bBoxAtClose = IsWindow(hBox) && KernelCalls::Alive(*held);
        }));
        EXPECT_TRUE(bBoxAtClose) << "the close box waited for the threads";
        ASSERT_EQ(threads.size(), (size_t)c.nStarts * 5);
        ASSERT_TRUE(hBox && IsWindow(hBox)) << "the warning box went with the dialog";

        // the others end; the one in the box stays, and the library with it
        EXPECT_TRUE(PumpUntil([&] { return ThreadsRunning(threads) == 1; }, 20000))
            << ThreadsRunning(threads) << " threads still run";
        EXPECT_TRUE(LibraryLoaded()) << "released while a thread was still inside it";
        CloseMessageBox(hBox);
        EXPECT_TRUE(PumpUntilEnded(threads));
        EXPECT_TRUE(PumpUntil([] { return !LibraryLoaded(); }, 20000)) << "not released after the last thread ended";
        std::vector<KernelCalls::Free> frees = kernel.Frees();
        EXPECT_EQ(frees.size(), 1u) << "releases of the library";
        for (const KernelCalls::Free &f : frees)
            EXPECT_EQ(f.nAlive, 0) << "the library was released while " << f.nAlive << " workers still ran";
        trysynch = 0;
    }

    // and the next opening binds it again
    EXPECT_TRUE(Open([&](HWND hDlg) {
        EXPECT_TRUE(LibraryLoaded());
        EXPECT_TRUE(COUNTBALL);
        PostMessageA(hDlg, WM_CLOSE, 0, 0);
    }));
    EXPECT_FALSE(LibraryLoaded());
}

} // namespace
