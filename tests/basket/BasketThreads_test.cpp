// The five worker threads as the dialog runs them: what they show, how the semaphore
// orders their passes, their schedule, and how they end.
#include <numeric>
#include "BasketTesting.h"

namespace {

enum PassKind { PASS_PUSH, PASS_COLOR, PASS_COUNT1, PASS_COUNT2, PASS_COUNT3 };

// The controls one pass of each thread writes, in the order it writes them.
std::vector<int> PassWrites(int nKind)
{
    std::vector<int> ids;
    if (nKind == PASS_PUSH || nKind == PASS_COLOR)
        for (int q = nKind == PASS_PUSH ? 0 : 1; q < BASKET_VALUES; q++) {
            ids.push_back(IDC_BASKET_BAR0 + q);
            ids.push_back(IDC_BASKET_NUM0 + q);
        }
    else
        for (int c = 0; c < 3; c++)
            ids.push_back(CellId(nKind - PASS_COUNT1 + 1, c));
    return ids;
}

struct Pass {
    int nKind;
    size_t nFirst;      // index of its first write in the log
};

// Splits the log into whole passes, each a run of one thread's writes with nothing of
// another pass in between. Returns false at the first write that breaks a run.
bool SplitPasses(const std::vector<Write> &log, std::vector<Pass> &passes)
{
    size_t i = 0;
    while (i < log.size()) {
        int nKind = -1;
        for (int k = PASS_PUSH; k <= PASS_COUNT3; k++)
            if (PassWrites(k)[0] == log[i].nId)
                nKind = k;
        if (nKind < 0)
            return false;
        std::vector<int> ids = PassWrites(nKind);
        for (size_t j = 0; j < ids.size(); j++)
            if (i + j >= log.size() || log[i + j].nId != ids[j])
                return false;
        passes.push_back({nKind, i});
        i += ids.size();
    }
    return true;
}

// Makes CreateThread fail in this program the way it fails when the process runs out of
// room for another thread: the program's import of it is pointed here while this lives.
class CreateThreadFailure {
public:
    CreateThreadFailure()
    {
        pReal = (CreateThreadProc)GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateThread");
        pSlot = ImportSlot();
        if (pSlot)
            Patch((void *)Hook);
    }
    ~CreateThreadFailure()
    {
        if (pSlot)
            Patch((void *)pReal);
    }
    bool Hooked() const { return pSlot != nullptr; }
    // the next nSucceed calls work, every later one fails
    void FailAfter(int nSucceed) { nLeft = nSucceed; bArmed = true; }
    void Disarm() { bArmed = false; }

private:
    typedef HANDLE(WINAPI *CreateThreadProc)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                                             LPDWORD);
    static inline CreateThreadProc pReal;
    static inline volatile bool bArmed;
    static inline volatile LONG nLeft;
    void **pSlot = nullptr;

    static HANDLE WINAPI Hook(LPSECURITY_ATTRIBUTES sa, SIZE_T cb, LPTHREAD_START_ROUTINE pStart, LPVOID pParam,
                              DWORD dwFlags, LPDWORD pId)
    {
        if (bArmed && InterlockedDecrement(&nLeft) < 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return NULL;
        }
        return pReal(sa, cb, pStart, pParam, dwFlags, pId);
    }
    void Patch(void *pTo)
    {
        DWORD dwOld;
        VirtualProtect(pSlot, sizeof *pSlot, PAGE_READWRITE, &dwOld);
        *pSlot = pTo;
        VirtualProtect(pSlot, sizeof *pSlot, dwOld, &dwOld);
    }
    // the entry of CreateThread in this program's import table, by name
    static void **ImportSlot()
    {
        BYTE *pBase = (BYTE *)GetModuleHandleA(NULL);
        IMAGE_NT_HEADERS *pNt = (IMAGE_NT_HEADERS *)(pBase + ((IMAGE_DOS_HEADER *)pBase)->e_lfanew);
        IMAGE_DATA_DIRECTORY dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (IMAGE_IMPORT_DESCRIPTOR *d = (IMAGE_IMPORT_DESCRIPTOR *)(pBase + dir.VirtualAddress); d->Name; d++) {
            if (_stricmp((char *)(pBase + d->Name), "kernel32.dll") || !d->OriginalFirstThunk)
                continue;
            IMAGE_THUNK_DATA *pNames = (IMAGE_THUNK_DATA *)(pBase + d->OriginalFirstThunk);
            void **pSlots = (void **)(pBase + d->FirstThunk);
            for (int k = 0; pNames[k].u1.AddressOfData; k++)
                if (!IMAGE_SNAP_BY_ORDINAL(pNames[k].u1.Ordinal) &&
                    !strcmp((char *)((IMAGE_IMPORT_BY_NAME *)(pBase + pNames[k].u1.AddressOfData))->Name,
                            "CreateThread"))
                    return &pSlots[k];
        }
        return nullptr;
    }
};

