// The program's calls into KERNEL32 that make its threads, end them, let them wait and let its
// library go, as this test program's import table routes them: the program's code is linked
// into the test program, so an entry of the table pointed here sees every call the program makes
// to that function (the tests' own calls pass through as well). Each call goes on to the real
// function; a test may make a thread's creation fail, hold a thread back before its wait for the
// semaphore or at its end, and a release of the library made while a worker still runs is noted
// and carried out once the workers have ended, so that the fault fails the test instead of
// crashing it. What is noted is what the program asked for and when: a record that a busy
// machine, which only makes the platform late, does not change.
#ifndef KERNEL_CALLS_H
#define KERNEL_CALLS_H

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>
#include "BasketTesting.h"

class KernelCalls {
public:
    // A thread the program made while this lived, in the order it made them.
    struct Made {
        HANDLE hProgram; // the handle the program got
        HANDLE hOwn;     // a handle of the test's own to the same thread
        DWORD dwThread;
        int nWorker; // which of the five thread functions it runs, -1 for another
    };
    // A wait of a worker, or of the watched thread on threads the program made; a Sleep is a
    // wait on no handle.
    struct Wait {
        DWORD dwThread;
        int nWorker;
        std::vector<HANDLE> handles;
        BOOL bAll;
        DWORD dwTimeout;
        DWORD dwCalled, dwReturned; // GetTickCount as the real call began and once it had returned
        DWORD dwResult;
        bool bReturned;
        LONG nSeq; // its place among the writes, the library calls and the other waits
    };
    // A ReleaseSemaphore of a worker.
    struct Post {
        DWORD dwThread;
        HANDLE hSemaphore;
        BOOL bDone; // what it returned
        LONG nSeq;
    };
    // A FreeLibrary of the basket library, and how many workers were alive when it came.
    struct Free {
        DWORD dwThread;
        DWORD dwTick;
        int nAlive;
    };

    KernelCalls()
    {
        // Every static the hooks use is made before they are in place: a static made under
        // contention waits on a lock of the threads library, which is linked into this program
        // and waits through the same table, and would come back into the hook that made it.
        RealCreate();
        RealExit();
        RealWaitOne();
        RealWaitMany();
        RealSleep();
        RealFree();
        RealPost();
        Worker();
        HookInside::Ready();
        State &s = St();
        EnterCriticalSection(&s.cs);
        EXPECT_FALSE(s.bActive) << "two KernelCalls at once";
        s.bActive = true;
        s.nGeneration++;
        s.nFailLeft = 0;
        s.bFailArmed = false;
        s.dwWatched = 0;
        s.nHoldExit = (size_t)-1;
        s.bExitHeld = false;
        s.holdSemaphore.clear();
        s.hExitGate = CreateEventA(NULL, TRUE, FALSE, NULL);
        s.hSemaphoreGate = CreateEventA(NULL, TRUE, FALSE, NULL);
        LeaveCriticalSection(&s.cs);
        bHooked = true;
        for (Patch &p : Patches()) {
            p.pSlot = ImportSlot("kernel32.dll", p.cName);
            bHooked = bHooked && p.pSlot;
            if (p.pSlot)
                Point(p.pSlot, p.pHook);
        }
    }

    ~KernelCalls()
    {
        for (Patch &p : Patches())
            if (p.pSlot)
                Point(p.pSlot, p.pReal);
        State &s = St();
        EnterCriticalSection(&s.cs);
        // a thread still held goes on; what it notes from now on is no one's
        SetEvent(s.hExitGate);
        SetEvent(s.hSemaphoreGate);
        // the gates stay open for good: a thread let go may not have woken yet
        s.nGeneration++;
        for (Made &m : s.made)
            CloseHandle(m.hOwn);
        s.made.clear();
        s.waits.clear();
        s.posts.clear();
        s.frees.clear();
        s.bActive = false;
        LeaveCriticalSection(&s.cs);
    }

    bool Hooked() const { return bHooked; }

    std::vector<Made> Threads()
    {
        Lock l;
        return St().made;
    }
    std::vector<Wait> Waits()
    {
        Lock l;
        return St().waits;
    }
    std::vector<Free> Frees()
    {
        Lock l;
        return St().frees;
    }
    std::vector<Post> Posts()
    {
        Lock l;
        return St().posts;
    }

