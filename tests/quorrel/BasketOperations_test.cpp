// The three basket operations through the real library, one call at a time.
#include <cstring>
#include <set>
#include <vector>
#include "QuorrelLib.h"
#include "TestSupport.h"

namespace {

// Base of all fixtures here: the library is loaded before each test, and after it the words around
// the basket are checked for writes outside the array. A derived fixture that overrides SetUp or
// TearDown must call these, or it loses both.
class BasketOperations : public testing::Test {
protected:
    QuorrelLib lib;
    GuardedBasket basket;

    void SetUp() override { lib.Load(); }
    void TearDown() override { EXPECT_TRUE(basket.GuardsIntact()) << "a word beside the basket changed"; }
};

// A PUSHBALL on a thread of its own, as the program's pushing thread makes it, so that
// this thread can pump the owner's messages and find the warning box.
struct PushCall {
    PushBallProc PUSHBALL;
    HWND hOwner;
    int *BALLS;
    // No result expected of PUSHBALL is negative, so -1 in a failure message means that it has not
    // returned yet.
    volatile LONG nResult = -1;
    // Set last by the thread: once it reads 1, nResult and hActiveAfter hold their final values.
    volatile LONG bDone = 0;
    HWND hActiveAfter = NULL; // the pushing thread's active window once PUSHBALL has returned
    HANDLE hThread = NULL;
    // Box() finds the warning by this thread, so a dialog of another thread is not taken for it.
    DWORD dwThreadId = 0;

    static DWORD WINAPI Run(LPVOID lpParameter)
    {
        PushCall *p = static_cast<PushCall *>(lpParameter);
        // Blocks here for as long as the warning box is up.
        InterlockedExchange(&p->nResult, p->PUSHBALL(p->hOwner, p->BALLS));
        // GetActiveWindow answers only for the calling thread's input, so it has to be asked here
        // and not by the test.
        p->hActiveAfter = GetActiveWindow();
        InterlockedExchange(&p->bDone, 1);
        return 0;
    }

    // The thread starts in the body, when every member has its value, and keeps a pointer to this
    // object. The object must therefore stay where it is until the thread ends.
    PushCall(PushBallProc pProc, HWND hOwnerWnd, int *pBalls) : PUSHBALL(pProc), hOwner(hOwnerWnd), BALLS(pBalls)
    {
        hThread = CreateThread(NULL, 0, Run, this, 0, &dwThreadId);
    }

    bool Done() const { return bDone != 0; }

    // The warning box of this call, NULL until it shows.
    HWND Box() const
    {
        // Asks anew at each call, so it can be polled while the box is still on its way and gives
        // NULL again after it has closed.
        std::vector<HWND> boxes = ThreadDialogs(dwThreadId);
        return boxes.empty() ? NULL : boxes.front();
    }