class Threads : public BasketDialog {
protected:
    void SetSynch(HWND hDlg, bool bOn)
    {
        trysynch = 0;
        if (bOn)
            SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_CLICK, 0, 0);
        ASSERT_EQ(trysynch, bOn ? 1 : 0);
    }
};

TEST_F(Threads, SynchronisedPassesShowOneRealBasketState)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, true);
        SetPeriods(hDlg, 1);
        WriteLog log;
        log.Attach(hDlg);
        bool bInPush = false;
        int nPushChecked = 0, nRowChecked[BASKET_COUNTERS + 1] = {};
        // While a synchronised pass writes, its thread holds the semaphore: no other pass
        // can change the basket, so what it shows must be the basket as it is now.
        log.onWrite = [&](const Write &w) {
            if (w.nId == IDC_BASKET_BAR0)
                bInPush = true;
            if (w.nId == IDC_BASKET_NUM3 && bInPush) {
                bInPush = false;
                std::vector<int> c = BasketCounts();
                int nTotal = ItemNumber(hDlg, IDC_BASKET_NUM0);
                int nW = ItemNumber(hDlg, IDC_BASKET_NUM1), nR = ItemNumber(hDlg, IDC_BASKET_NUM2),
                    nB = ItemNumber(hDlg, IDC_BASKET_NUM3);
                EXPECT_EQ(nW + nR + nB, nTotal) << "right after a push the colours add up to the balls";
                EXPECT_EQ(nTotal, Occupied());
                EXPECT_EQ(std::vector<int>({nW, nR, nB}), c);
                for (int q = 0; q < BASKET_VALUES; q++)
                    EXPECT_EQ(SendMessageA(hProgress[q], PBM_GETPOS, 0, 0), ItemNumber(hDlg, IDC_BASKET_NUM0 + q));
                nPushChecked++;
            }
            for (int t = 1; t <= BASKET_COUNTERS; t++)
                if (w.nId == CellId(t, 2)) {
                    EXPECT_EQ(std::vector<int>({ItemNumber(hDlg, CellId(t, 0)), ItemNumber(hDlg, CellId(t, 1)),
                                                ItemNumber(hDlg, CellId(t, 2))}),
                              BasketCounts())
                        << "row " << t;
                    nRowChecked[t]++;
                }
        };
        std::set<DWORD> threads = Start(hDlg);
        EXPECT_EQ(threads.size(), 5u);
        EXPECT_TRUE(PumpUntil([&] {
            return nPushChecked >= 8 && nRowChecked[1] >= 8 && nRowChecked[2] >= 8 && nRowChecked[3] >= 8;
        }, 15000)) << nPushChecked << " pushes checked";
        StopAndWait(hDlg, threads);
        log.onWrite = nullptr;
        std::vector<Pass> passes;
        EXPECT_TRUE(SplitPasses(log.writes, passes)) << "synchronised passes never overlap";
        ClickButton(hDlg, IDC_BASKET_END);
    }));
    trysynch = 0;
}

// The dialog's thread stalls while all five threads begin their first pass: free passes
// then wait together for it to carry out their writes and so interleave; synchronised
// passes wait for the semaphore instead, and only one is in its pass at a time.
TEST_F(Threads, FreePassesOverlapSynchronisedOnesDoNot)
{
    for (bool bSynch : {false, true}) {
        SCOPED_TRACE(bSynch ? "synchronised" : "free");
        EXPECT_TRUE(Open([&](HWND hDlg) {
            SetSynch(hDlg, bSynch);
            WriteLog log;
            log.Attach(hDlg);
            std::set<DWORD> threads = Start(hDlg);
            Sleep(300);
            // the period is 10: nothing but the first passes within a second
            PumpFor(400);
            StopAndWait(hDlg, threads);
            std::vector<Pass> passes;
            bool bWhole = SplitPasses(log.writes, passes);
            if (bSynch) {
                EXPECT_TRUE(bWhole);
                EXPECT_EQ(passes.size(), 5u);
            } else {
                EXPECT_FALSE(bWhole) << "free passes ran one after the other";
                EXPECT_EQ(log.writes.size(), 8u + 6u + 3 * 3u) << "one whole pass of each thread";
            }
            ClickButton(hDlg, IDC_BASKET_END);
        }));
    }
    trysynch = 0;
}

