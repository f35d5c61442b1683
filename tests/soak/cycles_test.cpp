// Every dialog opened and closed again and again through the real main window, the ways a
// user does it, with what the process holds read back after each: after a warm-up nothing
// may grow. VANTOREL_SOAK_CYCLES sets the number of cycles (the soak command runs 1000).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "ProcessFigures.h"
#include "SheetDrive.h"
#include "Lab4Drive.h"
#include "basket/BasketCalc.h"
#include "drawing/lab4.h"
#include <tlhelp32.h>

namespace {

const int kWarmUp = 2;

int CyclesWanted()
{
    const char *c = std::getenv("VANTOREL_SOAK_CYCLES");
    int n = c ? std::atoi(c) : 0;
    return n > 0 ? n : 25;
}

// ---- input as the dialog's modal loop receives it ----

// Where keys go: the focused window of this thread, or the dialog when none is focused
// (About sets no focus of its own).
HWND KeyTarget(HWND hDlg)
{
    HWND hFocus = GetFocus();
    return hFocus && (hFocus == hDlg || IsChild(hDlg, hFocus)) ? hFocus : hDlg;
}

void PostKey(HWND hDlg, UINT vk)
{
    HWND h = KeyTarget(hDlg);
    UINT uScan = MapVirtualKeyA(vk, 0);
    PostMessageA(h, WM_KEYDOWN, vk, 1 | (uScan << 16));
    PostMessageA(h, WM_KEYUP, vk, 1 | (uScan << 16) | 0xC0000000);
}

// Alt+F4: system keys with the context bit (Alt held) set.
void PostAltF4(HWND hDlg)
{
    HWND h = KeyTarget(hDlg);
    UINT uScan = MapVirtualKeyA(VK_F4, 0);
    PostMessageA(h, WM_SYSKEYDOWN, VK_F4, 1 | (uScan << 16) | 0x20000000);
    PostMessageA(h, WM_SYSKEYUP, VK_F4, 1 | (uScan << 16) | 0xE0000000);
}

int GdiOfType(DWORD dwType)
{
    int n = 0;
    for (UINT k = 1; k <= 0xFFFF; k++)
        n += GetObjectType((HGDIOBJ)(UINT_PTR)k) == dwType;
    return n;
}

std::set<DWORD> ProcessThreads()
{
    std::set<DWORD> ids;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 te;
    te.dwSize = sizeof te;
    for (BOOL b = Thread32First(hSnap, &te); b; b = Thread32Next(hSnap, &te))
        if (te.th32OwnerProcessID == GetCurrentProcessId())
            ids.insert(te.th32ThreadID);
    CloseHandle(hSnap);
    return ids;
}

// A click on toolbar button k where the user's mouse goes down and up.
void ToolbarClick(HWND hToolBar, int k)
{
    RECT r;
    SendMessageA(hToolBar, TB_GETITEMRECT, k, (LPARAM)&r);
    LPARAM lAt = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(hToolBar, WM_LBUTTONDOWN, MK_LBUTTON, lAt);
    SendMessageA(hToolBar, WM_LBUTTONUP, 0, lAt);
}

bool MetaChecked(HWND hDlg, int nPos)
{
    return GetMenuState(GetSubMenu(GetMenu(hDlg), POS_META_MENU), nPos, MF_BYPOSITION) == MF_CHECKED;
}

class Cycles : public MainWindowTest {
public:
    AfterQueue *after = nullptr;
    int nCycle = 0;
    void SetUp() override
    {
        MainWindowTest::SetUp();
        after = new AfterQueue;
    }
    void TearDown() override
    {
        delete after;
        MainWindowTest::TearDown();
    }

    // A dialog of the main window's command, driven by drive; fails the test if none came or
    // it did not end.
    void Dialog(int nCommand, const std::function<void(HWND)> &drive)
    {
        EXPECT_TRUE(RunModal([&] { SendMessageA(hWnd, WM_COMMAND, nCommand, 0); }, drive, 20000))
            << "command " << nCommand << ", cycle " << nCycle;
    }

    void AboutByButton()
    {
        Dialog(CM_ABOUT, [&](HWND hDlg) { SendDlgItemMessageA(hDlg, IDC_ABOUT_LUCK, BM_CLICK, 0, 0); });
    }

    // Esc is the dialog's cancel command, which it ignores: the user closes it with Alt+F4.
    void AboutByEscThenAltF4()
    {
        bool bOpenAfterEsc = false;
        Dialog(CM_ABOUT, [&](HWND hDlg) {
            PostKey(hDlg, VK_ESCAPE);
            after->Post([&, hDlg] {
                bOpenAfterEsc = IsWindowVisible(hDlg) != 0;
                PostAltF4(hDlg);
            });
        });
        EXPECT_TRUE(bOpenAfterEsc) << "Esc closed About, cycle " << nCycle;
    }