    static bool Alive(const Made &m) { return RealWaitOne()(m.hOwn, 0) == WAIT_TIMEOUT; }
    // Of the threads made from index nFrom on, how many still run.
    int AliveFrom(size_t nFrom, bool bWorkersOnly = true)
    {
        int n = 0;
        std::vector<Made> made = Threads();
        for (size_t k = nFrom; k < made.size(); k++)
            n += (!bWorkersOnly || made[k].nWorker >= 0) && Alive(made[k]);
        return n;
    }

    // The next nSucceed creations work, every later one fails as it does when the process has
    // no room for another thread.
    void FailAfter(int nSucceed)
    {
        Lock l;
        St().nFailLeft = nSucceed;
        St().bFailArmed = true;
    }
    void Disarm()
    {
        Lock l;
        St().bFailArmed = false;
    }

    // Waits of this thread on threads the program made are noted too.
    void Watch(DWORD dwThread)
    {
        Lock l;
        St().dwWatched = dwThread;
    }

    // The thread made at index nMade (counted from the first this object saw) stops at its
    // ExitThread until ReleaseExit: it still runs, for every wait on it, until then.
    void HoldExitOf(size_t nMade)
    {
        Lock l;
        // a gate of its own, and the last one is left open for good: a thread let go through
        // it may not have woken yet
        St().hExitGate = CreateEventA(NULL, TRUE, FALSE, NULL);
        St().nHoldExit = nMade;
        St().bExitHeld = false;
    }
    bool ExitHeld()
    {
        Lock l;
        return St().bExitHeld;
    }
    void ReleaseExit()
    {
        Lock l;
        SetEvent(St().hExitGate);
    }

    // Workers of these thread functions wait, before each wait of theirs for the semaphore,
    // until ReleaseSemaphoreHold: they take no part in the race for it until then.
    void HoldBeforeSemaphore(const std::set<int> &workers)
    {
        Lock l;
        St().holdSemaphore = workers;
    }
    void ReleaseSemaphoreHold()
    {
        Lock l;
        St().holdSemaphore.clear();
        SetEvent(St().hSemaphoreGate);
    }

    // How many of these threads are inside a wait for the semaphore that has not returned.
    int InSemaphoreWait(const std::set<DWORD> &threads)
    {
        std::set<DWORD> in;
        for (const Wait &w : Waits())
            if (!w.bReturned && threads.count(w.dwThread) &&
                std::find(w.handles.begin(), w.handles.end(), sBasket) != w.handles.end())
                in.insert(w.dwThread);
        return (int)in.size();
    }

    // Whether wait w of the program, made now, would end at once: asked of the platform with
    // handles of the test's own to the same threads.
    bool WouldEnd(const Wait &w)
    {
        std::vector<Made> made = Threads();
        std::vector<HANDLE> own;
        for (HANDLE h : w.handles) {
            auto m = std::find_if(made.rbegin(), made.rend(), [&](const Made &m) { return m.hProgram == h; });
            if (m == made.rend())
                return true;
            own.push_back(m->hOwn);
        }
        return RealWaitMany()((DWORD)own.size(), own.data(), w.bAll, 0) != WAIT_TIMEOUT;
    }

    // A thread of the test's own, which nothing here notes or fails.
    static HANDLE Spawn(LPTHREAD_START_ROUTINE pProc, LPVOID pParam)
    {
        return RealCreate()(NULL, 0, pProc, pParam, 0, NULL);
    }

private:
    bool bHooked = false;