    // The thread uses this object and the caller's basket, so it has to end before either goes
    // away, also when a failed assertion leaves the test early. The wait pumps messages, because a
    // box owned by a window of this thread may need them to close.
    ~PushCall()
    {
        // never leave a box behind that holds the thread
        if (!PumpUntil([&] { return Done(); }, 0))
            PumpUntil(
                [&] {
                    // Tried on each pass, since the box may appear only after the waiting has
                    // begun.
                    if (HWND hBox = Box())
                        CloseMessageBox(hBox);
                    return Done();
                },
                5000);
        // bDone is set just before the thread function returns, so after a normal call this wait
        // is short.
        WaitForSingleObject(hThread, 20000);
        CloseHandle(hThread);
    }
};

TEST_F(BasketOperations, EmptyBasketTakesItsFirstBallInSlotZero)
{
    EXPECT_EQ(lib.COUNTBALL(basket.BALLS), 0);

    // The result is the number of the slot filled, counted from 1, so the first ball gives 1.
    EXPECT_EQ(lib.PUSHBALL(NULL, basket.BALLS), 1);
    // The library picks the colour itself, so only its range can be checked.
    EXPECT_GE(basket.BALLS[0], kWhite);
    EXPECT_LE(basket.BALLS[0], kBlue);
    EXPECT_EQ(basket.Occupied(), 1);

    // A second basket, because the first one is no longer empty.
    GuardedBasket other;
    int q = lib.COLORBALL(other.BALLS);
    EXPECT_GE(q, kWhite);
    EXPECT_LE(q, kBlue);
    EXPECT_EQ(other.BALLS[0], q) << "on an empty basket the colour goes into slot 0";
    EXPECT_EQ(other.Occupied(), 1);
    // One of the comparisons is true and counts as 1, the others as 0; a blue ball gives Pack(0,
    // 0, 1), which is 10000.
    EXPECT_EQ(lib.COUNTBALL(other.BALLS), Pack(q == kWhite, q == kRed, q == kBlue));
    EXPECT_TRUE(other.GuardsIntact());
}

TEST_F(BasketOperations, PushesFillTheBasketInOrderUpToFiftyWithoutWarning)
{
    // Makes 49 pushes, each returning its own number. The checks are fatal because every push
    // builds on the one before it.
    for (int n = 1; n < kSlots; ++n) {
        ASSERT_EQ(lib.PUSHBALL(NULL, basket.BALLS), n);
        ASSERT_EQ(basket.Occupied(), n);
        ASSERT_GT(basket.BALLS[n - 1], 0) << "ball " << n << " is not in slot " << n - 1;
    }

    // the 50th ball: no box, the basket just becomes full
    PushCall call(lib.PUSHBALL, NULL, basket.BALLS);
    bool bBox = false;
    // Ends on the return or on a box, whichever comes first, so an unwanted warning is noticed at
    // once instead of after the whole timeout.
    PumpUntil([&] { return call.Done() || (bBox = call.Box() != NULL); }, 20000);
    EXPECT_FALSE(bBox) << "a warning came with the 50th ball";
    PumpUntil([&] { return call.Done(); }, 20000);
    ASSERT_TRUE(call.Done());
    EXPECT_EQ(call.nResult, kSlots);

    // The three counts must add up to 50, so each ball was counted under exactly one colour.
    Counts c = Unpack(lib.COUNTBALL(basket.BALLS));
    EXPECT_EQ(c.nW + c.nR + c.nB, kSlots);
    for (int q = 0; q < kSlots; ++q) {
        EXPECT_GE(basket.BALLS[q], kWhite) << "slot " << q;
        EXPECT_LE(basket.BALLS[q], kBlue) << "slot " << q;
    }
}

struct PushCase {
    // Becomes part of the test's name, so it must be unique in its list and made of letters and
    // digits only.
    const char *name;
    std::vector<int> slots; // the first slots; the rest are empty
    int nExpected;          // PUSHBALL's result, and so the slot that takes the ball + 1
};

// GoogleTest finds this by the type's namespace and prints the name in messages; without it the
// parameter would appear as raw bytes.
void PrintTo(const PushCase &c, std::ostream *os)
{
    *os << c.name;
}

class PushInto : public BasketOperations, public testing::WithParamInterface<PushCase> {};

TEST_P(PushInto, FirstEmptySlot)
{
    const PushCase &c = GetParam();
    for (size_t q = 0; q < c.slots.size(); ++q)
        basket.BALLS[q] = c.slots[q];
    // A copy to show that a push writes one slot and leaves the other 49 alone.
    int nBefore[kSlots];
    std::memcpy(nBefore, basket.BALLS, sizeof nBefore);

    EXPECT_EQ(lib.PUSHBALL(NULL, basket.BALLS), c.nExpected);
    // From the result back to the index: 6 means that slot 5 took the ball.
    int nTaken = c.nExpected - 1;
    EXPECT_GE(basket.BALLS[nTaken], kWhite);
    EXPECT_LE(basket.BALLS[nTaken], kBlue);
    for (int q = 0; q < kSlots; ++q)
        if (q != nTaken) {
            EXPECT_EQ(basket.BALLS[q], nBefore[q]) << "slot " << q << " changed";
        }
}

// A slot is free when its value is 0 or less. In the first case slot 5 holds the first 0, giving 6
// although balls follow it; ten values of 4, 7 and 100 all count as occupied, giving 11; a leading
// -1 is free, giving 1; and 49 red balls leave only slot 49, giving 50.
INSTANTIATE_TEST_SUITE_P(Baskets, PushInto,
                         testing::Values(PushCase{"GapAfterFiveBalls", {1, 2, 3, 1, 2, 0, 3, 3, 1}, 6},
                                         PushCase{
                                             "OutOfRangeValuesAreOccupied", {7, 4, 100, 7, 4, 100, 7, 4, 100, 7}, 11},
                                         PushCase{"NegativeValueIsEmpty", {-1, 2, 3}, 1},
                                         PushCase{"LastSlotFree", std::vector<int>(kSlots - 1, kRed), kSlots}),
                         [](const testing::TestParamInfo<PushCase> &info) { return std::string(info.param.name); });

struct CountCase {
    const char *name;
    std::vector<int> slots;
    // White + 100 * red + 10000 * blue: 12 white, 20 red and 18 blue give 182012.
    int nExpected;
};

void PrintTo(const CountCase &c, std::ostream *os)
{
    *os << c.name;
}

// Takes one ball of each colour in turn until that colour runs out. Balls(12, 20, 18) gives 12
// rounds of blue, white, red, then 6 of blue, red, then 2 red, 50 in all. The counts must not be
// negative, as the loop ends only when each is exactly 0.
std::vector<int> Balls(int nW, int nR, int nB)
{
    // interleaved, so that no count can come from a position
    std::vector<int> v;
    while (nW || nR || nB) {
        if (nB) {
            v.push_back(kBlue);
            --nB;
        }
        if (nW) {
            v.push_back(kWhite);
            --nW;
        }
        if (nR) {
            v.push_back(kRed);
            --nR;
        }
    }
    return v;
}

// 49 empty slots come before the value, so a count that stopped at the first gap would miss it.
std::vector<int> LastSlotOnly(int nValue)
{
    std::vector<int> v(kSlots, 0);
    v[kSlots - 1] = nValue;
    return v;
}

class CountOf : public BasketOperations, public testing::WithParamInterface<CountCase> {};

TEST_P(CountOf, PackedCounts)
{
    const CountCase &c = GetParam();
    for (size_t q = 0; q < c.slots.size(); ++q)
        basket.BALLS[q] = c.slots[q];
    // Counting must only read, so the whole array is compared with this copy afterwards.
    int nBefore[kSlots];
    std::memcpy(nBefore, basket.BALLS, sizeof nBefore);

    EXPECT_EQ(lib.COUNTBALL(basket.BALLS), c.nExpected);
    EXPECT_EQ(std::memcmp(nBefore, basket.BALLS, sizeof nBefore), 0) << "COUNTBALL changed the basket";
}

// In the mixed case only 1, 2, 3 and 3 are colours, which makes 1 white, 1 red and 2 blue, or
// 20101. The other values, the 0 among them, add nothing.
INSTANTIATE_TEST_SUITE_P(Baskets, CountOf,
                         testing::Values(CountCase{"FiftyWhite", std::vector<int>(kSlots, kWhite), 50},
                                         CountCase{"FiftyRed", std::vector<int>(kSlots, kRed), 5000},
                                         CountCase{"FiftyBlue", std::vector<int>(kSlots, kBlue), 500000},
                                         CountCase{"TwelveTwentyEighteen", Balls(12, 20, 18), 182012},
                                         CountCase{"WholeArrayNotOnlyThePrefix", LastSlotOnly(kBlue), 10000},
                                         CountCase{"ValuesOutsideTheColoursCountNowhere",
                                                   {4, 1, -1, 7, 2, 100, -3, 3, 0, 5, 3},
                                                   Pack(1, 1, 2)},
                                         CountCase{"NothingButOutOfRangeValues", std::vector<int>(kSlots, 4), 0}),
                         [](const testing::TestParamInfo<CountCase> &info) { return std::string(info.param.name); });

// A stray ball must leave a gap: with a prefix of 10 and a stray at 20, slots 10 to 19 are empty
// and slot 20 must never be chosen.
struct ColourCase {
    const char *name;
    int nPrefix; // occupied slots from slot 0 (value 7: never a colour, so every write shows)
    int nStray;  // a ball after the first gap, -1 for none
};

void PrintTo(const ColourCase &c, std::ostream *os)
{
    *os << c.name;
}

class ColourChoice : public BasketOperations, public testing::WithParamInterface<ColourCase> {};

// COLORBALL picks among the occupied prefix only, reaches every slot of it, and writes the
// colour it returns.
TEST_P(ColourChoice, TargetIsAnySlotOfTheOccupiedPrefix)
{
    const int kMarker = 7;
    const ColourCase &c = GetParam();
    for (int q = 0; q < c.nPrefix; ++q)
        basket.BALLS[q] = kMarker;
    if (c.nStray >= 0)
        basket.BALLS[c.nStray] = kMarker;

    std::set<int> targets, colours;
    // Enough calls for chance not to matter: if the choice is even, each of 50 slots comes up
    // about 40 times, and missing one is practically impossible.
    const int kCalls = 2000;
    for (int n = 0; n < kCalls; ++n) {
        int q = lib.COLORBALL(basket.BALLS);
        std::vector<int> changed;
        // Looks through the whole basket and not just the prefix, so a write to an empty slot or
        // to the stray ball is seen too.
        for (int s = 0; s < kSlots; ++s)
            if (basket.BALLS[s] != kMarker && basket.BALLS[s] != 0)
                changed.push_back(s);
        ASSERT_EQ(changed.size(), 1u) << "call " << n << " did not write exactly one slot";
        ASSERT_EQ(basket.BALLS[changed[0]], q) << "the slot does not hold the colour returned";
        ASSERT_LT(changed[0], c.nPrefix) << "a slot outside the occupied prefix was coloured";
        targets.insert(changed[0]);
        colours.insert(q);
        // Puts the marker back, so that each call meets the same basket and the next write is
        // again the only one to show.
        basket.BALLS[changed[0]] = kMarker;
    }
    EXPECT_EQ((int)targets.size(), c.nPrefix) << "some slots of the prefix were never chosen";
    EXPECT_EQ(colours, (std::set<int>{kWhite, kRed, kBlue}));
}

INSTANTIATE_TEST_SUITE_P(Baskets, ColourChoice,
                         testing::Values(ColourCase{"OneBall", 1, -1}, ColourCase{"TenBallsAndAStrayOne", 10, 20},
                                         ColourCase{"FullBasket", kSlots, -1}),
                         [](const testing::TestParamInfo<ColourCase> &info) { return std::string(info.param.name); });

// ---- the full basket ----

struct FullCase {
    const char *name;
    std::vector<int> slots;
    // Whether PUSHBALL is given hOwner or NULL; the checks of the owner's state run only when it
    // is true.
    bool bOwner;
};

void PrintTo(const FullCase &c, std::ostream *os)
{
    *os << c.name;
}

class FullBasket : public BasketOperations, public testing::WithParamInterface<FullCase> {
protected:
    HWND hOwner = NULL;

