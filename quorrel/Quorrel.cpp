/* Quorrel: the basket operations. The basket belongs to the caller; the library keeps
   nothing between calls but its random generator. */
#include <time.h>
#include <type_traits>
#include "Quorrel.h"

#define COLOUR_COUNT 3

/* A linear congruential step modulo 2^32; its low bits are weak, so a draw is taken
   from the mixed state (a 32-bit finaliser) rather than from the state itself. */
#define LCG_MULTIPLIER 1103515245u
#define LCG_INCREMENT  12345u
#define MIX_SHIFT      16
#define MIX_MULTIPLIER 0x45D9F3Bu
#define DRAW_MASK      0x7FFFFFFFu

static const char cFullText[] = "Корзина заполнена до предела и будет очищена";
static const char cFullCaption[] = "Внимание";

/* One state for every thread that calls in (the C runtime's rand keeps one per thread). */
static volatile LONG lRandomState;

static void SeedRandom(void)
{
    InterlockedExchange(&lRandomState, (LONG)time(NULL));
}

static DWORD MixState(DWORD dwState)
{
    dwState ^= dwState >> MIX_SHIFT;
    dwState *= MIX_MULTIPLIER;
    dwState ^= dwState >> MIX_SHIFT;
    dwState *= MIX_MULTIPLIER;
    dwState ^= dwState >> MIX_SHIFT;
    return dwState;
}

/* A non-negative 31-bit number; the state advances by compare-exchange so that two
   threads never take the same step. */
static int NextRandom(void)
{
    LONG lOld, lNew;
    do {
        lOld = lRandomState;
        lNew = (LONG)((DWORD)lOld * LCG_MULTIPLIER + LCG_INCREMENT);
    } while (InterlockedCompareExchange(&lRandomState, lNew, lOld) != lOld);
    return (int)(MixState((DWORD)lNew) & DRAW_MASK);
}

static int DrawBelow(int n)
{
    return NextRandom() % n;
}

static int DrawColour(void)
{
    return DrawBelow(COLOUR_COUNT) + BALL_WHITE;
}

/* Aligned 32-bit loads are indivisible on x86; volatile keeps each one a single read. */
static int ReadSlot(int *BALLS, int nSlot)
{
    return ((volatile LONG *)BALLS)[nSlot];
}

static void WriteSlot(int *BALLS, int nSlot, int nValue)
{
    InterlockedExchange((volatile LONG *)&BALLS[nSlot], nValue);
}

/* Stores the ball only if the slot still holds what was read, so that two pushes that
   found the same empty slot do not put one ball over the other. */
static BOOL ClaimSlot(int *BALLS, int nSlot, int nSeen, int nColour)
{
    return InterlockedCompareExchange((volatile LONG *)&BALLS[nSlot], nColour, nSeen) == nSeen;
}

static int PackCounts(int nW, int nR, int nB)
{
    return nW + nR * PACK_RED + nB * PACK_BLUE;
}

/* Windows joins the input of a thread that makes a window owned by another thread's window
   with that thread's input, so the box takes its owner's keyboard; Wine does not. Under Wine a
   key goes to the input of the thread whose window has the X focus, and X leaves that on the
   owner when it refuses Wine's request for the box (dated by a clock that can run a millisecond
   ahead of the X server's): the owner's thread has no focus then, and Enter and Esc are lost.
   Joined here as Windows joins them, the keys reach the box either way. */
static void WarnFull(HWND hWnd)
{
    DWORD dwOwner = hWnd ? GetWindowThreadProcessId(hWnd, NULL) : 0;
    DWORD dwSelf = GetCurrentThreadId();
    BOOL bJoined = dwOwner && dwOwner != dwSelf && AttachThreadInput(dwSelf, dwOwner, TRUE);
    MessageBoxA(hWnd, cFullText, cFullCaption, MB_OK | MB_ICONWARNING);
    if (bJoined)
        AttachThreadInput(dwSelf, dwOwner, FALSE);
}

extern "C" int WINAPI PUSHBALL(HWND hWnd, int *BALLS)
{
    int nBalls = 0;
    int nColour = BALL_EMPTY;
    for (;;) {
        int nSeen = ReadSlot(BALLS, nBalls);
        if (nSeen <= BALL_EMPTY) {
            if (nColour == BALL_EMPTY)
                nColour = DrawColour();
            if (ClaimSlot(BALLS, nBalls, nSeen, nColour))
                return nBalls + 1;
        }
        ++nBalls;
        if (nBalls == BASKET_SLOTS) {
            WarnFull(hWnd);
            for (int q = 0; q < BASKET_SLOTS; ++q)
                WriteSlot(BALLS, q, BALL_EMPTY);
            return 0;
        }
    }
}

extern "C" int WINAPI COLORBALL(int *BALLS)
{
    int nBalls = 0;
    while (nBalls < BASKET_SLOTS && ReadSlot(BALLS, nBalls) > BALL_EMPTY)
        ++nBalls;
    int q = DrawColour();
    int nTarget = nBalls > 0 ? DrawBelow(nBalls) : 0;
    WriteSlot(BALLS, nTarget, q);
    return q;
}

extern "C" int WINAPI COUNTBALL(int *BALLS)
{
    int nW = 0, nR = 0, nB = 0;
    for (int q = 0; q < BASKET_SLOTS; ++q) {
        switch (ReadSlot(BALLS, q)) {
        case BALL_WHITE: ++nW; break;
        case BALL_RED: ++nR; break;
        case BALL_BLUE: ++nB; break;
        default: break;
        }
    }
    return PackCounts(nW, nR, nB);
}

/* The operations are what the program's pointers take them to be */
static_assert(std::is_same<decltype(&PUSHBALL), PUSHBALLPROC>::value, "PUSHBALL");
static_assert(std::is_same<decltype(&COLORBALL), COLORBALLPROC>::value, "COLORBALL");
static_assert(std::is_same<decltype(&COUNTBALL), COUNTBALLPROC>::value, "COUNTBALL");

/* The C runtime's start-up routine calls this with every loader notification, after it
   has set itself up on attach. */
extern "C" BOOL WINAPI DllEntryPoint(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved)
{
    (void)hinstDLL;
    (void)lpvReserved;
    switch (fdwReason) {
    case DLL_PROCESS_ATTACH:
    case DLL_THREAD_ATTACH: SeedRandom(); break;
    case DLL_THREAD_DETACH:
    case DLL_PROCESS_DETACH: break;
    }
    return TRUE;
}
