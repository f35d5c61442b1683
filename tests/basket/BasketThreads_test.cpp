// The five worker threads as the dialog runs them: what they show, how the semaphore
// orders their passes, their schedule, and how they end.
#include <cstdio>
#include <numeric>
#include "KernelCalls.h"

namespace {

// Whether the passes ran one at a time: on the one line of library calls and writes, each
// pass makes its operation and its count and writes only into its own controls before the
// next pass begins.
bool PassesOneAtATime(const std::vector<LibraryCall> &calls, const std::vector<Write> &writes)
{
    struct Event {
        LONG nSeq;
        const LibraryCall *pCall;
        const Write *pWrite;
    };
    std::vector<Event> line;
    for (const LibraryCall &c : calls)
        line.push_back({c.nSeq, &c, nullptr});
    for (const Write &w : writes)
        line.push_back({w.nSeq, nullptr, &w});
    std::sort(line.begin(), line.end(), [](const Event &a, const Event &b) { return a.nSeq < b.nSeq; });
    int nWorker = -1;
    DWORD dwThread = 0;
    bool bCounted = true;
    for (const Event &e : line) {
        if (e.pCall) {
            if (PassStart(*e.pCall)) {
                if (!bCounted)
                    return false;
                nWorker = e.pCall->nWorker;
                dwThread = e.pCall->dwThread;
                bCounted = false;
            } else if (e.pCall->dwThread != dwThread) {
                return false;
            }
            if (e.pCall->cOp == 'C')
                bCounted = true;
        } else {
            std::vector<int> own = WorkerControls(nWorker);
            if (!bCounted || std::find(own.begin(), own.end(), e.pWrite->nId) == own.end())
                return false;
        }
    }
    return true;
}

// The values a pass shows, by control: the number of balls from the push, the colours from
// the count.
std::vector<std::pair<int, int>> PassValues(const LibraryCall &op, const LibraryCall &count)
{
    int nA[BASKET_VALUES] = {op.cOp == 'P' ? op.nResult : 0, count.nResult % 100, count.nResult % 10000 / 100,
                             count.nResult / 10000};
    std::vector<std::pair<int, int>> values;
    std::vector<int> ids = WorkerControls(count.nWorker);
    if (count.nWorker == WORKER_PUSH || count.nWorker == WORKER_COLOR)
        for (size_t k = 0; k < ids.size(); k++)
            values.push_back({ids[k], nA[(count.nWorker == WORKER_PUSH ? 0 : 1) + k / 2]});
    else
        for (size_t k = 0; k < ids.size(); k++)
            values.push_back({ids[k], nA[1 + k]});
    return values;
}

bool IsBar(int nId)
{
    return nId >= IDC_BASKET_BAR0 && nId < IDC_BASKET_BAR0 + BASKET_VALUES;
}

// What the controls for which keep() holds must have been sent if every value a pass computed
// reaches its control unless the control shows it already: the passes in the order of their
// counts, each with the push that began it, and nothing noted at the opening.
std::map<int, std::vector<int>> ExpectedSends(std::vector<LibraryCall> line, const std::function<bool(int)> &keep)
{
    std::sort(line.begin(), line.end(), [](const LibraryCall &a, const LibraryCall &b) { return a.nSeq < b.nSeq; });
    std::map<int, std::vector<int>> sent;
    std::map<int, int> shown;
    std::map<DWORD, LibraryCall> lastOp;
    for (const LibraryCall &c : line) {
        if (c.cOp != 'C') {
            lastOp[c.dwThread] = c;
            continue;
        }
        for (const auto &v : PassValues(c.nWorker == WORKER_PUSH ? lastOp[c.dwThread] : c, c))
            if (keep(v.first) && (!shown.count(v.first) || shown[v.first] != v.second)) {
                sent[v.first].push_back(v.second);
                shown[v.first] = v.second;
            }
    }
    return sent;
}

// The values each of those controls was sent, in order, against what it must have been sent.
void ExpectSent(const WriteLog &log, const std::map<int, std::vector<int>> &expected)
{
    for (const auto &e : expected) {
        std::vector<int> written;
        for (const Write &w : log.Of(e.first, IsBar(e.first)))
            written.push_back(w.nValue);
        EXPECT_EQ(written, e.second) << "control " << e.first;
    }
}

// What a thread asked the platform to wait, in milliseconds, before each of these passes of it
// (element 0: before the first): the sum of its timed waits and sleeps that began after the pass
// before. Its waits for the semaphore have no limit and are not part of its period.
std::vector<DWORD> AskedToWait(const std::vector<LibraryCall> &counts, const std::vector<KernelCalls::Wait> &waits)
{
    std::vector<DWORD> asked(counts.size(), 0);
    for (const KernelCalls::Wait &w : waits) {
        if (counts.empty() || w.dwThread != counts[0].dwThread || w.dwTimeout == INFINITE)
            continue;
        size_t k = 0;
        while (k < counts.size() && counts[k].nSeq < w.nSeq)
            k++;
        if (k < counts.size())
            asked[k] += w.dwTimeout;
    }
    return asked;
}

// A tick may turn between the thread's look at the clock and its wait, and a wait may end a
// tick before the clock shows its time is up, which takes one more wait of a tick.
const DWORD kAskedOverPeriodMs = 5;

// Passes of one thread at its period: each begins more than a period after the one before
// (the period runs from the end of a pass), and in between the thread asked to wait no more
// than the period.
void ExpectPeriodKept(const std::vector<LibraryCall> &counts, const std::vector<DWORD> &asked, DWORD dwPeriodMs)
{
    DWORD dwAskedMax = 0, dwGapMin = MAXDWORD, dwGapMax = 0;
    for (size_t k = 1; k < counts.size(); k++) {
        DWORD dwGap = counts[k].dwTick - counts[k - 1].dwTick;
        EXPECT_GT(dwGap, dwPeriodMs) << "pass " << k << " came before the period was over";
        EXPECT_LE(asked[k], dwPeriodMs + kAskedOverPeriodMs)
            << "before pass " << k << " the thread asked to wait " << asked[k] << " ms, its period is " << dwPeriodMs;
        dwAskedMax = std::max(dwAskedMax, asked[k]);
        dwGapMin = std::min(dwGapMin, dwGap);
        dwGapMax = std::max(dwGapMax, dwGap);
    }
    std::printf("period %lu ms: at most %lu ms asked, passes %lu to %lu ms apart\n", (unsigned long)dwPeriodMs,
                (unsigned long)dwAskedMax, (unsigned long)dwGapMin, (unsigned long)dwGapMax);
}

class Threads : public BasketDialog {
protected:
    void SetSynch(HWND hDlg, bool bOn)
    {
        // the box shows the mode an earlier opening left
        SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_SETCHECK, BST_UNCHECKED, 0);
        trysynch = 0;
        if (bOn)
            SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_CLICK, 0, 0);
        ASSERT_EQ(trysynch, bOn ? 1 : 0);
    }
};

