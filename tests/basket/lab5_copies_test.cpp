// Two running copies of the program share the semaphore "BASKETBALL": while the other copy
// holds it, the synchronised passes of this one wait.
#include "BasketProcess.h"

namespace {

using Copies = BasketDialog;

TEST_F(Copies, SynchronisedPassesWaitWhileTheOtherCopyHoldsTheSemaphore)
{
    // the other copy: synchronised, every period 1, until its basket is full; its pushing
    // thread then holds the semaphore inside the warning box
    Program other;
    ASSERT_TRUE(other.Launch(ProgramPath(), FullPath(TestFolder() + BASKET_RUN_FROM_BIN)));
    ASSERT_TRUE(other.OpenBasket());
    HWND hOtherCheck = GetDlgItem(other.hDlg, IDC_BASKET_SYNCH);
    PostMessageA(hOtherCheck, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(hOtherCheck, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    SetPeriods(other.hDlg, 1);
    other.Command(IDC_BASKET_START);
    HWND hOtherBox = other.WaitBox(kWarningCaption, 30000);
    ASSERT_TRUE(hOtherBox) << "the other copy's basket did not fill";

    trysynch = 0;
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_CLICK, 0, 0);
        ASSERT_EQ(trysynch, 1);
        SetPeriods(hDlg, 1);
        WriteLog log;
        log.Attach(hDlg);
        std::set<DWORD> threads = Start(hDlg);
        PumpFor(1500);
        EXPECT_TRUE(log.writes.empty()) << "a synchronised pass ran while the other copy held the semaphore";
        EXPECT_EQ(ThreadsRunning(threads), 5);

        CloseMessageBox(hOtherBox);
        EXPECT_TRUE(PumpUntil([&] {
            return log.Of(IDC_BASKET_NUM0).size() >= 2 && log.Of(CellId(1, 2)).size() >= 2;
        }, 5000)) << "the passes did not go on once the other copy let the semaphore go";
        StopAndWait(hDlg, threads);
        ClickButton(hDlg, IDC_BASKET_END);
    }));
    trysynch = 0;
    other.Command(IDC_BASKET_STOP);
    EXPECT_EQ(other.Close(), 0);
}

} // namespace