TEST_F(Threads, FullBasketWarningHoldsEverySynchronisedThread)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, true);
        SetPeriods(hDlg, 1);
        FillBasket(BASKET_SLOTS);
        WriteLog log;
        log.Attach(hDlg);
        bool bInPush = false, bAfterBox = false, bEmptied = false;
        log.onWrite = [&](const Write &w) {
            if (w.nId == IDC_BASKET_BAR0)
                bInPush = true;
            if (w.nId == IDC_BASKET_NUM3 && bInPush && bAfterBox && !bEmptied) {
                bEmptied = true;
                EXPECT_EQ(Occupied(), 0);
                for (int q = 0; q < BASKET_VALUES; q++) {
                    EXPECT_EQ(ItemText(hDlg, IDC_BASKET_NUM0 + q), "0") << q;
                    EXPECT_EQ(SendMessageA(hProgress[q], PBM_GETPOS, 0, 0), 0) << q;
                }
            }
            if (w.nId == IDC_BASKET_NUM3)
                bInPush = false;
        };
        std::set<DWORD> threads = Start(hDlg);
        ASSERT_TRUE(PumpUntil([] { return WarningBox() != NULL; }, 10000)) << "no warning box";
        HWND hBox = WarningBox();
        MessageBoxSeen box = ReadMessageBox(hBox);
        EXPECT_EQ(box.text, kWarningText);
        EXPECT_EQ(box.hOwner, hDlg);
        EXPECT_EQ(box.buttons.size(), 1u);

        size_t nWrites = log.writes.size();
        PumpFor(1000);
        EXPECT_EQ(log.writes.size(), nWrites) << "a thread passed while the warning held the semaphore";
        EXPECT_EQ(Occupied(), BASKET_SLOTS) << "the basket stays full while the box is up";

        bAfterBox = true;
        CloseMessageBox(hBox);
        EXPECT_TRUE(PumpUntil([&] { return bEmptied; })) << "the pushing thread did not show the empty basket";
        // and every other thread passes again
        EXPECT_TRUE(PumpUntil([&] {
            size_t nAfter[BASKET_COUNTERS + 1] = {};
            for (size_t i = nWrites; i < log.writes.size(); i++)
                for (int t = 1; t <= BASKET_COUNTERS; t++)
                    nAfter[t] += log.writes[i].nId == CellId(t, 0);
            return nAfter[1] > 0 && nAfter[2] > 0 && nAfter[3] > 0;
        }, 5000));
        StopAndWait(hDlg, threads);
        ClickButton(hDlg, IDC_BASKET_END);
    }));
    trysynch = 0;
}

TEST_F(Threads, StopEndsEveryThreadAfterItsPassAndTheNumbersStay)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        SetPeriods(hDlg, 1);
        WriteLog log;
        log.Attach(hDlg);
        tryexit = 1;
        std::set<DWORD> threads = Start(hDlg);
        EXPECT_EQ(tryexit, 0);
        EXPECT_EQ(threads.size(), 5u);
        EXPECT_TRUE(PumpUntil([&] { return log.Of(CellId(3, 2)).size() >= 3 && log.Of(IDC_BASKET_NUM0).size() >= 3; }));
        ClickButton(hDlg, IDC_BASKET_STOP);
        EXPECT_EQ(tryexit, 1);
        EXPECT_TRUE(PumpUntilEnded(threads, 3000));
        for (DWORD id : threads) {
            HANDLE h = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
            DWORD dwCode = 99;
            if (h) {
                GetExitCodeThread(h, &dwCode);
                CloseHandle(h);
                EXPECT_EQ(dwCode, 0u);
            }
        }
        // every pass that began ran to its end
        for (int t = 1; t <= BASKET_COUNTERS; t++)
            EXPECT_EQ(log.Of(CellId(t, 0)).size(), log.Of(CellId(t, 2)).size()) << "row " << t;
        size_t nPushBars = std::count_if(log.writes.begin(), log.writes.end(),
                                         [](const Write &w) { return w.nId == IDC_BASKET_BAR0; });
        EXPECT_EQ(nPushBars, log.Of(IDC_BASKET_NUM0).size());
        std::vector<std::string> shown;
        for (HWND h : ChildWindows(hDlg))
            shown.push_back(WindowText(h));
        size_t nWrites = log.writes.size();
        PumpFor(400);
        EXPECT_EQ(log.writes.size(), nWrites);
        std::vector<std::string> later;
        for (HWND h : ChildWindows(hDlg))
            later.push_back(WindowText(h));
        EXPECT_EQ(later, shown) << "the numbers stay as last written";
        EXPECT_NE(ItemText(hDlg, IDC_BASKET_NUM0), "0");
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

