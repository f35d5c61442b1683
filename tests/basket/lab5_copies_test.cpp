// Two running copies of the program share the semaphore "BASKETBALL": while the other copy
// holds it, the synchronised passes of this one wait.
#include "BasketProcess.h"
#include "KernelCalls.h"

namespace {

using Copies = BasketDialog;

// The other copy, synchronised, every period 1, until its basket is full: its pushing thread
// then holds the semaphore inside the warning box, which this returns (NULL on a failure).
HWND OtherCopyInItsWarningBox(Program &other)
{
    if (!other.Launch(ProgramPath(), FullPath(TestFolder() + BASKET_RUN_FROM_BIN)) || !other.OpenBasket())
        return NULL;
    HWND hOtherCheck = GetDlgItem(other.hDlg, IDC_BASKET_SYNCH);
    PostMessageA(hOtherCheck, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return SendMessageA(hOtherCheck, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    SetPeriods(other.hDlg, 1);
    other.Command(IDC_BASKET_START);
    HWND hOtherBox = other.WaitBox(kWarningCaption, 30000);
    EXPECT_TRUE(hOtherBox) << "the other copy's basket did not fill";
    return hOtherBox;
}

TEST_F(Copies, SynchronisedPassesWaitWhileTheOtherCopyHoldsTheSemaphore)
{
    Program other;
    HWND hOtherBox = OtherCopyInItsWarningBox(other);
    ASSERT_TRUE(hOtherBox);

    trysynch = 0;
    KernelCalls kernel;
    ASSERT_TRUE(kernel.Hooked());
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_CLICK, 0, 0);
        ASSERT_EQ(trysynch, 1);
        SetPeriods(hDlg, 1);
        WriteLog log;
        log.Attach(hDlg);
        CallLog calls;
        calls.Attach();
        std::set<DWORD> threads = Start(hDlg);
        // every thread comes to its first pass and waits there for the semaphore
        EXPECT_TRUE(PumpUntil([&] { return kernel.InSemaphoreWait(threads) == 5; }, 20000))
            << kernel.InSemaphoreWait(threads) << " threads wait for the semaphore";
        EXPECT_TRUE(calls.Calls().empty()) << "a synchronised pass ran while the other copy held the semaphore";
        EXPECT_TRUE(log.writes.empty());
        EXPECT_EQ(ThreadsRunning(threads), 5);

        CloseMessageBox(hOtherBox);
        EXPECT_TRUE(PumpUntil(
            [&] { return calls.Counts(WORKER_PUSH).size() >= 2 && calls.Counts(WORKER_COUNT1).size() >= 2; }, 20000))
            << "the passes did not go on once the other copy let the semaphore go";
        StopAndWait(hDlg, threads);
        // the close box, not "Конец", which would keep the library loaded for good
        PostMessageA(hDlg, WM_CLOSE, 0, 0);
    }));
    trysynch = 0;
    other.Command(IDC_BASKET_STOP);
    EXPECT_EQ(other.Close(), 0);
}

// A copy that died in a synchronised pass never gives the semaphore back (a semaphore has no
// owner). Threads waiting for it still end on "Стоп", without a pass, and the close box
// still lets the library go.
TEST_F(Copies, StopEndsThreadsWaitingForASemaphoreThatADeadCopyHeld)
{
    Program other;
    ASSERT_TRUE(OtherCopyInItsWarningBox(other));
    other.proc.Terminate();
    ASSERT_EQ(WaitForSingleObject(sBasket, 0), WAIT_TIMEOUT) << "the dead copy's hold on the semaphore is gone";

    trysynch = 0;
    ASSERT_EQ(GetModuleHandleA("Quorrel.dll"), (HMODULE)NULL) << "something else keeps the library loaded";
    for (bool bCloseBox : {false, true}) {
        SCOPED_TRACE(bCloseBox ? "close box" : "Стоп");
        std::set<DWORD> threads;
        KernelCalls kernel;
        ASSERT_TRUE(kernel.Hooked());
        CallLog calls;
        EXPECT_TRUE(Open([&](HWND hDlg) {
            if (!trysynch)
                SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_CLICK, 0, 0);
            ASSERT_EQ(trysynch, 1);
            SetPeriods(hDlg, 1);
            calls.Attach();
            threads = Start(hDlg);
            EXPECT_TRUE(PumpUntil([&] { return kernel.InSemaphoreWait(threads) == 5; }, 20000))
                << kernel.InSemaphoreWait(threads) << " threads wait for the semaphore";
            EXPECT_EQ(ThreadsRunning(threads), 5);
            if (!bCloseBox) {
                ClickButton(hDlg, IDC_BASKET_STOP);
                EXPECT_TRUE(PumpUntilEnded(threads)) << ThreadsRunning(threads) << " threads still wait";
            }
            PostMessageA(hDlg, WM_CLOSE, 0, 0);
        }));
        EXPECT_TRUE(PumpUntilEnded(threads)) << ThreadsRunning(threads) << " threads still wait";
        EXPECT_TRUE(calls.Calls().empty()) << "a thread made a pass without the semaphore";
        EXPECT_TRUE(PumpUntil([] { return GetModuleHandleA("Quorrel.dll") == NULL; }, 20000))
            << "the library was not released after the close box";
    }
    trysynch = 0;
    // give back what the dead copy took, for the tests after this one
    ReleaseSemaphore(sBasket, 1, NULL);
}

} // namespace