// What a pass of worker nWorker shows, compared with the basket as it is now.
void ExpectShownIsTheBasket(HWND hDlg, int nWorker)
{
    SCOPED_TRACE(testing::Message() << "after a pass of thread " << nWorker);
    std::vector<int> c = BasketCounts();
    if (nWorker == WORKER_PUSH || nWorker == WORKER_COLOR) {
        int nW = ItemNumber(hDlg, IDC_BASKET_NUM1), nR = ItemNumber(hDlg, IDC_BASKET_NUM2),
            nB = ItemNumber(hDlg, IDC_BASKET_NUM3);
        EXPECT_EQ(std::vector<int>({nW, nR, nB}), c);
        if (nWorker == WORKER_PUSH) {
            int nTotal = ItemNumber(hDlg, IDC_BASKET_NUM0);
            EXPECT_EQ(nW + nR + nB, nTotal) << "right after a push the colours add up to the balls";
            EXPECT_EQ(nTotal, Occupied());
        }
        for (int q = nWorker == WORKER_PUSH ? 0 : 1; q < BASKET_VALUES; q++)
            EXPECT_EQ(SendMessageA(hProgress[q], PBM_GETPOS, 0, 0), ItemNumber(hDlg, IDC_BASKET_NUM0 + q)) << q;
    } else {
        int t = nWorker - WORKER_COUNT1 + 1;
        EXPECT_EQ(std::vector<int>(
                      {ItemNumber(hDlg, CellId(t, 0)), ItemNumber(hDlg, CellId(t, 1)), ItemNumber(hDlg, CellId(t, 2))}),
                  c)
            << "row " << t;
    }
}

TEST_F(Threads, SynchronisedPassesShowOneRealBasketState)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, true);
        SetPeriods(hDlg, 1);
        WriteLog log;
        log.Attach(hDlg);
        CallLog calls;
        calls.Attach();
        int nLast = -1;
        volatile LONG nChecked[BASKET_THREADS] = {};
        // When a synchronised pass begins, the pass before it has written all it shows and
        // no other pass can change the basket: what that pass shows must be the basket now.
        calls.OnPassStart([&](const LibraryCall &c) {
            if (nLast >= 0) {
                ExpectShownIsTheBasket(hDlg, nLast);
                InterlockedIncrement(&nChecked[nLast]);
            }
            nLast = c.nWorker;
        });
        std::set<DWORD> threads = Start(hDlg);
        EXPECT_EQ(threads.size(), 5u);
        EXPECT_TRUE(PumpUntil([&] { return *std::min_element(nChecked, nChecked + BASKET_THREADS) >= 8; }, 15000))
            << nChecked[WORKER_PUSH] << " pushes checked";
        calls.OnPassStart(nullptr);
        StopAndWait(hDlg, threads);
        EXPECT_TRUE(PassesOneAtATime(calls.Calls(), log.writes)) << "synchronised passes overlapped";
        ClickButton(hDlg, IDC_BASKET_END);
    }));
    trysynch = 0;
}

// The dialog's thread stalls while all five threads begin their first pass: free passes
// then wait together for it to carry out their writes and so interleave; synchronised
// passes wait for the semaphore instead, and only one is in its pass at a time. The stall
// lasts until that has happened, however late the threads come to it.
TEST_F(Threads, FreePassesOverlapSynchronisedOnesDoNot)
{
    for (bool bSynch : {false, true}) {
        SCOPED_TRACE(bSynch ? "synchronised" : "free");
        KernelCalls kernel;
        ASSERT_TRUE(kernel.Hooked());
        EXPECT_TRUE(Open([&](HWND hDlg) {
            SetSynch(hDlg, bSynch);
            // one pass each: the next would come ten seconds later
            SetPeriods(hDlg, PERIOD_MAX);
            WriteLog log;
            log.Attach(hDlg);
            CallLog calls;
            calls.Attach();
            std::set<DWORD> threads = Start(hDlg);
            ASSERT_EQ(threads.size(), 5u);
            auto Counted = [&] {
                int n = 0;
                for (int k = 0; k < BASKET_THREADS; k++)
                    n += !calls.Counts(k).empty();
                return n;
            };
            // no message is taken meanwhile, so no write is carried out
            EXPECT_TRUE(WaitUntil(
                [&] {
                    int n = Counted();
                    return n == BASKET_THREADS || (n == 1 && kernel.InSemaphoreWait(threads) == BASKET_THREADS - 1);
                },
                20000))
                << Counted() << " threads counted, " << kernel.InSemaphoreWait(threads) << " wait for the semaphore";
            EXPECT_TRUE(PumpUntil([&] { return Counted() == BASKET_THREADS; }, 20000)) << "not every thread passed";
            StopAndWait(hDlg, threads);
            for (int k = 0; k < BASKET_THREADS; k++)
                EXPECT_EQ(calls.Counts(k).size(), 1u) << "passes of thread " << k;
            bool bApart = PassesOneAtATime(calls.Calls(), log.writes);
            if (bSynch)
                EXPECT_TRUE(bApart);
            else
                EXPECT_FALSE(bApart) << "free passes ran one after the other";
            // the first passes of an opening write every control of the display
            std::set<int> written;
            for (const Write &w : log.writes)
                written.insert(w.nId);
            EXPECT_EQ(written.size(), BasketDisplayIds().size());
            ClickButton(hDlg, IDC_BASKET_END);
        }));
    }
    trysynch = 0;
}