TEST_F(Threads, StopReachesAThreadWaitingOutALongPeriod)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        SetPeriods(hDlg, PERIOD_MAX);
        WriteLog log;
        log.Attach(hDlg);
        std::set<DWORD> threads = Start(hDlg);
        EXPECT_TRUE(PumpUntil([&] { return log.writes.size() == 8u + 6u + 3 * 3u; }, 2000)) << "first passes at once";
        PumpFor(200);
        DWORD dwStop = GetTickCount();
        ClickButton(hDlg, IDC_BASKET_STOP);
        EXPECT_TRUE(PumpUntilEnded(threads, 2000));
        EXPECT_LT(GetTickCount() - dwStop, 1000u) << "a thread waited out its ten seconds before it saw the stop";
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

TEST_F(Threads, StartTwiceRunsTwoSets)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        WriteLog log;
        log.Attach(hDlg);
        std::set<DWORD> first = Start(hDlg);
        std::set<DWORD> second = Start(hDlg);
        EXPECT_EQ(first.size(), 5u);
        EXPECT_EQ(second.size(), 5u);
        std::set<DWORD> all = first;
        all.insert(second.begin(), second.end());
        EXPECT_EQ(all.size(), 10u);
        // the period is 10: each set's first pass, nothing more within the second
        PumpFor(600);
        EXPECT_EQ(ThreadsRunning(all), 10);
        for (int t = 1; t <= BASKET_COUNTERS; t++)
            EXPECT_EQ(log.Of(CellId(t, 0)).size(), 2u) << "row " << t;
        EXPECT_EQ(log.Of(IDC_BASKET_NUM0).size(), 2u);
        StopAndWait(hDlg, all);
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