    // Next, Next, Cancel and its box.
    void Wizard()
    {
        std::vector<MessageBoxSeen> boxes;
        Dialog(CM_SCREENSHEET, [&](HWND hSheet) {
            for (int nPage = 1; nPage <= 2; nPage++) {
                ASSERT_TRUE(WaitButtons(hSheet, wbPages[nPage - 1])) << ButtonsOf(hSheet);
                SendDlgItemMessageA(hSheet, IDC_SHEET_NEXT, BM_CLICK, 0, 0);
                ASSERT_EQ(CurrentPageIndex(hSheet), nPage);
            }
            ASSERT_TRUE(WaitButtons(hSheet, wbPage3)) << ButtonsOf(hSheet);
            boxes = CollectMessageBoxes([&] { SendDlgItemMessageA(hSheet, IDCANCEL, BM_CLICK, 0, 0); }, 0);
        });
        ASSERT_EQ(boxes.size(), 1u) << "cycle " << nCycle;
        EXPECT_EQ(boxes[0].text, cNeverBox);
    }

    // Ticking with the circle chosen, then recording, then playing; closed by Alt+F4 or
    // "Завершить" in turn.
    void Drawing()
    {
        Dialog(CM_LAB4, [&](HWND hDlg) {
            HWND hToolBar = GetDlgItem(hDlg, IDC_LAB4_TOOLBAR);
            ASSERT_TRUE(hToolBar);
            int nRegions = GdiOfType(OBJ_REGION);
            ToolbarClick(hToolBar, 0);
            // the region, and the copy the screen surface clips with
            EXPECT_GE(GdiOfType(OBJ_REGION), nRegions + 1) << "no circle region, cycle " << nCycle;
            auto Due = [&](const std::function<bool()> &cond, const char *cWhat) {
                PumpUntilDue(cond, 20000, cWhat + (", cycle " + std::to_string(nCycle)));
            };
            unsigned long long qwFrom = qwRandom;
            Due([&] { return TicksSince(qwFrom) >= 2; }, "two ticks");
            PostMessageA(hDlg, WM_COMMAND, CM_META_RECORD, 0);
            Due([&] { return MetaChecked(hDlg, POS_META_RECORD); }, "\"Запись\" checked");
            qwFrom = qwRandom;
            Due([&] { return TicksSince(qwFrom) >= 2; }, "two ticks while recording");
            PostMessageA(hDlg, WM_COMMAND, CM_META_PLAY, 0);
            Due([&] { return MetaChecked(hDlg, POS_META_PLAY); }, "\"Проиграть\" checked");
            if (nCycle % 2)
                PostAltF4(hDlg);
            else
                PostMessageA(hDlg, WM_COMMAND, CM_LAB4_END, 0);
        });
    }

    // "Старт" and the handles of the threads it started, once the first pass has shown; the
    // handles keep each thread's id its own while a test waits for its end.
    std::vector<HANDLE> hEnding;
    std::vector<HANDLE> BasketStart(HWND hDlg)
    {
        std::set<DWORD> before = ProcessThreads();
        std::string cTotal = WindowText(GetDlgItem(hDlg, IDC_BASKET_NUM0));
        SendDlgItemMessageA(hDlg, IDC_BASKET_START, BM_CLICK, 0, 0);
        std::vector<HANDLE> hStarted;
        for (DWORD id : ProcessThreads())
            if (!before.count(id))
                if (HANDLE h = OpenThread(SYNCHRONIZE, FALSE, id))
                    hStarted.push_back(h);
        EXPECT_TRUE(PumpUntil([&] { return WindowText(GetDlgItem(hDlg, IDC_BASKET_NUM0)) != cTotal; }, 20000))
            << "no pass in 20 s after Старт, cycle " << nCycle;
        return hStarted;
    }
    // Pumps until every thread has ended, as they may wait for this thread to carry out their
    // writes; lets the handles go.
    bool BasketEnded(std::vector<HANDLE> &hThreads)
    {
        bool bEnded = PumpUntil(
            [&] {
                return std::all_of(hThreads.begin(), hThreads.end(),
                                   [](HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; });
            },
            20000);
        for (HANDLE h : hThreads)
            CloseHandle(h);
        hThreads.clear();
        return bEnded;
    }