// The pushing thread takes the semaphore into the full-basket box: until the box is dismissed no
// other thread makes a pass, each of them comes to its wait for the semaphore and stays in it;
// then the pushing thread shows the empty basket and every thread passes again. Which thread's
// pass comes first is the platform's choice; each order is made here by holding threads back
// before their wait for the semaphore, so that neither goes untested.
TEST_F(Threads, FullBasketWarningHoldsEverySynchronisedThread)
{
    const std::set<int> kOthers = {WORKER_COLOR, WORKER_COUNT1, WORKER_COUNT2, WORKER_COUNT3};
    for (bool bPushFirst : {true, false}) {
        SCOPED_TRACE(bPushFirst ? "the pushing thread's pass first" : "the other threads' passes first");
        KernelCalls kernel;
        ASSERT_TRUE(kernel.Hooked());
        EXPECT_TRUE(Open([&](HWND hDlg) {
            SetSynch(hDlg, true);
            SetPeriods(hDlg, 1);
            FillBasket(BASKET_SLOTS);
            CallLog calls;
            calls.Attach();
            int nLast = -1;
            bool bEmptied = false;
            volatile LONG nOtherPasses = 0;
            // the pass after the push that emptied the basket sees its empty display
            calls.OnPassStart([&](const LibraryCall &c) {
                if (c.nWorker != WORKER_PUSH)
                    InterlockedIncrement(&nOtherPasses);
                std::vector<LibraryCall> all = calls.Calls();
                if (nLast == WORKER_PUSH && !bEmptied) {
                    auto it = std::find_if(all.rbegin(), all.rend(), [](const LibraryCall &p) { return p.cOp == 'P'; });
                    if (it != all.rend() && it->nResult == 0) {
                        bEmptied = true;
                        EXPECT_EQ(Occupied(), 0);
                        for (int q = 0; q < BASKET_VALUES; q++) {
                            EXPECT_EQ(ItemText(hDlg, IDC_BASKET_NUM0 + q), "0") << q;
                            EXPECT_EQ(SendMessageA(hProgress[q], PBM_GETPOS, 0, 0), 0) << q;
                        }
                    }
                }
                nLast = c.nWorker;
            });
            kernel.HoldBeforeSemaphore(bPushFirst ? kOthers : std::set<int>{WORKER_PUSH});
            std::set<DWORD> threads = Start(hDlg);
            ASSERT_EQ(threads.size(), 5u);
            if (!bPushFirst) {
                ASSERT_TRUE(PumpUntil(
                    [&] {
                        for (int k : kOthers)
                            if (calls.Counts(k).empty())
                                return false;
                        return true;
                    },
                    20000))
                    << "the other threads made no pass";
                kernel.ReleaseSemaphoreHold();
            }
            ASSERT_TRUE(PumpUntil([] { return WarningBox() != NULL; }, 20000)) << "no warning box";
            HWND hBox = WarningBox();
            LONG nOthersAtBox = nOtherPasses;
            if (bPushFirst) {
                EXPECT_TRUE(calls.Calls().empty()) << "a pass came before the pushing thread's";
                kernel.ReleaseSemaphoreHold();
            }
            MessageBoxSeen box = ReadMessageBox(hBox);
            EXPECT_EQ(box.text, kWarningText);
            EXPECT_EQ(box.hOwner, hDlg);
            EXPECT_EQ(box.buttons.size(), 1u);

            // every other thread comes to the semaphore and waits there: none makes a pass
            std::set<DWORD> others;
            for (DWORD id : threads)
                if (id != GetWindowThreadProcessId(hBox, NULL))
                    others.insert(id);
            EXPECT_EQ(others.size(), 4u) << "the box is not the pushing thread's";
            EXPECT_TRUE(PumpUntil([&] { return kernel.InSemaphoreWait(others) == 4; }, 20000))
                << kernel.InSemaphoreWait(others) << " of the other threads wait for the semaphore";
            if (WaitForSingleObject(sBasket, 0) != WAIT_TIMEOUT) {
                ADD_FAILURE() << "the semaphore is free while the box is up";
                ReleaseSemaphore(sBasket, 1, NULL);
            }
            EXPECT_EQ(nOtherPasses, nOthersAtBox) << "a thread passed while the warning held the semaphore";
            EXPECT_EQ(Occupied(), 50) << "the basket stays full while the box is up";

            CloseMessageBox(hBox);
            EXPECT_TRUE(PumpUntil([&] { return bEmptied; }, 20000))
                << "the pushing thread did not show the empty basket";
            // and every other thread passes again, after the push that emptied the basket
            std::vector<LibraryCall> all = calls.Calls();
            auto emptying = std::find_if(all.begin(), all.end(),
                                         [](const LibraryCall &c) { return c.cOp == 'P' && c.nResult == 0; });
            ASSERT_NE(emptying, all.end()) << "no push emptied the basket";
            LONG nEmptying = emptying->nSeq;
            EXPECT_TRUE(PumpUntil(
                [&] {
                    for (int k : kOthers) {
                        std::vector<LibraryCall> counts = calls.Counts(k);
                        if (counts.empty() || counts.back().nSeq < nEmptying)
                            return false;
                    }
                    return true;
                },
                20000))
                << "a thread did not pass again after the box";
            calls.OnPassStart(nullptr);
            StopAndWait(hDlg, threads);
            ClickButton(hDlg, IDC_BASKET_END);
        }));
        trysynch = 0;
    }
}