    void SetUp() override
    {
        // Loads the library first. TearDown goes the other way round and destroys the window
        // before the base checks the guards.
        BasketOperations::SetUp();
        // Created on the test's thread while the box comes from the pushing thread, so the test
        // has to keep pumping messages as long as the two windows deal with each other.
        hOwner = CreateWindowExA(0, "STATIC", "Quorrel owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, NULL,
                                 NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(hOwner, (HWND)NULL);
    }

    void TearDown() override
    {
        DestroyWindow(hOwner);
        BasketOperations::TearDown();
    }
};

TEST_P(FullBasket, WarnsWhileFullThenEmptiesAndReturnsZero)
{
    const FullCase &c = GetParam();
    // With one slot free there would be no warning, and the wait for the box would end in a
    // misleading failure.
    ASSERT_EQ((int)c.slots.size(), kSlots);
    for (int q = 0; q < kSlots; ++q)
        basket.BALLS[q] = c.slots[q];
    const int nCountBefore = lib.COUNTBALL(basket.BALLS);
    HWND hGiven = c.bOwner ? hOwner : NULL;

    PushCall call(lib.PUSHBALL, hGiven, basket.BALLS);
    HWND hBox = NULL;
    // Also ends when the call returns, so a push that gives no warning fails at once with its
    // result in the message.
    ASSERT_TRUE(PumpUntil([&] { return (hBox = call.Box()) != NULL || call.Done(); }, 20000));
    ASSERT_NE(hBox, (HWND)NULL) << "no warning box; PUSHBALL returned " << call.nResult;

    MessageBoxSeen seen = ReadMessageBox(hBox);
    EXPECT_EQ(seen.text, kFullText);
    EXPECT_EQ(seen.caption, kFullCaption);
    EXPECT_EQ(seen.hOwner, hGiven);
    EXPECT_EQ(seen.hIcon, SystemIcon(IDI_EXCLAMATION)) << "not the exclamation icon";
    EXPECT_EQ(seen.buttons.size(), 1u);
    HWND hOk = GetDlgItem(hBox, IDOK);
    EXPECT_TRUE(hOk && IsWindowVisible(hOk)) << "the one button is not OK";
    if (c.bOwner) {
        EXPECT_FALSE(IsWindowEnabled(hOwner)) << "the box is not modal to its owner";
        // the owner's thread shares its input with the box, as Windows joins them: a key that
        // comes to the owner goes to the box's button
        GUITHREADINFO gti = {};
        // GetGUIThreadInfo fails unless the size is filled in.
        gti.cbSize = sizeof gti;
        EXPECT_TRUE(
            PumpUntil([&] { return GetGUIThreadInfo(GetCurrentThreadId(), &gti) && gti.hwndFocus == hOk; }, 20000))
            << "the owner's thread has its own focus " << gti.hwndFocus << ", not the box's button";
        EXPECT_EQ(gti.hwndActive, hBox) << "the owner's thread does not see the box active";
    }

    // while the box is up, the basket is still full and untouched
    EXPECT_FALSE(call.Done());
    // Emptying must wait for the box to be dismissed, so the slots are compared while it is still
    // up.
    for (int q = 0; q < kSlots; ++q)
        EXPECT_EQ(basket.BALLS[q], c.slots[q]) << "slot " << q << " changed before the box was dismissed";
    EXPECT_EQ(lib.COUNTBALL(basket.BALLS), nCountBefore);

    CloseMessageBox(hBox);
    // The result and the basket are read only after this wait, when the pushing thread has
    // finished with both.
    ASSERT_TRUE(PumpUntil([&] { return call.Done(); }, 20000)) << "PUSHBALL did not return after OK";
    // The ball that found no room is not placed: the basket ends up empty and the result is 0, not
    // 1.
    EXPECT_EQ(call.nResult, 0);
    EXPECT_EQ(basket.Occupied(), 0);
    for (int q = 0; q < kSlots; ++q)
        EXPECT_EQ(basket.BALLS[q], 0) << "slot " << q;
    EXPECT_EQ(lib.COUNTBALL(basket.BALLS), 0);
    if (c.bOwner) {
        EXPECT_TRUE(IsWindowEnabled(hOwner));
    }
    EXPECT_EQ(call.hActiveAfter, (HWND)NULL) << "the pushing thread's input is still the owner's";

    // the next push starts the basket again
    EXPECT_EQ(lib.PUSHBALL(hGiven, basket.BALLS), 1);
}

// Every case fills all 50 slots. With fifty values of 4 COUNTBALL gives 0, yet the basket is full
// for PUSHBALL, which looks at whether a slot is taken and not at its colour.
INSTANTIATE_TEST_SUITE_P(Baskets, FullBasket,
                         testing::Values(FullCase{"FiftyWhite", std::vector<int>(kSlots, kWhite), true},
                                         FullCase{"TwelveTwentyEighteen", Balls(12, 20, 18), true},
                                         FullCase{"OutOfRangeValuesFillItToo", std::vector<int>(kSlots, 4), true},
                                         FullCase{"NoOwner", std::vector<int>(kSlots, kBlue), false}),
                         [](const testing::TestParamInfo<FullCase> &info) { return std::string(info.param.name); });

} // namespace
