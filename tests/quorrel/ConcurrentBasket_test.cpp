// The three operations called from several threads at once, on a basket that sits against
// a page no one may touch: any access outside slots 0..49 on that side faults at once.
#include <cstdio>
#include <set>
#include <vector>
#include "QuorrelLib.h"
#include "TestSupport.h"

namespace {

// A basket at the very end or the very start of a committed page, with an inaccessible
// page beyond it on that side.
class PageGuardedBasket {
public:
    enum Side { kGuardAfter, kGuardBefore };

    explicit PageGuardedBasket(Side side)
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        dwPage = si.dwPageSize;
        pBlock = static_cast<BYTE *>(VirtualAlloc(NULL, 2 * dwPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD dwOld = 0;
        if (side == kGuardAfter) {
            pGuard = pBlock + dwPage;
            BALLS = reinterpret_cast<int *>(pGuard) - kSlots;
        } else {
            pGuard = pBlock;
            BALLS = reinterpret_cast<int *>(pBlock + dwPage);
        }
        VirtualProtect(pGuard, dwPage, PAGE_NOACCESS, &dwOld);
        for (int q = 0; q < kSlots; ++q)
            BALLS[q] = 0;
        Current() = this;
    }

    ~PageGuardedBasket()
    {
        Current() = nullptr;
        VirtualFree(pBlock, 0, MEM_RELEASE);
    }

    bool InGuard(ULONG_PTR address) const
    {
        return address >= (ULONG_PTR)pGuard && address < (ULONG_PTR)pGuard + dwPage;
    }

    long SlotOf(ULONG_PTR address) const { return (long)((LONG_PTR)address - (LONG_PTR)BALLS) / (long)sizeof(int); }

    static PageGuardedBasket *&Current()
    {
        static PageGuardedBasket *p;
        return p;
    }

    int *BALLS = nullptr;

private:
    BYTE *pBlock = nullptr;
    BYTE *pGuard = nullptr;
    DWORD dwPage = 0;
};

// A fault in the guard page ends the test process with the slot that was reached: there is
// no way to go on from inside an operation that has run off the basket.
LONG CALLBACK ReportGuardFault(EXCEPTION_POINTERS *pInfo)
{
    const EXCEPTION_RECORD *r = pInfo->ExceptionRecord;
    PageGuardedBasket *p = PageGuardedBasket::Current();
    if (r->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && p && r->NumberParameters >= 2 &&
        p->InGuard(r->ExceptionInformation[1])) {
        std::fprintf(stderr, "FAILED: %s of slot %ld, outside the basket\n",
                     r->ExceptionInformation[0] ? "write" : "read", p->SlotOf(r->ExceptionInformation[1]));
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

class ConcurrentBasket : public testing::Test {
protected:
    QuorrelLib lib;
    PVOID pHandler = nullptr;

    void SetUp() override
    {
        pHandler = AddVectoredExceptionHandler(1, ReportGuardFault);
        lib.Load();
    }
    void TearDown() override { RemoveVectoredExceptionHandler(pHandler); }
};

// ---- the stress run ----

struct Stress {
    QuorrelLib *lib;
    int *BALLS;
    volatile LONG bStop = 0;
    volatile LONG bPushersEnded = 0;
    volatile LONG nBadResults = 0;
    volatile LONG nBadSlots = 0;
    volatile LONG nPushes = 0, nColours = 0, nCounts = 0, nScans = 0, nEmptied = 0;
    volatile LONG nFoundEmptied = 0; // emptyings after which the slots were found mostly empty
    std::vector<DWORD> pushers;
};

bool CountsValid(int nWRB)
{
    if (nWRB < 0)
        return false;
    Counts c = Unpack(nWRB);
    return nWRB == Pack(c.nW, c.nR, c.nB) && c.nW <= kSlots && c.nR <= kSlots && c.nB <= kSlots &&
           c.nW + c.nR + c.nB <= kSlots;
}

void Bad(volatile LONG *pCounter)
{
    InterlockedIncrement(pCounter);
}

DWORD WINAPI PushThread(LPVOID lpParameter)
{
    Stress *s = static_cast<Stress *>(lpParameter);
    while (!s->bStop) {
        int n = s->lib->PUSHBALL(NULL, s->BALLS);
        if (n < 0 || n > kSlots)
            Bad(&s->nBadResults);
        if (n == 0) {
            InterlockedIncrement(&s->nEmptied);
            // The other pusher may refill a few slots meanwhile, but not all of them: it would
            // stop in its own warning box first. A result of 0 without the emptying leaves 50.
            int nLeft = 0;
            for (int q = 0; q < kSlots; ++q)
                nLeft += ((volatile int *)s->BALLS)[q] > 0;
            if (nLeft < kSlots / 2)
                InterlockedIncrement(&s->nFoundEmptied);
        }
        if (!CountsValid(s->lib->COUNTBALL(s->BALLS)))
            Bad(&s->nBadResults);
        InterlockedIncrement(&s->nPushes);
    }
    return 0;
}

DWORD WINAPI ColourThread(LPVOID lpParameter)
{
    Stress *s = static_cast<Stress *>(lpParameter);
    while (!s->bStop) {
        int q = s->lib->COLORBALL(s->BALLS);
        if (q < kWhite || q > kBlue)
            Bad(&s->nBadResults);
        InterlockedIncrement(&s->nColours);
    }
    return 0;
}

DWORD WINAPI CountThread(LPVOID lpParameter)
{
    Stress *s = static_cast<Stress *>(lpParameter);
    while (!s->bStop) {
        if (!CountsValid(s->lib->COUNTBALL(s->BALLS)))
            Bad(&s->nBadResults);
        InterlockedIncrement(&s->nCounts);
    }
    return 0;
}

// Reads the slots themselves: every one must always hold 0 or a colour.
DWORD WINAPI ScanThread(LPVOID lpParameter)
{
    Stress *s = static_cast<Stress *>(lpParameter);
    volatile int *pSlots = s->BALLS;
    while (!s->bStop) {
        for (int q = 0; q < kSlots; ++q) {
            int v = pSlots[q];
            if (v < 0 || v > kBlue)
                Bad(&s->nBadSlots);
        }
        InterlockedIncrement(&s->nScans);
    }
    return 0;
}

// Plays the user who dismisses every full-basket warning of the pushing threads.
DWORD WINAPI DismissThread(LPVOID lpParameter)
{
    Stress *s = static_cast<Stress *>(lpParameter);
    std::set<HWND> handled; // a box stays visible for a moment after it was told to close
    while (!s->bPushersEnded) {
        WaitUntil(
            [&] {
                for (DWORD id : s->pushers)
                    for (HWND hBox : ThreadDialogs(id)) {
                        if (!handled.insert(hBox).second)
                            continue;
                        MessageBoxSeen seen = ReadMessageBox(hBox);
                        if (seen.text != kFullText)
                            Bad(&s->nBadResults);
                        CloseMessageBox(hBox);
                    }
                return s->bPushersEnded != 0;
            },
            200);
    }
    return 0;
}

class ConcurrentStress : public ConcurrentBasket, public testing::WithParamInterface<PageGuardedBasket::Side> {};

TEST_P(ConcurrentStress, NoSlotOutsideTheBasketAndOnlyColoursInside)
{
    PageGuardedBasket basket(GetParam());
    Stress s;
    s.lib = &lib;
    s.BALLS = basket.BALLS;

    std::vector<HANDLE> threads;
    auto start = [&](LPTHREAD_START_ROUTINE pProc, DWORD *pId) {
        DWORD id = 0;
        HANDLE h = CreateThread(NULL, 0, pProc, &s, CREATE_SUSPENDED, &id);
        ASSERT_NE(h, (HANDLE)NULL);
        threads.push_back(h);
        if (pId)
            *pId = id;
    };
    for (int n = 0; n < 2; ++n) {
        DWORD id = 0;
        start(PushThread, &id);
        s.pushers.push_back(id);
    }
    for (int n = 0; n < 2; ++n)
        start(ColourThread, nullptr);
    for (int n = 0; n < 3; ++n)
        start(CountThread, nullptr);
    start(ScanThread, nullptr);
    HANDLE hDismiss = CreateThread(NULL, 0, DismissThread, &s, 0, NULL);
    ASSERT_NE(hDismiss, (HANDLE)NULL);
    for (HANDLE h : threads)
        ResumeThread(h);

    // run until the basket has been filled and emptied a few times, within a bound
    const LONG kEmptyings = 5;
    DWORD dwStart = GetTickCount();
    WaitUntil([&] { return s.nEmptied >= kEmptyings && GetTickCount() - dwStart >= 1500; }, 20000);
    InterlockedExchange(&s.bStop, 1);
    // a push may still be in its warning box: the dismissing thread goes on until it is out
    DWORD dwWait = WaitForMultipleObjects((DWORD)threads.size(), threads.data(), TRUE, 20000);
    InterlockedExchange(&s.bPushersEnded, 1);
    DWORD dwDismissWait = WaitForSingleObject(hDismiss, 5000);
    for (HANDLE h : threads)
        CloseHandle(h);
    CloseHandle(hDismiss);
    ASSERT_EQ(dwWait, WAIT_OBJECT_0) << "a thread did not end";
    ASSERT_EQ(dwDismissWait, WAIT_OBJECT_0);

    EXPECT_EQ(s.nBadSlots, 0) << "a slot held a value that is neither empty nor a colour";
    EXPECT_EQ(s.nBadResults, 0) << "an operation returned something out of range";
    EXPECT_GE(s.nEmptied, kEmptyings) << "the basket was not filled and emptied while others worked";
    // a pusher is rarely held up between its emptying and its look at the slots
    EXPECT_GE(s.nFoundEmptied, (s.nEmptied + 1) / 2) << "a full basket reported as emptied kept its balls";
    EXPECT_GT(s.nColours, 0);
    EXPECT_GT(s.nCounts, 0);
    EXPECT_GT(s.nScans, 0);
    for (int q = 0; q < kSlots; ++q) {
        EXPECT_GE(basket.BALLS[q], 0) << "slot " << q;
        EXPECT_LE(basket.BALLS[q], kBlue) << "slot " << q;
    }
    std::printf("pushes %ld, recolourings %ld, counts %ld, scans %ld, emptied %ld times (%ld seen empty)\n",
                (long)s.nPushes, (long)s.nColours, (long)s.nCounts, (long)s.nScans, (long)s.nEmptied,
                (long)s.nFoundEmptied);
}

INSTANTIATE_TEST_SUITE_P(Sides, ConcurrentStress,
                         testing::Values(PageGuardedBasket::kGuardAfter, PageGuardedBasket::kGuardBefore),
                         [](const testing::TestParamInfo<PageGuardedBasket::Side> &info) {
                             return std::string(info.param == PageGuardedBasket::kGuardAfter ? "GuardPageAfter"
                                                                                             : "GuardPageBefore");
                         });

// Every operation alone on full and empty baskets, on both sides of the guard.
TEST_F(ConcurrentBasket, SingleCallsStayInsideTheBasket)
{
    for (PageGuardedBasket::Side side : {PageGuardedBasket::kGuardAfter, PageGuardedBasket::kGuardBefore}) {
        PageGuardedBasket basket(side);
        EXPECT_EQ(lib.COUNTBALL(basket.BALLS), 0);
        EXPECT_GE(lib.COLORBALL(basket.BALLS), kWhite);
        for (int q = 0; q < kSlots; ++q)
            basket.BALLS[q] = kRed;
        EXPECT_EQ(lib.COUNTBALL(basket.BALLS), 5000);
        for (int n = 0; n < 500; ++n)
            EXPECT_GE(lib.COLORBALL(basket.BALLS), kWhite);
        for (int q = 0; q < kSlots; ++q)
            basket.BALLS[q] = 0;
        for (int n = 1; n <= kSlots; ++n)
            ASSERT_EQ(lib.PUSHBALL(NULL, basket.BALLS), n);
    }
}

// ---- pushes that race for the same slot ----

const int kRaceBalls = 48; // pushes of a round, shared among the racers
const int kMaxRacers = 4;

// Pushing threads that stay alive across rounds. A round is announced with a start time a
// little ahead, and every racer spins on the clock until then: they set off within the same
// microsecond, each on a core of its own. An event would wake them one after the other
// through the server, and a racer would have done its pushes before the next one woke.
struct PushRace {
    QuorrelLib *lib;
    int *BALLS;
    int nRacers, nEach;
    volatile LONG nRound = 0;      // the round to run; -1 ends the threads
    volatile LONGLONG llStart = 0; // performance counter at which the round starts
    volatile LONG nDone = 0;       // racers done with the current round
    HANDLE hDone;                  // set by the last of them
    int nResults[kMaxRacers][kRaceBalls];
};

struct Racer {
    PushRace *race;
    int nIndex;
};

LONGLONG Now()
{
    LARGE_INTEGER li;
    QueryPerformanceCounter(&li);
    return li.QuadPart;
}

DWORD WINAPI RacePushThread(LPVOID lpParameter)
{
    Racer *p = static_cast<Racer *>(lpParameter);
    PushRace *r = p->race;
    for (LONG nRound = 1;; ++nRound) {
        // between rounds give way now and then: the referee needs a core to check the round
        for (unsigned nSpin = 1; r->nRound != nRound && r->nRound >= 0; ++nSpin)
            if (nSpin % 64 == 0)
                SwitchToThread();
            else
                YieldProcessor();
        if (r->nRound < 0)
            return 0;
        while (Now() < r->llStart)
            YieldProcessor();
        for (int n = 0; n < r->nEach; ++n)
            r->nResults[p->nIndex][n] = r->lib->PUSHBALL(NULL, r->BALLS);
        if (InterlockedIncrement(&r->nDone) == r->nRacers)
            SetEvent(r->hDone);
    }
}

// Two pushing threads run side by side when "Старт" is pressed twice. Pushes that find the
// same empty slot at once must not put one ball over the other: each round's 48 pushes into
// an empty basket leave 48 balls, and each push reports a different count from 1 to 48.
TEST_F(ConcurrentBasket, SimultaneousPushesLoseNoBall)
{
    const int kRounds = 2000;
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    PageGuardedBasket basket(PageGuardedBasket::kGuardAfter);
    PushRace race;
    race.lib = &lib;
    race.BALLS = basket.BALLS;
    // no more racers than cores: a racer without a core would set off late and meet no one
    race.nRacers = si.dwNumberOfProcessors < 2            ? 2
                   : si.dwNumberOfProcessors > kMaxRacers ? kMaxRacers
                                                          : (int)si.dwNumberOfProcessors;
    race.nEach = kRaceBalls / race.nRacers;
    race.hDone = CreateEventA(NULL, FALSE, FALSE, NULL);
    LARGE_INTEGER liFrequency;
    QueryPerformanceFrequency(&liFrequency);
    const LONGLONG llLead = liFrequency.QuadPart / 2000; // half a millisecond
    Racer racers[kMaxRacers];
    HANDLE threads[kMaxRacers];
    for (int t = 0; t < race.nRacers; ++t) {
        racers[t] = Racer{&race, t};
        threads[t] = CreateThread(NULL, 0, RacePushThread, &racers[t], 0, NULL);
        ASSERT_NE(threads[t], (HANDLE)NULL);
    }
    const int nBalls = race.nRacers * race.nEach;
    int nLostRounds = 0, nFirstLost = -1, nBallsLost = 0;
    for (int nRound = 1; nRound <= kRounds; ++nRound) {
        for (int q = 0; q < kSlots; ++q)
            basket.BALLS[q] = 0;
        race.nDone = 0;
        race.llStart = Now() + llLead;
        InterlockedExchange(&race.nRound, nRound);
        if (WaitForSingleObject(race.hDone, 10000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "round " << nRound << " did not end";
            break;
        }
        std::multiset<int> reported;
        for (int t = 0; t < race.nRacers; ++t)
            reported.insert(race.nResults[t], race.nResults[t] + race.nEach);
        Counts c = Unpack(lib.COUNTBALL(basket.BALLS));
        int nCounted = c.nW + c.nR + c.nB;
        bool bDistinct = reported.size() == std::set<int>(reported.begin(), reported.end()).size();
        if (nCounted != nBalls || !bDistinct || *reported.begin() != 1 || *reported.rbegin() != nBalls) {
            if (nFirstLost < 0)
                nFirstLost = nRound;
            nLostRounds++;
            nBallsLost += nBalls - nCounted;
        }
    }
    InterlockedExchange(&race.nRound, -1);
    EXPECT_EQ(WaitForMultipleObjects(race.nRacers, threads, TRUE, 10000), WAIT_OBJECT_0);
    for (int t = 0; t < race.nRacers; ++t)
        CloseHandle(threads[t]);
    CloseHandle(race.hDone);
    EXPECT_EQ(nLostRounds, 0) << race.nRacers << " racers: two pushes took one slot in " << nLostRounds << " of "
                              << kRounds << " rounds (first in round " << nFirstLost << "), " << nBallsLost
                              << " balls lost";
}

} // namespace