TEST_F(Threads, StopEndsEveryThreadAfterItsPassAndTheNumbersStay)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        SetPeriods(hDlg, 1);
        WriteLog log;
        log.Attach(hDlg);
        CallLog calls;
        calls.Attach();
        tryexit = 1;
        std::set<DWORD> threads = Start(hDlg);
        EXPECT_EQ(tryexit, 0);
        EXPECT_EQ(threads.size(), 5u);
        EXPECT_TRUE(PumpUntil([&] { return calls.EveryWorkerPassed(3); }, 20000))
            << "not every thread made three passes";
        ClickButton(hDlg, IDC_BASKET_STOP);
        EXPECT_EQ(tryexit, 1);
        EXPECT_TRUE(PumpUntilEnded(threads));
        for (DWORD id : threads) {
            HANDLE h = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
            DWORD dwCode = 99;
            if (h) {
                GetExitCodeThread(h, &dwCode);
                CloseHandle(h);
                EXPECT_EQ(dwCode, 0u);
            }
        }
        // every pass that began ran to its end: the last count of each row is on show, and
        // the last push's number of balls
        for (int k = WORKER_COUNT1; k <= WORKER_COUNT3; k++) {
            std::vector<LibraryCall> counts = calls.Counts(k);
            ASSERT_FALSE(counts.empty()) << "counting thread " << k - WORKER_COUNT1 + 1 << " made no pass";
            LibraryCall last = counts.back();
            for (const auto &v : PassValues(last, last))
                EXPECT_EQ(ItemNumber(hDlg, v.first), v.second) << "control " << v.first;
        }
        std::vector<LibraryCall> all = calls.Calls();
        auto push = std::find_if(all.rbegin(), all.rend(), [](const LibraryCall &c) { return c.cOp == 'P'; });
        ASSERT_NE(push, all.rend());
        EXPECT_EQ(ItemNumber(hDlg, IDC_BASKET_NUM0), push->nResult);
        EXPECT_EQ(SendMessageA(hProgress[0], PBM_GETPOS, 0, 0), push->nResult);
        std::vector<std::string> shown;
        for (HWND h : ChildWindows(hDlg))
            shown.push_back(WindowText(h));
        size_t nWrites = log.writes.size(), nCalls = calls.Calls().size();
        PumpFor(400);
        EXPECT_EQ(log.writes.size(), nWrites);
        EXPECT_EQ(calls.Calls().size(), nCalls);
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
        CallLog calls;
        calls.Attach();
        std::set<DWORD> threads = Start(hDlg);
        EXPECT_TRUE(PumpUntil(
            [&] {
                for (int k = 0; k < BASKET_THREADS; k++)
                    if (calls.Counts(k).empty())
                        return false;
                return true;
            },
            20000))
            << "no first passes";
        PumpFor(200);
        // half the period: a busy machine may be some hundred milliseconds late, a thread that
        // waits out its period the whole of it
        const DWORD dwPeriodMs = PERIOD_MAX * PERIOD_UNIT_MS, dwBound = dwPeriodMs / 2;
        DWORD dwStop = GetTickCount();
        ClickButton(hDlg, IDC_BASKET_STOP);
        EXPECT_TRUE(PumpUntilEnded(threads, dwBound));
        EXPECT_LT(GetTickCount() - dwStop, dwBound)
            << "a thread waited out its " << dwPeriodMs / 1000.0 << " s before it saw the stop";
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

TEST_F(Threads, StartTwiceRunsTwoSets)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        SetPeriods(hDlg, PERIOD_MAX);
        CallLog calls;
        calls.Attach();
        std::set<DWORD> first = Start(hDlg);
        std::set<DWORD> second = Start(hDlg);
        EXPECT_EQ(first.size(), 5u);
        EXPECT_EQ(second.size(), 5u);
        std::set<DWORD> all = first;
        all.insert(second.begin(), second.end());
        EXPECT_EQ(all.size(), 10u);
        // each set's first pass, and nothing more: the next would come ten seconds later
        EXPECT_TRUE(PumpUntil(
            [&] {
                for (int k = 0; k < BASKET_THREADS; k++)
                    if (calls.Counts(k, &first).empty() || calls.Counts(k, &second).empty())
                        return false;
                return true;
            },
            20000))
            << "a thread of either set made no pass";
        EXPECT_EQ(ThreadsRunning(all), 10);
        for (int k = 0; k < BASKET_THREADS; k++) {
            EXPECT_EQ(calls.Counts(k, &first).size(), 1u) << "thread " << k << " of the first set";
            EXPECT_EQ(calls.Counts(k, &second).size(), 1u) << "thread " << k << " of the second set";
        }
        StopAndWait(hDlg, all);
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

// Between passes a thread waits: neither early nor late, and without using the processor.
// Early is told by the clock; late by what the thread asked the platform to wait, as a busy
// machine wakes a thread late without the program's doing.
TEST_F(Threads, PassScheduleAtPeriodsOneAndTen)
{
    struct Case {
        int nPeriod;
        size_t nPasses;
    } cases[] = {{1, 10}, {10, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << c.nPeriod);
        const DWORD dwPeriodMs = c.nPeriod * PERIOD_UNIT_MS;
        KernelCalls kernel;
        ASSERT_TRUE(kernel.Hooked());
        EXPECT_TRUE(Open([&](HWND hDlg) {
            SetSynch(hDlg, false);
            SetPeriods(hDlg, c.nPeriod);
            // the first counting thread's row takes 30 ms a number to show, so that a period that
            // runs from the end of the display can be told from one that runs from the pass's start
            const std::vector<int> row1 = WorkerControls(WORKER_COUNT1);
            std::map<LONG, DWORD> shownAt; // a number of that row, and when its write was over
            WriteLog log;
            log.Attach(hDlg);
            log.onWrite = [&](const Write &w) {
                if (std::find(row1.begin(), row1.end(), w.nId) != row1.end()) {
                    Sleep(30);
                    shownAt[w.nSeq] = GetTickCount();
                }
            };
            CallLog calls;
            calls.Attach();
            std::set<DWORD> threads = Start(hDlg);
            // after the first passes, the threads' processor time over a second of waiting
            ASSERT_TRUE(PumpUntil([&] { return calls.Counts(WORKER_COUNT3).size() >= 1; }, 20000));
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
            EXPECT_TRUE(PumpUntil(
                [&] {
                    for (int k = WORKER_COUNT1; k <= WORKER_COUNT3; k++)
                        if (calls.Counts(k).size() < c.nPasses)
                            return false;
                    return true;
                },
                20000));
            nCpuAfter = ThreadsCpu();
            DWORD dwWall = GetTickCount() - dwCpuStart;
            StopAndWait(hDlg, threads);
            // processor time in 100 ns units; a spinning thread would take about the wall time
            EXPECT_LT((nCpuAfter - nCpuBefore) / 10000, 50u + dwWall / 20)
                << "five threads used " << (nCpuAfter - nCpuBefore) / 10000 << " ms of processor in " << dwWall
                << " ms";

            std::vector<KernelCalls::Wait> waits = kernel.Waits();
            for (int k = WORKER_COUNT1; k <= WORKER_COUNT3; k++) {
                SCOPED_TRACE(testing::Message() << "counting thread " << k - WORKER_COUNT1 + 1);
                std::vector<LibraryCall> counts = calls.Counts(k);
                ASSERT_GE(counts.size(), c.nPasses);
                counts.resize(c.nPasses);
                std::vector<DWORD> asked = AskedToWait(counts, waits);
                EXPECT_EQ(asked[0], 0u) << "the thread waited before its first pass";
                ExpectPeriodKept(counts, asked, dwPeriodMs);
            }
            // the next pass comes more than a period after the display of the one before is over
            std::vector<LibraryCall> counts = calls.Counts(WORKER_COUNT1);
            int nShown = 0;
            for (size_t k = 0; k + 1 < counts.size(); k++) {
                auto first = shownAt.upper_bound(counts[k].nSeq), next = shownAt.lower_bound(counts[k + 1].nSeq);
                if (first == next)
                    continue;
                nShown++;
                EXPECT_GT(counts[k + 1].dwTick - std::prev(next)->second, dwPeriodMs)
                    << "pass " << k + 1 << " of counting thread 1 came within a period of the end of the display";
            }
            EXPECT_GT(nShown, 0) << "counting thread 1 showed no number";
            ClickButton(hDlg, IDC_BASKET_END);
        }));
    }
}