    typedef HANDLE(WINAPI *CreateThreadProc)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                                             LPDWORD);
    typedef void(WINAPI *ExitThreadProc)(DWORD);
    typedef DWORD(WINAPI *WaitOneProc)(HANDLE, DWORD);
    typedef DWORD(WINAPI *WaitManyProc)(DWORD, const HANDLE *, BOOL, DWORD);
    typedef void(WINAPI *SleepProc)(DWORD);
    typedef BOOL(WINAPI *FreeLibraryProc)(HMODULE);
    typedef BOOL(WINAPI *ReleaseSemaphoreProc)(HANDLE, LONG, LPLONG);

    struct State {
        CRITICAL_SECTION cs;
        bool bActive = false;
        LONG nGeneration = 0;
        std::vector<Made> made;
        std::vector<Wait> waits;
        std::vector<Post> posts;
        std::vector<Free> frees;
        LONG nFailLeft = 0;
        bool bFailArmed = false;
        DWORD dwWatched = 0;
        size_t nHoldExit = (size_t)-1;
        bool bExitHeld = false;
        HANDLE hExitGate = NULL;
        std::set<int> holdSemaphore;
        HANDLE hSemaphoreGate = NULL;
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

    static HMODULE Kernel() { return GetModuleHandleA("kernel32.dll"); }
    static CreateThreadProc RealCreate()
    {
        static CreateThreadProc p = (CreateThreadProc)GetProcAddress(Kernel(), "CreateThread");
        return p;
    }
    static ExitThreadProc RealExit()
    {
        static ExitThreadProc p = (ExitThreadProc)GetProcAddress(Kernel(), "ExitThread");
        return p;
    }
    static WaitOneProc RealWaitOne()
    {
        static WaitOneProc p = (WaitOneProc)GetProcAddress(Kernel(), "WaitForSingleObject");
        return p;
    }
    static WaitManyProc RealWaitMany()
    {
        static WaitManyProc p = (WaitManyProc)GetProcAddress(Kernel(), "WaitForMultipleObjects");
        return p;
    }
    static SleepProc RealSleep()
    {
        static SleepProc p = (SleepProc)GetProcAddress(Kernel(), "Sleep");
        return p;
    }
    static FreeLibraryProc RealFree()
    {
        static FreeLibraryProc p = (FreeLibraryProc)GetProcAddress(Kernel(), "FreeLibrary");
        return p;
    }

    static ReleaseSemaphoreProc RealPost()
    {
        static ReleaseSemaphoreProc p = (ReleaseSemaphoreProc)GetProcAddress(Kernel(), "ReleaseSemaphore");
        return p;
    }

    struct Patch {
        const char *cName;
        void *pHook, *pReal;
        void **pSlot;
    };
    static std::vector<Patch> &Patches()
    {
        static std::vector<Patch> p = {
            {"CreateThread", (void *)HookCreate, (void *)RealCreate(), nullptr},
            {"ExitThread", (void *)HookExit, (void *)RealExit(), nullptr},
            {"WaitForSingleObject", (void *)HookWaitOne, (void *)RealWaitOne(), nullptr},
            {"WaitForMultipleObjects", (void *)HookWaitMany, (void *)RealWaitMany(), nullptr},
            {"Sleep", (void *)HookSleep, (void *)RealSleep(), nullptr},
            {"FreeLibrary", (void *)HookFree, (void *)RealFree(), nullptr},
            {"ReleaseSemaphore", (void *)HookPost, (void *)RealPost(), nullptr},
        };
        return p;
    }
    static void Point(void **pSlot, void *pTo)
    {
        DWORD dwOld;
        VirtualProtect(pSlot, sizeof *pSlot, PAGE_READWRITE, &dwOld);
        InterlockedExchangePointer(pSlot, pTo);
        VirtualProtect(pSlot, sizeof *pSlot, dwOld, &dwOld);
    }

    // CurrentWorker() of the calling thread, asked of the system once a thread
    static int Worker()
    {
        static DWORD dwSlot = TlsAlloc();
        LONG_PTR n = (LONG_PTR)TlsGetValue(dwSlot);
        if (!n) {
            n = CurrentWorker() + 2;
            TlsSetValue(dwSlot, (LPVOID)n);
        }
        return (int)n - 2;
    }

    static int WorkerOf(LPTHREAD_START_ROUTINE pStart)
    {
        const LPTHREAD_START_ROUTINE pWorkers[BASKET_THREADS] = {ThreadPush, ThreadColor, ThreadCount1, ThreadCount2,
                                                                 ThreadCount3};
        for (int k = 0; k < BASKET_THREADS; k++)
            if (pStart == pWorkers[k])
                return k;
        return -1;
    }

    static HANDLE WINAPI HookCreate(LPSECURITY_ATTRIBUTES sa, SIZE_T cb, LPTHREAD_START_ROUTINE pStart, LPVOID pParam,
                                    DWORD dwFlags, LPDWORD pId)
    {
        HookInside inside;
        if (inside.bAlready)
            return RealCreate()(sa, cb, pStart, pParam, dwFlags, pId);
        State &s = St();
        EnterCriticalSection(&s.cs);
        bool bFail = s.bActive && s.bFailArmed && --s.nFailLeft < 0;
        LeaveCriticalSection(&s.cs);
        if (bFail) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return NULL;
        }
        DWORD dwId = 0;
        HANDLE h = RealCreate()(sa, cb, pStart, pParam, dwFlags, &dwId);
        if (pId)
            *pId = dwId;
        if (!h)
            return h;
        HANDLE hOwn = NULL;
        DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &hOwn, 0, FALSE, DUPLICATE_SAME_ACCESS);
        EnterCriticalSection(&s.cs);
        if (s.bActive)
            s.made.push_back({h, hOwn, dwId, WorkerOf(pStart)});
        else
            CloseHandle(hOwn);
        LeaveCriticalSection(&s.cs);
        return h;
    }

    static void WINAPI HookExit(DWORD dwCode)
    {
        State &s = St();
        if (HookInside::Now())
            RealExit()(dwCode);
        EnterCriticalSection(&s.cs);
        bool bHold = s.bActive && s.nHoldExit < s.made.size() && s.made[s.nHoldExit].dwThread == GetCurrentThreadId();
        if (bHold)
            s.bExitHeld = true;
        HANDLE hGate = s.hExitGate;
        LeaveCriticalSection(&s.cs);
        if (bHold)
            RealWaitOne()(hGate, INFINITE);
        RealExit()(dwCode);
    }

    // Notes the wait if it is one to note; returns its index, or -1.
    static long NoteWait(const HANDLE *pHandles, DWORD nCount, BOOL bAll, DWORD dwTimeout, LONG *pnGeneration)
    {
        State &s = St();
        int nWorker = Worker();
        EnterCriticalSection(&s.cs);
        bool bNote = s.bActive && (nWorker >= 0 || GetCurrentThreadId() == s.dwWatched);
        if (bNote && nWorker < 0) {
            bNote = false;
            for (DWORD k = 0; k < nCount && !bNote; k++)
                for (const Made &m : s.made)
                    bNote = bNote || m.hProgram == pHandles[k];
        }
        HANDLE hGate = s.hSemaphoreGate;
        bool bHold = bNote && nWorker >= 0 && s.holdSemaphore.count(nWorker) &&
                     std::find(pHandles, pHandles + nCount, sBasket) != pHandles + nCount;
        LeaveCriticalSection(&s.cs);
        if (!bNote)
            return -1;
        if (bHold)
            RealWaitOne()(hGate, INFINITE);
        EnterCriticalSection(&s.cs);
        long nIndex = -1;
        if (s.bActive) {
            Wait w{GetCurrentThreadId(),
                   nWorker,
                   std::vector<HANDLE>(pHandles, pHandles + nCount),
                   bAll,
                   dwTimeout,
                   GetTickCount(),
                   0,
                   0,
                   false,
                   NextLogSequence()};
            s.waits.push_back(w);
            nIndex = (long)s.waits.size() - 1;
            *pnGeneration = s.nGeneration;
        }
        LeaveCriticalSection(&s.cs);
        return nIndex;
    }
    static void NoteReturn(long nIndex, LONG nGeneration, DWORD dwResult)
    {
        if (nIndex < 0)
            return;
        State &s = St();
        EnterCriticalSection(&s.cs);
        if (s.nGeneration == nGeneration && (size_t)nIndex < s.waits.size()) {
            s.waits[nIndex].dwReturned = GetTickCount();
            s.waits[nIndex].dwResult = dwResult;
            s.waits[nIndex].bReturned = true;
        }
        LeaveCriticalSection(&s.cs);
    }

    static DWORD WINAPI HookWaitOne(HANDLE h, DWORD dwTimeout)
    {
        LONG nGeneration = 0;
        long nIndex = -1;
        {
            HookInside inside;
            if (!inside.bAlready)
                nIndex = NoteWait(&h, 1, TRUE, dwTimeout, &nGeneration);
        }
        DWORD dwResult = RealWaitOne()(h, dwTimeout);
        HookInside inside;
        if (!inside.bAlready)
            NoteReturn(nIndex, nGeneration, dwResult);
        return dwResult;
    }
    static DWORD WINAPI HookWaitMany(DWORD nCount, const HANDLE *pHandles, BOOL bAll, DWORD dwTimeout)
    {
        LONG nGeneration = 0;
        long nIndex = -1;
        {
            HookInside inside;
            if (!inside.bAlready)
                nIndex = NoteWait(pHandles, nCount, bAll, dwTimeout, &nGeneration);
        }
        DWORD dwResult = RealWaitMany()(nCount, pHandles, bAll, dwTimeout);
        HookInside inside;
        if (!inside.bAlready)
            NoteReturn(nIndex, nGeneration, dwResult);
        return dwResult;
    }
    static void WINAPI HookSleep(DWORD dwMs)
    {
        LONG nGeneration = 0;
        long nIndex = -1;
        {
            HookInside inside;
            if (!inside.bAlready)
                nIndex = NoteWait(NULL, 0, TRUE, dwMs, &nGeneration);
        }
        RealSleep()(dwMs);
        HookInside inside;
        if (!inside.bAlready)
            NoteReturn(nIndex, nGeneration, WAIT_TIMEOUT);
    }

    static BOOL WINAPI HookPost(HANDLE h, LONG nAdd, LPLONG pnPrevious)
    {
        BOOL bDone = RealPost()(h, nAdd, pnPrevious);
        HookInside inside;
        if (!inside.bAlready && Worker() >= 0) {
            State &s = St();
            EnterCriticalSection(&s.cs);
            if (s.bActive)
                s.posts.push_back({GetCurrentThreadId(), h, bDone, NextLogSequence()});
            LeaveCriticalSection(&s.cs);
        }
        return bDone;
    }

    // Lets a library go once the workers alive at its release have ended.
    struct Deferred {
        HMODULE hModule;
        std::vector<HANDLE> hAlive;
    };
    static DWORD WINAPI FreeWhenEnded(LPVOID lpParameter)
    {
        Deferred *d = (Deferred *)lpParameter;
        for (HANDLE h : d->hAlive) {
            RealWaitOne()(h, INFINITE);
            CloseHandle(h);
        }
        RealFree()(d->hModule);
        delete d;
        return 0;
    }
    static bool IsBasketLibrary(HMODULE hModule)
    {
        char cPath[MAX_PATH] = "";
        if (!GetModuleFileNameA(hModule, cPath, sizeof cPath))
            return false;
        const char *cName = strrchr(cPath, '\\');
        return !_stricmp(cName ? cName + 1 : cPath, BASKET_LIBRARY);
    }
    static BOOL WINAPI HookFree(HMODULE hModule)
    {
        State &s = St();
        HookInside inside;
        if (inside.bAlready || !IsBasketLibrary(hModule))
            return RealFree()(hModule);
        Deferred *d = new Deferred{hModule, {}};
        EnterCriticalSection(&s.cs);
        if (s.bActive) {
            for (const Made &m : s.made) {
                HANDLE hCopy = NULL;
                if (m.nWorker >= 0 && Alive(m) &&
                    DuplicateHandle(GetCurrentProcess(), m.hOwn, GetCurrentProcess(), &hCopy, 0, FALSE,
                                    DUPLICATE_SAME_ACCESS))
                    d->hAlive.push_back(hCopy);
            }
            s.frees.push_back({GetCurrentThreadId(), GetTickCount(), (int)d->hAlive.size()});
        }
        LeaveCriticalSection(&s.cs);
        if (d->hAlive.empty()) {
            delete d;
            return RealFree()(hModule);
        }
        HANDLE hThread = Spawn(FreeWhenEnded, d);
        if (hThread)
            CloseHandle(hThread);
        return TRUE;
    }
};

#endif