// Between passes a thread waits: neither early nor late, and without using the processor.
TEST_F(Threads, PassScheduleAtPeriodsOneAndTen)
{
    struct Case { int nPeriod; size_t nPasses; } cases[] = {{1, 10}, {10, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.nPeriod);
        const DWORD dwPeriodMs = c.nPeriod * PERIOD_UNIT_MS;
        EXPECT_TRUE(Open([&](HWND hDlg) {
            SetSynch(hDlg, false);
            SetPeriods(hDlg, c.nPeriod);
            WriteLog log;
            log.Attach(hDlg);
            DWORD dwClick = GetTickCount();
            std::set<DWORD> threads = Start(hDlg);
            // after the first passes, the threads' processor time over a second of waiting
            ASSERT_TRUE(PumpUntil([&] { return log.Of(CellId(3, 2)).size() >= 1; }, 2000));
            ULONGLONG nCpuBefore = 0, nCpuAfter = 0;
            auto ThreadsCpu = [&] {
                ULONGLONG n = 0;
                for (DWORD id : threads) {
                    HANDLE h = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
                    FILETIME ftC, ftE, ftK, ftU;
                    if (h && GetThreadTimes(h, &ftC, &ftE, &ftK, &ftU))
                        n += ((ULONGLONG)ftK.dwHighDateTime << 32 | ftK.dwLowDateTime) +
                             ((ULONGLONG)ftU.dwHighDateTime << 32 | ftU.dwLowDateTime);
                    if (h)
                        CloseHandle(h);
                }
                return n;
            };
            nCpuBefore = ThreadsCpu();
            DWORD dwCpuStart = GetTickCount();
            EXPECT_TRUE(PumpUntil([&] {
                for (int t = 1; t <= BASKET_COUNTERS; t++)
                    if (log.Of(CellId(t, 2)).size() < c.nPasses)
                        return false;
                return true;
            }, 20000));
            nCpuAfter = ThreadsCpu();
            DWORD dwWall = GetTickCount() - dwCpuStart;
            StopAndWait(hDlg, threads);
            // processor time in 100 ns units; a spinning thread would take about the wall time
            EXPECT_LT((nCpuAfter - nCpuBefore) / 10000, 50u + dwWall / 20)
                << "five threads used " << (nCpuAfter - nCpuBefore) / 10000 << " ms of processor in " << dwWall << " ms";

            for (int t = 1; t <= BASKET_COUNTERS; t++) {
                SCOPED_TRACE(testing::Message() << "row " << t);
                std::vector<Write> starts = log.Of(CellId(t, 0)), ends = log.Of(CellId(t, 2));
                ASSERT_GE(starts.size(), c.nPasses);
                EXPECT_LT(starts[0].dwTick - dwClick, 300u) << "the first pass comes at once";
                std::vector<DWORD> gaps;
                for (size_t k = 1; k < c.nPasses; k++)
                    gaps.push_back(starts[k].dwTick - ends[k - 1].dwTick);
                // measured from the end of one pass to the start of the next
                for (DWORD g : gaps) {
                    EXPECT_GT(g, dwPeriodMs) << "a pass came before its period was over";
                    EXPECT_LT(g, dwPeriodMs + 250) << "a pass came late";
                }
                std::sort(gaps.begin(), gaps.end());
                EXPECT_LT(gaps[gaps.size() / 2], dwPeriodMs + 40) << "median gap";
            }
            ClickButton(hDlg, IDC_BASKET_END);
        }));
    }
}