// A pass sends a control only a value it does not show yet, and every value that changes
// reaches its control, in the order the passes computed them; each opening writes every
// control once, whatever the last opening left in it.
TEST_F(Threads, OnlyChangedValuesAreSentAndAllOfThemInOrder)
{
    for (int nOpening = 0; nOpening < 2; nOpening++) {
        SCOPED_TRACE(testing::Message() << "opening " << nOpening + 1);
        EXPECT_TRUE(Open([&](HWND hDlg) {
            SetSynch(hDlg, true);
            SetPeriods(hDlg, 1);
            WriteLog log;
            log.Attach(hDlg);
            CallLog calls;
            calls.Attach();
            std::set<DWORD> threads = Start(hDlg);
            EXPECT_TRUE(PumpUntil([&] { return calls.Counts(WORKER_PUSH).size() >= 12; }, 10000));
            StopAndWait(hDlg, threads);
            ASSERT_TRUE(PassesOneAtATime(calls.Calls(), log.writes));

            std::map<int, std::vector<int>> sent = ExpectedSends(calls.Calls(), [](int) { return true; });
            EXPECT_EQ(sent.size(), BasketDisplayIds().size());
            ExpectSent(log, sent);
            size_t nSent = log.writes.size(), nComputed = 0;
            for (const LibraryCall &c : calls.Calls())
                nComputed += c.cOp == 'C' ? WorkerControls(c.nWorker).size() : 0;
            std::printf("opening %d: %zu values computed, %zu sent\n", nOpening + 1, nComputed, nSent);
            ClickButton(hDlg, IDC_BASKET_END);
        }));
    }
    trysynch = 0;
}

// Free passes of the pushing and the colouring thread write the colour rows side by side:
// no control is ever sent the value it shows, and the rows of one thread get its values in
// its order.
TEST_F(Threads, FreePassesSendNoValueTwiceAndEachRowInItsOrder)
{
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        SetPeriods(hDlg, 1);
        WriteLog log;
        log.Attach(hDlg);
        CallLog calls;
        calls.Attach();
        std::set<DWORD> threads = Start(hDlg);
        EXPECT_TRUE(PumpUntil([&] { return calls.Counts(WORKER_COLOR).size() >= 15; }, 10000));
        StopAndWait(hDlg, threads);
        for (int id : BasketDisplayIds()) {
            std::vector<Write> w = log.Of(id, IsBar(id));
            for (size_t k = 1; k < w.size(); k++)
                EXPECT_NE(w[k].nValue, w[k - 1].nValue) << "control " << id << " was sent the value it showed";
        }
        // the rows and the number of balls have one writer each
        ExpectSent(log, ExpectedSends(calls.Calls(), [](int nId) {
                       return nId == IDC_BASKET_NUM0 || nId == IDC_BASKET_BAR0 || nId > IDC_BASKET_ROW_STEP;
                   }));
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

TEST_F(Threads, EachThreadPassesAtThePeriodOfItsOwnField)
{
    const int nPeriods[BASKET_THREADS] = {2, 3, 1, 4, 6};
    KernelCalls kernel;
    ASSERT_TRUE(kernel.Hooked());
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        for (int k = 0; k < BASKET_THREADS; k++)
            SendDlgItemMessageA(hDlg, IDC_BASKET_SPIN0 + k, UDM_SETPOS, 0, MAKELONG(nPeriods[k], 0));
        CallLog calls;
        calls.Attach();
        std::set<DWORD> threads = Start(hDlg);
        // five passes of the slowest thread: about 2.5 s
        EXPECT_TRUE(PumpUntil([&] { return calls.Passes(4).size() >= 5; }, 20000));
        StopAndWait(hDlg, threads);
        std::vector<KernelCalls::Wait> waits = kernel.Waits();
        for (int k = 0; k < BASKET_THREADS; k++) {
            SCOPED_TRACE(testing::Message() << "thread " << k << ", period " << nPeriods[k]);
            std::vector<LibraryCall> counts = calls.Counts(k);
            ASSERT_GE(counts.size(), 4u);
            ExpectPeriodKept(counts, AskedToWait(counts, waits), nPeriods[k] * PERIOD_UNIT_MS);
        }
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

TEST_F(Threads, PeriodChangedWhileTheyRunCountsFromTheNextStart)
{
    KernelCalls kernel;
    ASSERT_TRUE(kernel.Hooked());
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        SetPeriods(hDlg, 2);
        CallLog calls;
        calls.Attach();
        std::set<DWORD> first = Start(hDlg);
        ASSERT_TRUE(PumpUntil([&] { return calls.Passes(WORKER_COUNT1).size() >= 2; }, 20000));
        SetPeriods(hDlg, 5);
        size_t nSeen = calls.Passes(WORKER_COUNT1).size();
        ASSERT_TRUE(PumpUntil([&] { return calls.Passes(WORKER_COUNT1).size() >= nSeen + 4; }, 20000));
        StopAndWait(hDlg, first);
        {
            SCOPED_TRACE("the running threads keep their period");
            std::vector<LibraryCall> counts = calls.Counts(WORKER_COUNT1, &first);
            ExpectPeriodKept(counts, AskedToWait(counts, kernel.Waits()), 200);
        }

        std::set<DWORD> second = Start(hDlg);
        ASSERT_TRUE(PumpUntil([&] { return calls.Passes(WORKER_COUNT1, &second).size() >= 3; }, 20000));
        StopAndWait(hDlg, second);
        {
            SCOPED_TRACE("the next start takes the new period");
            std::vector<LibraryCall> counts = calls.Counts(WORKER_COUNT1, &second);
            ExpectPeriodKept(counts, AskedToWait(counts, kernel.Waits()), 500);
        }
        ClickButton(hDlg, IDC_BASKET_END);
    }));
}

