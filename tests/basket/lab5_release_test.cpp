// When the dialog lets the library go. Nothing else in this process loads it, so the
// module's presence is the dialog's reference; "Конец", which keeps the library loaded
// for good, is tested elsewhere.
#include "BasketTesting.h"

namespace {

using Release = BasketDialog;

bool LibraryLoaded()
{
    return GetModuleHandleA(BASKET_LIBRARY) != NULL;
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

// A thread sits in PUSHBALL's warning box while the dialog is closed with its close box:
// the dialog goes at once, the library stays until that thread has left it and ended.
TEST_F(Release, CloseBoxWhileAThreadIsHeldInTheWarningBox)
{
    trysynch = 0;
    std::set<DWORD> threads;
    DWORD dwCloseTook = 0;
    // the threads outlive the dialog: so must the log they write into
    CallLog calls;
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetPeriods(hDlg, 1);
        FillBasket(BASKET_SLOTS);
        calls.Attach();
        threads = Start(hDlg);
        ASSERT_TRUE(PumpUntil([] { return WarningBox() != NULL; })) << "no warning box";
        // the other threads go on, and this thread carries out what they write
        size_t nRow = calls.Counts(WORKER_COUNT1).size();
        EXPECT_TRUE(PumpUntil([&] { return calls.Counts(WORKER_COUNT1).size() >= nRow + 3; }))
            << "the threads stopped while one was held in the warning box";
        DWORD dwClose = GetTickCount();
        SendMessageA(hDlg, WM_CLOSE, 0, 0);
        dwCloseTook = GetTickCount() - dwClose;
    }));
    EXPECT_LT(dwCloseTook, 500u) << "the close box waited for the threads";
    ASSERT_EQ(threads.size(), 5u);
    HWND hBox = WarningBox();
    ASSERT_TRUE(hBox) << "the warning box went with the dialog";

    // four threads end; the pushing thread stays in the box, and the library with it
    EXPECT_TRUE(PumpUntil([&] { return ThreadsRunning(threads) == 1; }, 3000));
    PumpFor(300);
    EXPECT_EQ(ThreadsRunning(threads), 1);
    EXPECT_TRUE(LibraryLoaded()) << "released while a thread was still inside it";

    CloseMessageBox(hBox);
    EXPECT_TRUE(PumpUntilEnded(threads));
    EXPECT_TRUE(PumpUntil([] { return !LibraryLoaded(); }, 3000)) << "not released after the last thread ended";

    // and the next opening binds it again
    EXPECT_TRUE(Open([&](HWND hDlg) {
        EXPECT_TRUE(LibraryLoaded());
        EXPECT_TRUE(COUNTBALL);
        PostMessageA(hDlg, WM_CLOSE, 0, 0);
    }));
    EXPECT_FALSE(LibraryLoaded());
}

} // namespace
