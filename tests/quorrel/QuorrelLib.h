// The library as the program binds it: loaded by its file name, operations looked up by name.
#ifndef QUORREL_LIB_H
#define QUORREL_LIB_H

#include <windows.h>
#include <string>
#include <gtest/gtest.h>

typedef int(WINAPI *PushBallProc)(HWND hWnd, int *BALLS);
typedef int(WINAPI *ColorBallProc)(int *BALLS);
typedef int(WINAPI *CountBallProc)(int *BALLS);

// What the library promises, written out here rather than taken from its source.
const int kSlots = 50;
const int kWhite = 1, kRed = 2, kBlue = 3;
const char kLibraryName[] = "Quorrel.dll";
const char kFullText[] = "Корзина заполнена до предела и будет очищена";
const char kFullCaption[] = "Внимание";

struct Counts {
    int nW, nR, nB;
};

inline Counts Unpack(int nWRB)
{
    Counts c;
    c.nB = nWRB / 10000;
    c.nR = nWRB % 10000 / 100;
    c.nW = nWRB % 100;
    return c;
}

inline int Pack(int nW, int nR, int nB)
{
    return nW + 100 * nR + 10000 * nB;
}

class QuorrelLib {
public:
    HMODULE hLib = NULL;
    PushBallProc PUSHBALL = nullptr;
    ColorBallProc COLORBALL = nullptr;
    CountBallProc COUNTBALL = nullptr;

    // Fails the current test (fatally) when the library or an operation is missing.
    void Load()
    {
        hLib = LoadLibraryA(kLibraryName);
        ASSERT_NE(hLib, (HMODULE)NULL) << kLibraryName << " not found, error " << GetLastError();
        PUSHBALL = (PushBallProc)GetProcAddress(hLib, "PUSHBALL");
        COLORBALL = (ColorBallProc)GetProcAddress(hLib, "COLORBALL");
        COUNTBALL = (CountBallProc)GetProcAddress(hLib, "COUNTBALL");
        ASSERT_TRUE(PUSHBALL && COLORBALL && COUNTBALL) << "an operation is not exported by name";
    }

    void Free()
    {
        if (hLib)
            FreeLibrary(hLib);
        hLib = NULL;
        PUSHBALL = nullptr;
        COLORBALL = nullptr;
        COUNTBALL = nullptr;
    }

    ~QuorrelLib() { Free(); }
};

// A basket with words on both sides that no operation may change.
struct GuardedBasket {
    static const int kGuard = 16;
    static const int kSentinel = 0x5A5A5A5A;
    int nBefore[kGuard];
    int BALLS[kSlots];
    int nAfter[kGuard];

    GuardedBasket()
    {
        for (int q = 0; q < kGuard; ++q)
            nBefore[q] = nAfter[q] = kSentinel;
        Fill(0);
    }

    void Fill(int nValue)
    {
        for (int q = 0; q < kSlots; ++q)
            BALLS[q] = nValue;
    }

    bool GuardsIntact() const
    {
        for (int q = 0; q < kGuard; ++q)
            if (nBefore[q] != kSentinel || nAfter[q] != kSentinel)
                return false;
        return true;
    }

    int Occupied() const
    {
        int n = 0;
        for (int q = 0; q < kSlots; ++q)
            n += BALLS[q] > 0;
        return n;
    }
};

#endif