// Lets the held end of a failed start's last thread go once the dialog's thread waits for it,
// in a wait that cannot end while it runs, and every other thread of that start has ended: a box
// that comes while it is held came before the wait, or after a wait that did not wait for it.
struct FailedStartWatch {
    KernelCalls *kernel;
    size_t nFrom, nHeld; // the failed start's first thread and its last, among those made
    DWORD dwDialog;
    volatile LONG bStop = 0;
    volatile LONG bReleased = 0;

    bool Waited()
    {
        KernelCalls &k = *kernel;
        std::vector<KernelCalls::Made> made = k.Threads();
        if (!k.ExitHeld() || made.size() <= nHeld)
            return false;
        for (size_t i = nFrom; i < made.size(); i++)
            if (i != nHeld && KernelCalls::Alive(made[i]))
                return false;
        for (const KernelCalls::Wait &w : k.Waits())
            if (w.dwThread == dwDialog && !w.bReturned &&
                std::find(w.handles.begin(), w.handles.end(), made[nHeld].hProgram) != w.handles.end() &&
                !k.WouldEnd(w))
                return true;
        return false;
    }
    static DWORD WINAPI Run(LPVOID lpParameter)
    {
        FailedStartWatch *w = (FailedStartWatch *)lpParameter;
        // past the deadline the thread goes all the same: a failing test must not hang
        DWORD dwStart = GetTickCount();
        while (!w->bStop && GetTickCount() - dwStart < 20000) {
            if (w->Waited()) {
                InterlockedExchange(&w->bReleased, 1);
                break;
            }
            Sleep(5);
        }
        w->kernel->ReleaseExit();
        return 0;
    }
};

