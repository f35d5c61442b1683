// The name "BASKETBALL" taken by an object of another kind when the main window is made: there
// is no semaphore, and the synchronised mode, asked for, is refused with a box that says why.
// Every process of the Wine server shares the name, so this runs alone: the name is held only
// while this process makes its main window, and no other process may hold the semaphore then.
#include <cstdio>
#include "BasketTesting.h"

namespace {

class NoSemaphore : public BasketDialog {
protected:
    void SetUp() override
    {
        DWORD dwFrom = GetTickCount();
        HANDLE hTaken = CreateEventA(NULL, TRUE, FALSE, "BASKETBALL");
        DWORD dwError = GetLastError();
        ASSERT_TRUE(hTaken) << "the name is still a semaphore's (error " << dwError
                            << "): a copy of the program or a test process still runs";
        BasketDialog::SetUp();
        CloseHandle(hTaken);
        std::printf("the name was an event's for %lu ms\n", (unsigned long)(GetTickCount() - dwFrom));
        ASSERT_EQ(sBasket, (HANDLE)NULL) << "the main window made the semaphore all the same";
    }
};

TEST_F(NoSemaphore, SynchronisationAskedForIsRefusedWithABoxAndTheCheckBoxTellsTheTruth)
{
    trysynch = 0;
    EXPECT_TRUE(Open([&](HWND hDlg) {
        HWND hCheck = GetDlgItem(hDlg, IDC_BASKET_SYNCH);
        // every click asks for it again
        for (int nClick = 1; nClick <= 2; nClick++) {
            SCOPED_TRACE(testing::Message() << "click " << nClick);
            LRESULT lrWhileUp = -1;
            MessageBoxSeen box;
            EXPECT_TRUE(RunModal([&] { SendMessageA(hCheck, BM_CLICK, 0, 0); },
                                 [&](HWND hBox) {
                                     lrWhileUp = SendMessageA(hCheck, BM_GETCHECK, 0, 0);
                                     box = ReadMessageBox(hBox);
                                     CloseMessageBox(hBox);
                                 }))
                << "no box: the box reads " << SendMessageA(hCheck, BM_GETCHECK, 0, 0) << ", trysynch " << trysynch;
            EXPECT_EQ(box.caption, "Лабораторная работа №5");
            EXPECT_EQ(box.hOwner, hDlg);
            EXPECT_EQ(box.hIcon, SystemIcon(IDI_ERROR));
            EXPECT_EQ(box.buttons.size(), 1u);
            EXPECT_EQ(box.text, "Не удалось создать семафор «BASKETBALL»: его имя занято объектом другого типа.\n"
                                "Синхронизировать нечем: потоки работают без синхронизации.");
            EXPECT_EQ(lrWhileUp, BST_UNCHECKED) << "while the box is up";
            EXPECT_EQ(SendMessageA(hCheck, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            EXPECT_EQ(trysynch, 0);
        }
        // everything else as it was: the threads run, with free passes
        SetPeriods(hDlg, 1);
        std::set<DWORD> threads = Start(hDlg);
        EXPECT_EQ(threads.size(), 5u);
        EXPECT_TRUE(PumpUntil([&] { return ItemNumber(hDlg, IDC_BASKET_NUM0) >= 3; }, 20000))
            << "the pushing thread shows " << ItemText(hDlg, IDC_BASKET_NUM0);
        StopAndWait(hDlg, threads);
        ClickButton(hDlg, IDC_BASKET_END);
    }));
    EXPECT_TRUE(Open([&](HWND hDlg) {
        EXPECT_EQ(SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        PostMessageA(hDlg, WM_CLOSE, 0, 0);
    }));
    trysynch = 0;
}

} // namespace