// Each thread takes the period of its own field, read when "Старт" is pressed.
TEST_F(Threads, EachThreadPassesAtThePeriodOfItsOwnField)
{
    const int nPeriods[BASKET_THREADS] = {2, 3, 1, 4, 6};
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        for (int k = 0; k < BASKET_THREADS; k++)
            SendDlgItemMessageA(hDlg, IDC_BASKET_SPIN0 + k, UDM_SETPOS, 0, MAKELONG(nPeriods[k], 0));
        CallLog calls;
        calls.Attach();
        std::set<DWORD> threads = Start(hDlg);
        // five passes of the slowest thread: about 2.5 s
        EXPECT_TRUE(PumpUntil([&] { return calls.Passes(4).size() >= 5; }, 10000));
        StopAndWait(hDlg, threads);
        for (int k = 0; k < BASKET_THREADS; k++) {
            SCOPED_TRACE(testing::Message() << "thread " << k << ", period " << nPeriods[k]);
            std::vector<DWORD> gaps = Gaps(calls.Passes(k));
            ASSERT_GE(gaps.size(), 3u);
            DWORD dwPeriodMs = nPeriods[k] * PERIOD_UNIT_MS;
            EXPECT_GE(Median(gaps), dwPeriodMs) << "passes come faster than the thread's period";
            EXPECT_LT(Median(gaps), dwPeriodMs + 60) << "passes come slower than the thread's period";
        }
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

TEST_F(Threads, PeriodChangedWhileTheyRunCountsFromTheNextStart)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        SetPeriods(hDlg, 2);
        CallLog calls;
        calls.Attach();
        std::set<DWORD> first = Start(hDlg);
        ASSERT_TRUE(PumpUntil([&] { return calls.Passes(2).size() >= 2; }, 5000));
        SetPeriods(hDlg, 5);
        size_t nSeen = calls.Passes(2).size();
        ASSERT_TRUE(PumpUntil([&] { return calls.Passes(2).size() >= nSeen + 4; }, 5000));
        StopAndWait(hDlg, first);
        std::vector<DWORD> passes = calls.Passes(2);
        EXPECT_LT(Median(Gaps(std::vector<DWORD>(passes.begin() + nSeen, passes.end()))), 200u + 60)
            << "the running threads took the new period";

        std::set<DWORD> second = Start(hDlg);
        ASSERT_TRUE(PumpUntil([&] { return calls.Passes(2, &second).size() >= 3; }, 5000));
        StopAndWait(hDlg, second);
        EXPECT_GE(Median(Gaps(calls.Passes(2, &second))), 500u) << "the next start kept the old period";
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

// A start that cannot make all five threads runs none of them, and says so; what runs from
// an earlier start goes on.
TEST_F(Threads, StartThatCannotMakeAThreadReportsAndLeavesNoWorker)
{
    CreateThreadFailure failure;
    ASSERT_TRUE(failure.Hooked()) << "CreateThread not found among the imports";
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        SetPeriods(hDlg, 1);
        CallLog calls;
        calls.Attach();
        std::set<DWORD> running = Start(hDlg);
        ASSERT_EQ(running.size(), 5u);
        for (int nMade : {0, 2, 4}) {
            SCOPED_TRACE(testing::Message() << nMade << " threads made before the failure");
            size_t nCalls = calls.Calls().size();
            std::set<DWORD> before = ProcessThreads();
            failure.FailAfter(nMade);
            std::vector<MessageBoxSeen> boxes =
                CollectMessageBoxes([&] { ClickButton(hDlg, IDC_BASKET_START); }, 300, 5000);
            failure.Disarm();
            EXPECT_EQ(boxes.size(), 1u) << "the failed start was not reported";
            for (const MessageBoxSeen &box : boxes) {
                EXPECT_EQ(box.caption, BASKET_CAPTION);
                EXPECT_EQ(box.hOwner, hDlg);
                EXPECT_EQ(box.hIcon, SystemIcon(IDI_ERROR));
                EXPECT_NE(box.text.find("Потоки не запущены"), std::string::npos) << box.text;
            }
            EXPECT_TRUE(PumpUntil([&] { return NewThreads(before).empty(); }, 2000))
                << NewThreads(before).size() << " threads of the failed start are left";
            std::set<DWORD> callers;
            for (size_t k = nCalls; k < calls.Calls().size(); k++)
                callers.insert(calls.Calls()[k].dwThread);
            for (DWORD id : callers)
                EXPECT_TRUE(running.count(id)) << "a thread of the failed start made a pass";
            EXPECT_EQ(tryexit, 0);
            EXPECT_EQ(ThreadsRunning(running), 5) << "the earlier start stopped";
        }
        // and the next start that can make its threads runs them
        std::set<DWORD> next = Start(hDlg);
        EXPECT_EQ(next.size(), 5u);
        running.insert(next.begin(), next.end());
        StopAndWait(hDlg, running);
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

// Each thread reserves room for its stack in the process's 2 GB: at the default 2 MB the
// threads of some hundred starts would fill it. Wine reserves at least 1 MB a thread.
TEST_F(Threads, WorkersReserveASmallStack)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        CallLog calls;
        calls.Attach();
        std::set<DWORD> threads = Start(hDlg);
        EXPECT_TRUE(PumpUntil([&] { return calls.Calls().size() >= 7; }, 3000));
        StopAndWait(hDlg, threads);
        std::set<int> workers;
        for (const LibraryCall &c : calls.Calls()) {
            workers.insert(c.nWorker);
            EXPECT_LE(c.cbStack, 1024u * 1024) << "thread " << c.nWorker << " reserved " << c.cbStack / 1024 << " KB";
        }
        EXPECT_EQ(workers.size(), 5u);
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

TEST_F(Threads, CheckBoxClickedDuringPassesLeavesTheSemaphoreFree)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        SetPeriods(hDlg, 1);
        std::set<DWORD> threads = Start(hDlg);
        HWND hCheck = GetDlgItem(hDlg, IDC_BASKET_SYNCH);
        for (int k = 0; k < 31; k++) {
            SendMessageA(hCheck, BM_CLICK, 0, 0);
            PumpFor(17 + 13 * (k % 5));
        }
        EXPECT_EQ(trysynch, 1);
        StopAndWait(hDlg, threads);
        // every pass released exactly what it took: the semaphore is free, count 1
        ASSERT_EQ(WaitForSingleObject(sBasket, 0), WAIT_OBJECT_0) << "a pass kept the semaphore";
        LONG nPrevious = -1;
        EXPECT_TRUE(ReleaseSemaphore(sBasket, 1, &nPrevious));
        EXPECT_EQ(nPrevious, 0);
        ClickButton(hDlg, IDC_BASKET_END);
    }));
    trysynch = 0;
}

} // namespace