// A start that cannot make all five threads runs none of them, and says so once the threads it
// made have ended; what runs from an earlier start goes on. The given-up threads end at once, so
// the last of them is held at its end, and the box must wait for it.
TEST_F(Threads, StartThatCannotMakeAThreadReportsAndLeavesNoWorker)
{
    // no thread of the program is ended from outside
    EXPECT_EQ(ImportSlot("kernel32.dll", "TerminateThread"), nullptr);
    KernelCalls kernel;
    ASSERT_TRUE(kernel.Hooked()) << "a thread function not found among the imports";
    kernel.Watch(GetCurrentThreadId());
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
            size_t nFrom = kernel.Threads().size();
            FailedStartWatch watch{&kernel, nFrom, nFrom + nMade - 1, GetCurrentThreadId()};
            HANDLE hWatch = NULL;
            if (nMade > 0) {
                kernel.HoldExitOf(watch.nHeld);
                hWatch = KernelCalls::Spawn(FailedStartWatch::Run, &watch);
                ASSERT_TRUE(hWatch);
            }
            kernel.FailAfter(nMade);
            std::vector<MessageBoxSeen> boxes;
            int nLeftAtBox = -1;
            EXPECT_TRUE(RunModal([&] { ClickButton(hDlg, IDC_BASKET_START); },
                                 [&](HWND hBox) {
                                     nLeftAtBox = kernel.AliveFrom(nFrom, false);
                                     kernel.ReleaseExit();
                                     boxes.push_back(ReadMessageBox(hBox));
                                     CloseMessageBox(hBox);
                                 },
                                 30000))
                << "the failed start was not reported";
            kernel.Disarm();
            if (hWatch) {
                InterlockedExchange(&watch.bStop, 1);
                WaitForSingleObject(hWatch, INFINITE);
                CloseHandle(hWatch);
                EXPECT_TRUE(kernel.ExitHeld()) << "the last thread of the failed start was never held at its end";
            }
            EXPECT_EQ((int)kernel.Threads().size() - (int)nFrom, nMade) << "threads made";
            EXPECT_EQ(nLeftAtBox, 0) << "threads of the failed start still there when the box came";
            std::vector<MessageBoxSeen> more = CollectMessageBoxes([] {}, 300, 2000);
            boxes.insert(boxes.end(), more.begin(), more.end());
            EXPECT_EQ(boxes.size(), 1u);
            for (const MessageBoxSeen &box : boxes) {
                EXPECT_EQ(box.caption, "Лабораторная работа №5");
                EXPECT_EQ(box.hOwner, hDlg);
                EXPECT_EQ(box.hIcon, SystemIcon(IDI_ERROR));
                EXPECT_NE(box.text.find("Потоки не запущены"), std::string::npos) << box.text;
            }
            EXPECT_TRUE(PumpUntil([&] { return kernel.AliveFrom(nFrom, false) == 0; }, 20000))
                << kernel.AliveFrom(nFrom, false) << " threads of the failed start are left";
            std::vector<LibraryCall> all = calls.Calls();
            for (size_t k = nCalls; k < all.size(); k++)
                EXPECT_TRUE(running.count(all[k].dwThread)) << "a thread of the failed start made a pass";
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

// Per thread, what it took of the semaphore and what it gave back, in order: 'T' for a wait
// that took it, 'R' for a release.
std::map<DWORD, std::string> TakesAndReleases(KernelCalls &kernel, const std::set<DWORD> &threads)
{
    std::map<DWORD, std::vector<std::pair<LONG, char>>> events;
    for (const KernelCalls::Wait &w : kernel.Waits()) {
        auto at = std::find(w.handles.begin(), w.handles.end(), sBasket);
        if (threads.count(w.dwThread) && at != w.handles.end() && w.bReturned &&
            w.dwResult == WAIT_OBJECT_0 + (DWORD)(at - w.handles.begin()))
            events[w.dwThread].push_back({w.nSeq, 'T'});
    }
    for (const KernelCalls::Post &p : kernel.Posts())
        if (threads.count(p.dwThread) && p.hSemaphore == sBasket)
            events[p.dwThread].push_back({p.nSeq, 'R'});
    std::map<DWORD, std::string> line;
    for (auto &e : events) {
        std::sort(e.second.begin(), e.second.end());
        for (const auto &x : e.second)
            line[e.first] += x.second;
    }
    return line;
}

// Each of these clicks comes inside a pass, between its look at the switch and its end: the
// pass releases what it took all the same, and nothing more.
TEST_F(Threads, CheckBoxClickedDuringPassesLeavesTheSemaphoreFree)
{
    const LONG kClicks = 30;
    KernelCalls kernel;
    ASSERT_TRUE(kernel.Hooked());
    EXPECT_TRUE(Open([&](HWND hDlg) {
        SetSynch(hDlg, false);
        SetPeriods(hDlg, 1);
        HWND hCheck = GetDlgItem(hDlg, IDC_BASKET_SYNCH);
        CallLog calls;
        calls.Attach();
        volatile LONG nClicks = 0, nClicked = 0;
        calls.OnPassStart([&](const LibraryCall &) {
            if (InterlockedIncrement(&nClicks) <= kClicks) {
                SendMessageA(hCheck, BM_CLICK, 0, 0);
                InterlockedIncrement(&nClicked);
            }
        });
        std::set<DWORD> threads = Start(hDlg);
        EXPECT_TRUE(PumpUntil([&] { return nClicked == kClicks; }, 20000)) << nClicked << " clicks";
        calls.OnPassStart(nullptr);
        EXPECT_EQ(trysynch, kClicks % 2);
        StopAndWait(hDlg, threads);
        int nTaken = 0;
        for (const auto &t : TakesAndReleases(kernel, threads)) {
            std::string cPaired;
            for (size_t k = 0; k < t.second.size() / 2; k++)
                cPaired += "TR";
            EXPECT_EQ(t.second, cPaired) << "thread " << t.first << " took (T) and released (R) the semaphore so";
            nTaken += (int)std::count(t.second.begin(), t.second.end(), 'T');
        }
        EXPECT_GT(nTaken, 0) << "no pass was synchronised";
        // every pass released exactly what it took: the semaphore is free, count 1
        ASSERT_EQ(WaitForSingleObject(sBasket, 0), WAIT_OBJECT_0) << "a pass kept the semaphore";
        LONG nPrevious = -1;
        EXPECT_TRUE(ReleaseSemaphore(sBasket, 1, &nPrevious));
        EXPECT_EQ(nPrevious, 0);
        ClickButton(hDlg, IDC_BASKET_END);
    }));
    trysynch = 0;
}

// What the box shows at a reopening is what the threads of that opening do: checked, every pass
// takes the semaphore; unchecked, none does.
TEST_F(Threads, AtAReopeningTheThreadsSynchroniseAsTheBoxSays)
{
    trysynch = 0;
    for (bool bSynch : {true, false}) {
        SCOPED_TRACE(bSynch ? "checked, closed, reopened" : "unchecked, closed, reopened");
        EXPECT_TRUE(Open([&](HWND hDlg) {
            // the user's click: on in the first round, off again in the second
            HWND hCheck = GetDlgItem(hDlg, IDC_BASKET_SYNCH);
            SendMessageA(hCheck, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessageA(hCheck, BM_GETCHECK, 0, 0), bSynch ? BST_CHECKED : BST_UNCHECKED);
            PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        }));
        KernelCalls kernel;
        ASSERT_TRUE(kernel.Hooked());
        EXPECT_TRUE(Open([&](HWND hDlg) {
            bool bShown = SendDlgItemMessageA(hDlg, IDC_BASKET_SYNCH, BM_GETCHECK, 0, 0) == BST_CHECKED;
            EXPECT_EQ(bShown, bSynch) << "the box after the reopening";
            SetPeriods(hDlg, 1);
            CallLog calls;
            calls.Attach();
            std::set<DWORD> threads = Start(hDlg);
            EXPECT_TRUE(PumpUntil([&] { return calls.EveryWorkerPassed(3); }, 20000))
                << "not every thread made three passes";
            StopAndWait(hDlg, threads);
            size_t nPasses = 0, nTaken = 0;
            for (int k = 0; k < BASKET_THREADS; k++)
                nPasses += calls.Counts(k).size();
            for (const auto &t : TakesAndReleases(kernel, threads))
                nTaken += std::count(t.second.begin(), t.second.end(), 'T');
            if (bShown)
                EXPECT_EQ(nTaken, nPasses) << "the box shows checked, yet passes went without the semaphore";
            else
                EXPECT_EQ(nTaken, 0u) << "the box shows unchecked, yet passes took the semaphore";
            PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        }));
    }
    trysynch = 0;
}

// The windows the program's code sends messages to from the threads watched, caught at this
// test program's import table, through which that code calls SendMessageA.
class SendWatch {
public:
    SendWatch()
    {
        Real();
        St();
        pSlot = ImportSlot("user32.dll", "SendMessageA");
        if (pSlot)
            Point(pSlot, (void *)Hook);
    }
    ~SendWatch()
    {
        if (pSlot)
            Point(pSlot, (void *)Real());
        Lock l;
        St().threads.clear();
        St().sent.clear();
    }
    bool Hooked() const { return pSlot != nullptr; }
    void Watch(const std::set<DWORD> &threads)
    {
        Lock l;
        St().threads = threads;
    }
    // The windows they sent to since the last look
    std::vector<HWND> Take()
    {
        Lock l;
        std::vector<HWND> sent;
        sent.swap(St().sent);
        return sent;
    }

private:
    void **pSlot = nullptr;
    typedef LRESULT(WINAPI *SendProc)(HWND, UINT, WPARAM, LPARAM);
    struct State {
        CRITICAL_SECTION cs;
        std::set<DWORD> threads;
        std::vector<HWND> sent;
        State() { InitializeCriticalSection(&cs); }
    };
    // never freed: a thread the program left running may call in at any time
    static State &St()
    {
        static State *p = new State;
        return *p;
    }
    struct Lock {
        Lock() { EnterCriticalSection(&St().cs); }
        ~Lock() { LeaveCriticalSection(&St().cs); }
    };
    static SendProc Real()
    {
        static SendProc p = (SendProc)GetProcAddress(GetModuleHandleA("user32.dll"), "SendMessageA");
        return p;
    }
    static void Point(void **pSlot, void *pTo)
    {
        DWORD dwOld;
        VirtualProtect(pSlot, sizeof *pSlot, PAGE_READWRITE, &dwOld);
        InterlockedExchangePointer(pSlot, pTo);
        VirtualProtect(pSlot, sizeof *pSlot, dwOld, &dwOld);
    }
    static LRESULT WINAPI Hook(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        {
            Lock l;
            if (St().threads.count(GetCurrentThreadId()))
                St().sent.push_back(hWnd);
        }
        return Real()(hWnd, uMsg, wParam, lParam);
    }
};

// A worker still in its pass when its opening closed, in PUSHBALL's warning box or anywhere
// else in the pass, and the next opening's "Старт", which clears the stop flag before that
// worker looks at it again: the worker ends after its pass, writes nothing into the new dialog
// and makes no pass in it. The box stays up after "Конец" and OK closes it, as before.
TEST_F(Threads, AWorkerOfAClosedOpeningDoesNotRunOnInTheNextOne)
{
    for (bool bInBox : {true, false}) {
        SCOPED_TRACE(bInBox ? "held in the full-basket box" : "held in a pass");
        SendWatch sends;
        ASSERT_TRUE(sends.Hooked());
        CallLog calls;
        HANDLE hRelease = CreateEventA(NULL, TRUE, FALSE, NULL);
        volatile LONG bHeld = 0;
        DWORD dwOld = 0;
        HWND hBox = NULL;
        std::set<DWORD> old;
        EXPECT_TRUE(Open([&](HWND hDlg) {
            SetSynch(hDlg, false);
            SetPeriods(hDlg, 1);
            calls.Attach();
            if (bInBox) {
                FillBasket(BASKET_SLOTS);
            } else {
                // the pushing thread's first pass waits, begun, until the next opening has started
                calls.OnPassStart([&](const LibraryCall &c) {
                    if (c.nWorker == WORKER_PUSH && !InterlockedExchange(&bHeld, 1)) {
                        dwOld = c.dwThread;
                        WaitForSingleObject(hRelease, 30000);
                    }
                });
            }
            old = Start(hDlg);
            ASSERT_EQ(old.size(), 5u);
            if (bInBox) {
                ASSERT_TRUE(PumpUntil([] { return WarningBox() != NULL; }, 20000)) << "no warning box";
                hBox = WarningBox();
                dwOld = GetWindowThreadProcessId(hBox, NULL);
            } else {
                ASSERT_TRUE(PumpUntil([&] { return bHeld != 0; }, 20000)) << "the pushing thread made no pass";
            }
            ClickButton(hDlg, IDC_BASKET_END);
        }));
        ASSERT_TRUE(old.count(dwOld)) << "the thread held is no worker of that start";
        EXPECT_TRUE(PumpUntil([&] { return ThreadsRunning(old) == 1; }, 20000))
            << ThreadsRunning(old) << " threads of the closed opening run";
        sends.Watch({dwOld});

        EXPECT_TRUE(Open([&](HWND hDlg) {
            if (bInBox)
                EXPECT_TRUE(IsWindow(hBox)) << "the box went with the dialog";
            // one pass each: the next comes ten seconds later
            SetPeriods(hDlg, PERIOD_MAX);
            calls.Attach();
            std::set<DWORD> threads = Start(hDlg);
            ASSERT_EQ(threads.size(), 5u);
            EXPECT_TRUE(PumpUntil(
                [&] {
                    for (int k = 0; k < BASKET_THREADS; k++)
                        if (calls.Counts(k, &threads).empty())
                            return false;
                    return true;
                },
                20000))
                << "the new opening's threads made no first pass";
            int nBefore = Occupied();
            if (bInBox)
                CloseMessageBox(hBox);
            else
                SetEvent(hRelease);
            EXPECT_TRUE(PumpUntil([&] { return ThreadEnded(dwOld); }, 20000))
                << "the closed opening's thread runs on beside the new opening's";
            std::printf("the new opening's basket: %d balls before the old thread went on, %d once it ended\n", nBefore,
                        Occupied());
            int nInto = 0;
            for (HWND h : sends.Take())
                nInto += h == hDlg || IsChild(hDlg, h);
            EXPECT_EQ(nInto, 0) << "writes of the closed opening's thread into the new dialog";
            int nOldPasses = 0;
            for (const LibraryCall &c : calls.Calls())
                nOldPasses += c.dwThread == dwOld && PassStart(c);
            EXPECT_EQ(nOldPasses, 1) << "passes of the closed opening's thread";
            StopAndWait(hDlg, threads);
            ClickButton(hDlg, IDC_BASKET_END);
        }));
        calls.OnPassStart(nullptr);
        SetEvent(hRelease);
        // a thread that ran on may have filled the basket again and sit in a box of its own
        for (int n = 0; n < 3 && !PumpUntil([&] { return ThreadsRunning(old) == 0; }, 5000); n++)
            if (HWND hLeft = WarningBox())
                CloseMessageBox(hLeft);
        EXPECT_EQ(ThreadsRunning(old), 0);
        CloseHandle(hRelease);
    }
}

} // namespace
