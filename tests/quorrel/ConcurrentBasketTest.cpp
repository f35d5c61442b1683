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

    long SlotOf(ULONG_PTR address) const
    {
        return (long)((LONG_PTR)address - (LONG_PTR)BALLS) / (long)sizeof(int);
    }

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
        if (n == 0)
            InterlockedIncrement(&s->nEmptied);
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
    std::set<HWND> handled;     // a box stays visible for a moment after it was told to close
    while (!s->bPushersEnded) {
        WaitUntil([&] {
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
        }, 200);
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
    EXPECT_GT(s.nColours, 0);
    EXPECT_GT(s.nCounts, 0);
    EXPECT_GT(s.nScans, 0);
    for (int q = 0; q < kSlots; ++q) {
        EXPECT_GE(basket.BALLS[q], 0) << "slot " << q;
        EXPECT_LE(basket.BALLS[q], kBlue) << "slot " << q;
    }
    std::printf("pushes %ld, recolourings %ld, counts %ld, scans %ld, emptied %ld times\n",
                (long)s.nPushes, (long)s.nColours, (long)s.nCounts, (long)s.nScans, (long)s.nEmptied);
}

INSTANTIATE_TEST_SUITE_P(Sides, ConcurrentStress,
    testing::Values(PageGuardedBasket::kGuardAfter, PageGuardedBasket::kGuardBefore),
    [](const testing::TestParamInfo<PageGuardedBasket::Side> &info) {
        return std::string(info.param == PageGuardedBasket::kGuardAfter ? "GuardPageAfter" : "GuardPageBefore");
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

struct PushRace {
    QuorrelLib *lib;
    int *BALLS;
    HANDLE hGo;
    int nPushes;
    std::vector<int> results;
};

DWORD WINAPI RacePushThread(LPVOID lpParameter)
{
    PushRace *r = static_cast<PushRace *>(lpParameter);
    WaitForSingleObject(r->hGo, INFINITE);
    for (int n = 0; n < r->nPushes; ++n)
        r->results.push_back(r->lib->PUSHBALL(NULL, r->BALLS));
    return 0;
}

// Two pushing threads run side by side when "Старт" is pressed twice. Pushes that find the
// same empty slot at once must not put one ball over the other: 48 pushes into an empty
// basket leave 48 balls, and each push reports a different count.
TEST_F(ConcurrentBasket, SimultaneousPushesLoseNoBall)
{
    const int kThreads = 4, kEach = 12;
    const int kRounds = 200;
    HANDLE hGo = CreateEventA(NULL, TRUE, FALSE, NULL);
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        PageGuardedBasket basket(nRound % 2 ? PageGuardedBasket::kGuardBefore : PageGuardedBasket::kGuardAfter);
        ResetEvent(hGo);
        PushRace races[kThreads];
        HANDLE threads[kThreads];
        for (int t = 0; t < kThreads; ++t) {
            races[t] = PushRace{&lib, basket.BALLS, hGo, kEach, {}};
            threads[t] = CreateThread(NULL, 0, RacePushThread, &races[t], 0, NULL);
            ASSERT_NE(threads[t], (HANDLE)NULL);
        }
        SetEvent(hGo);
        DWORD dwWait = WaitForMultipleObjects(kThreads, threads, TRUE, 10000);
        for (HANDLE h : threads)
            CloseHandle(h);
        ASSERT_EQ(dwWait, WAIT_OBJECT_0);

        std::multiset<int> reported;
        for (const PushRace &r : races)
            reported.insert(r.results.begin(), r.results.end());
        std::multiset<int> expected;
        for (int n = 1; n <= kThreads * kEach; ++n)
            expected.insert(n);
        ASSERT_EQ(reported, expected) << "round " << nRound << ": two pushes reported the same count";
        Counts c = Unpack(lib.COUNTBALL(basket.BALLS));
        ASSERT_EQ(c.nW + c.nR + c.nB, kThreads * kEach) << "round " << nRound << ": a ball was lost";
    }
    CloseHandle(hGo);
}

} // namespace