    // "Старт", and the close box while the threads run; then the threads end and the library
    // goes by themselves.
    void Basket()
    {
        auto Threads = ProcessThreads;
        std::set<DWORD> before = Threads();
        Dialog(CM_LAB5, [&](HWND hDlg) {
            SendDlgItemMessageA(hDlg, IDC_BASKET_START, BM_CLICK, 0, 0);
            EXPECT_TRUE(PumpUntil([&] { return WindowText(GetDlgItem(hDlg, IDC_BASKET_NUM0)) != "0"; }, 20000))
                << "no pass after Старт, cycle " << nCycle;
            EXPECT_GE(Threads().size(), before.size() + 5) << "the threads are not running";
            PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        });
        EXPECT_TRUE(PumpUntil([&] { return Threads() == before && !GetModuleHandleA("Quorrel.dll"); }, 20000))
            << Threads().size() << " threads, " << before.size() << " before; library "
            << (GetModuleHandleA("Quorrel.dll") ? "still loaded" : "released") << ", cycle " << nCycle;
    }
};

// The basket's threads started and stopped again and again in one opening, and the opening
// ended by "Конец" and opened again: the close box, which would tidy up what the rounds left,
// never comes. After each round the threads have ended, and what the process holds then is the
// same round after round, opening after opening. VANTOREL_SOAK_CYCLES sets the rounds.
TEST_F(Cycles, BasketStartedStoppedAndEndedGrowsNothing)
{
    const int nRounds = 4;
    const char *c = std::getenv("VANTOREL_SOAK_CYCLES");
    // a quarter of the soak's cycles: as many rounds as it has cycles
    const int nOpenings = kWarmUp + (c && std::atoi(c) > 0 ? std::max(std::atoi(c) / nRounds, 1) : 4);
    // the figures after a round and after the end of the last warm-up opening: every round
    // leaves the same behind, and so does every "Конец"
    ProcessFigures fRound, fEnd;
    std::vector<std::string> changed;
    auto Judge = [&](int nOpening, int nRound, const ProcessFigures &f) {
        bool bEnd = nRound == nRounds;
        if (nOpening <= kWarmUp) {
            (bEnd ? fEnd : fRound) = f;
            return;
        }
        for (const std::string &d : ProcessFiguresChanged(bEnd ? fEnd : fRound, f))
            changed.push_back("opening " + std::to_string(nOpening) + ", " +
                              (bEnd ? std::string("after Конец") : "round " + std::to_string(nRound + 1)) + ": " + d);
    };
    for (nCycle = 1; nCycle <= nOpenings && changed.empty() && !HasFailure(); nCycle++) {
        Dialog(CM_LAB5, [&](HWND hDlg) {
            for (int nRound = 0; nRound < nRounds; nRound++) {
                std::vector<HANDLE> hStarted = BasketStart(hDlg);
                EXPECT_EQ(hStarted.size(), 5u) << "threads of Старт, opening " << nCycle;
                SendDlgItemMessageA(hDlg, IDC_BASKET_STOP, BM_CLICK, 0, 0);
                bool bEnded = BasketEnded(hStarted);
                EXPECT_TRUE(bEnded) << "threads still running 20 s after Стоп, opening " << nCycle;
                if (!bEnded || HasFailure())
                    break;
                Judge(nCycle, nRound, ProcessFiguresTake());
            }
            // the last round's threads start again, and "Конец" stops them as it closes
            hEnding = BasketStart(hDlg);
            SendDlgItemMessageA(hDlg, IDC_BASKET_END, BM_CLICK, 0, 0);
        });
        bool bEnded = BasketEnded(hEnding);
        EXPECT_TRUE(bEnded) << "threads still running 20 s after Конец, opening " << nCycle;
        if (bEnded)
            Judge(nCycle, nRounds, ProcessFiguresTake());
    }
    EXPECT_TRUE(changed.empty()) << "changed since the warm-up:" << testing::PrintToString(changed);
    // the close box at last lets the library go, however many openings "Конец" ended
    Dialog(CM_LAB5, [&](HWND hDlg) { PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_TRUE(PumpUntil([] { return !GetModuleHandleA("Quorrel.dll"); }, 20000))
        << "the library still loaded 20 s after the close box";
}

TEST_F(Cycles, DialogsOpenedAndClosedAgainAndAgainGrowNothing)
{
    const struct Part {
        const char *cName;
        void (Cycles::*pRun)();
    } parts[] = {{"About, its button", &Cycles::AboutByButton},
                 {"About, Esc then Alt+F4", &Cycles::AboutByEscThenAltF4},
                 {"wizard", &Cycles::Wizard},
                 {"drawing", &Cycles::Drawing},
                 {"basket", &Cycles::Basket}};
    const int nCycles = CyclesWanted();
    ProcessFigures fStart, fLast = ProcessFiguresTake(), fWarm, fMid;
    fStart = fLast;
    DWORD dwStart = GetTickCount();
    // after the warm-up: what each part changed first, and the first cycle that ended changed
    std::map<std::string, std::vector<std::string>> changedBy;
    int nChangedCycle = -1;
    // the heaps' blocks in use at the end of each cycle, in room taken before the first
    std::vector<SIZE_T> heapAt;
    heapAt.reserve(kWarmUp + nCycles);
    for (nCycle = 1; nCycle <= kWarmUp + nCycles; nCycle++) {
        for (const Part &part : parts) {
            (this->*part.pRun)();
            // a part that failed once fails on every cycle, each after its deadlines
            if (HasFailure()) {
                ADD_FAILURE() << "stopped at cycle " << nCycle << ", \"" << part.cName << "\"";
                return;
            }
            ProcessFigures f = ProcessFiguresTake();
            std::vector<std::string> changed = ProcessFiguresChanged(fLast, f);
            if (nCycle > kWarmUp && !changed.empty() && !changedBy.count(part.cName))
                changedBy[part.cName] = changed;
            fLast = f;
        }
        heapAt.push_back(fLast.nHeapInUse);
        if (nCycle == kWarmUp + nCycles / 2)
            fMid = fLast;
        if (nCycle == kWarmUp) {
            fWarm = fLast;
            dwStart = GetTickCount();
        } else if (nCycle > kWarmUp && nChangedCycle < 0 && !ProcessFiguresChanged(fWarm, fLast).empty()) {
            nChangedCycle = nCycle - kWarmUp;
        }
        if (nCycle > kWarmUp && (nCycle - kWarmUp) % 100 == 0)
            std::printf("cycles: %d done, resident memory %lu KiB, private %lu KiB\n", nCycle - kWarmUp,
                        (unsigned long)(fLast.nResident / 1024), (unsigned long)(fLast.nPrivate / 1024));
    }
    double dSeconds = (GetTickCount() - dwStart) / 1000.0;
    auto PerCycle = [](SIZE_T nFrom, SIZE_T nTo, int n) { return ((double)nTo - (double)nFrom) / 1024.0 / n; };
    // the heap settles over the first openings: what counts is the second half
    int nSecondHalf = nCycles - nCycles / 2;
    double dPerCycle = PerCycle(fMid.nResident, fLast.nResident, nSecondHalf);
    // from the cycle after the half-way copy of the figures, the test's own last allocation
    size_t nFrom = kWarmUp + nCycles / 2;
    long nHeapGrowth = nFrom < heapAt.size() ? (long)heapAt.back() - (long)heapAt[nFrom] : 0;
    int nHeapCycles = nFrom < heapAt.size() ? (int)(heapAt.size() - 1 - nFrom) : 0;
    std::printf("cycles: %d after %d of warm-up, %.0f s\n%s", nCycles, kWarmUp, dSeconds,
                ProcessFiguresTable(
                    {{"at the start", fStart}, {"after warm-up", fWarm}, {"half-way", fMid}, {"at the end", fLast}})
                    .c_str());
    std::printf("cycles: resident memory %+.1f KiB a cycle, private %+.1f KiB a cycle; in the second half "
                "%+.1f and %+.1f\n",
                PerCycle(fWarm.nResident, fLast.nResident, nCycles), PerCycle(fWarm.nPrivate, fLast.nPrivate, nCycles),
                dPerCycle, PerCycle(fMid.nPrivate, fLast.nPrivate, nSecondHalf));
    std::printf("cycles: the heaps' blocks in use %+ld bytes over the last %d cycles\n", nHeapGrowth, nHeapCycles);

    std::vector<std::string> changed = ProcessFiguresChanged(fWarm, fLast);
    EXPECT_TRUE(changed.empty()) << "changed over " << nCycles << " cycles: " << testing::PrintToString(changed);
    EXPECT_LT(nChangedCycle, 0) << "first differed from the warm-up after cycle " << nChangedCycle;
    for (const auto &c : changedBy)
        ADD_FAILURE() << "first changed by \"" << c.first << "\": " << testing::PrintToString(c.second);
    // What lives on the heaps is exact: the same after every cycle once warm, under load too.
    EXPECT_LE(nHeapGrowth, 1024) << "the heaps hold " << nHeapGrowth << " bytes more after " << nHeapCycles
                                 << " cycles";
    // What the process holds is not: its heaps and Wine's keep settling by some hundreds of KiB
    // in all, more on a busy machine (+22.8 KiB a cycle over 13 cycles was seen), while a leak
    // of every opening grows with the count.
    double dAllowed = 16.0 + 512.0 / nSecondHalf;
    EXPECT_LT(dPerCycle, dAllowed) << "resident memory grows by " << dPerCycle << " KiB a cycle in the second half";
}

} // namespace
