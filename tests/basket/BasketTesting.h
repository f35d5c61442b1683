// Helpers for the basket laboratory's tests: the dialog opened from the real main window,
// a log of what the worker threads write into it, and the process's threads and windows.
#ifndef BASKET_TESTING_H
#define BASKET_TESTING_H

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "basket/basket.h"
#include "basket/BasketThreads.h"
#include "BasketDisplay.h"
#include <tlhelp32.h>
#include <winternl.h>

const char kWarningText[] = "Корзина заполнена до предела и будет очищена";
const char kWarningCaption[] = "Внимание";

inline std::set<DWORD> ProcessThreads(DWORD dwProcess = GetCurrentProcessId())
{
    std::set<DWORD> ids;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 te;
    te.dwSize = sizeof te;
    for (BOOL b = Thread32First(hSnap, &te); b; b = Thread32Next(hSnap, &te))
        if (te.th32OwnerProcessID == dwProcess)
            ids.insert(te.th32ThreadID);
    CloseHandle(hSnap);
    return ids;
}

inline std::set<DWORD> NewThreads(const std::set<DWORD> &before, DWORD dwProcess = GetCurrentProcessId())
{
    std::set<DWORD> now = ProcessThreads(dwProcess), added;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::inserter(added, added.end()));
    return added;
}

inline bool ThreadEnded(DWORD id)
{
    HANDLE h = OpenThread(SYNCHRONIZE, FALSE, id);
    if (!h)
        return true;
    bool bEnded = WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
    CloseHandle(h);
    return bEnded;
}

inline int ThreadsRunning(const std::set<DWORD> &ids)
{
    int n = 0;
    for (DWORD id : ids)
        n += !ThreadEnded(id);
    return n;
}

// Pumps, since the threads may be waiting for this thread to carry out their display messages.
inline bool PumpUntilEnded(const std::set<DWORD> &ids, DWORD timeoutMs = 20000)
{
    return PumpUntil([&] { return ThreadsRunning(ids) == 0; }, timeoutMs);
}

inline std::string ItemText(HWND hDlg, int id)
{
    return WindowText(GetDlgItem(hDlg, id));
}

inline int ItemNumber(HWND hDlg, int id)
{
    return std::atoi(ItemText(hDlg, id).c_str());
}

inline void SetPeriods(HWND hDlg, int nPeriod)
{
    for (int k = 0; k < BASKET_THREADS; k++)
        SendDlgItemMessageA(hDlg, IDC_BASKET_SPIN0 + k, UDM_SETPOS, 0, MAKELONG(nPeriod, 0));
}

inline void FillBasket(int nBalls)
{
    for (int q = 0; q < BASKET_SLOTS; q++)
        BALLS[q] = q < nBalls ? 1 + q % 3 : 0;
}

inline int Occupied()
{
    int n = 0;
    for (int q = 0; q < BASKET_SLOTS; q++)
        n += BALLS[q] > 0;
    return n;
}

// Counts of the basket as it is now: white, red, blue.
inline std::vector<int> BasketCounts()
{
    std::vector<int> c(3, 0);
    for (int q = 0; q < BASKET_SLOTS; q++)
        if (BALLS[q] >= 1 && BALLS[q] <= 3)
            c[BALLS[q] - 1]++;
    return c;
}

struct TopWindowSearch {
    DWORD dwProcess;
    std::string cCaption;
    std::vector<HWND> found;
};

inline BOOL CALLBACK CollectTop(HWND h, LPARAM lParam)
{
    TopWindowSearch *s = reinterpret_cast<TopWindowSearch *>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == s->dwProcess && IsWindowVisible(h) && ClassOf(h) == "#32770" &&
        (s->cCaption.empty() || WindowText(h) == s->cCaption))
        s->found.push_back(h);
    return TRUE;
}

// Visible dialogs (boxes among them) of a process, by caption ("" for any).
inline std::vector<HWND> ProcessDialogs(DWORD dwProcess, const std::string &cCaption)
{
    TopWindowSearch s{dwProcess, cCaption, {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The full-basket warning of this process, shown by the pushing thread; NULL if none.
inline HWND WarningBox()
{
    std::vector<HWND> found = ProcessDialogs(GetCurrentProcessId(), kWarningCaption);
    return found.empty() ? NULL : found[0];
}

// Orders the events of the write log and the call log on one line.
inline LONG NextLogSequence()
{
    static volatile LONG nSequence;
    return InterlockedIncrement(&nSequence);
}

// One write of a worker thread into the dialog, as this thread carried it out.
struct Write {
    int nId;      // control
    bool bBar;    // PBM_SETPOS, else WM_SETTEXT
    int nValue;   // the position, or the number in the text
    DWORD dwTick; // GetTickCount when it was carried out
    LONG nSeq;    // its place among the writes and the library calls
};

// Subclasses the bars and numbers of a dialog and logs every write, in the order this
// thread carried them out; onWrite runs inside the write, while the sender still waits.
class WriteLog {
public:
    std::vector<Write> writes;
    std::function<void(const Write &)> onWrite;

    void Attach(HWND hDlg)
    {
        Current() = this;
        for (int id : BasketDisplayIds()) {
            HWND h = GetDlgItem(hDlg, id);
            Originals()[h] = (WNDPROC)SetWindowLongPtrA(h, GWLP_WNDPROC, (LONG_PTR)LogProc);
        }
    }
    ~WriteLog()
    {
        if (Current() == this)
            Current() = nullptr;
    }

    // The texts written into a number, or (bBar) the positions given to a bar.
    std::vector<Write> Of(int nId, bool bBar = false) const
    {
        std::vector<Write> w;
        for (const Write &e : writes)
            if (e.nId == nId && e.bBar == bBar)
                w.push_back(e);
        return w;
    }

private:
    static WriteLog *&Current()
    {
        static WriteLog *p;
        return p;
    }
    static std::map<HWND, WNDPROC> &Originals()
    {
        static std::map<HWND, WNDPROC> m;
        return m;
    }
    static LRESULT CALLBACK LogProc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        WNDPROC pOld = Originals()[h];
        LRESULT lr = CallWindowProcA(pOld, h, m, w, l);
        WriteLog *log = Current();
        if (log && (m == WM_SETTEXT || m == PBM_SETPOS)) {
            Write e{GetDlgCtrlID(h), m == PBM_SETPOS, m == PBM_SETPOS ? (int)w : std::atoi((const char *)l),
                    GetTickCount(), NextLogSequence()};
            log->writes.push_back(e);
            if (log->onWrite)
                log->onWrite(e);
        }
        if (m == WM_NCDESTROY)
            Originals().erase(h);
        return lr;
    }
};

// Which of the five thread functions the calling thread runs (push, colour, count 1..3), -1
// for none: the thread's start address as the system keeps it.
inline int CurrentWorker()
{
    typedef NTSTATUS(NTAPI * QueryThread)(HANDLE, THREADINFOCLASS, PVOID, ULONG, PULONG);
    static QueryThread pQuery = (QueryThread)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread");
    static const LPTHREAD_START_ROUTINE pWorkers[BASKET_THREADS] = {ThreadPush, ThreadColor, ThreadCount1, ThreadCount2,
                                                                    ThreadCount3};
    PVOID pStart = NULL;
    if (!pQuery || pQuery(GetCurrentThread(), ThreadQuerySetWin32StartAddress, &pStart, sizeof pStart, NULL) != 0)
        return -1;
    for (int k = 0; k < BASKET_THREADS; k++)
        if (pStart == (PVOID)pWorkers[k])
            return k;
    return -1;
}

// One call of a worker thread into the library.
struct LibraryCall {
    int nWorker; // CurrentWorker() of the caller
    DWORD dwThread;
    char cOp; // 'P'ush, c'O'lour, 'C'ount
    DWORD dwTick;
    SIZE_T cbStack; // address space the caller's stack has reserved
    LONG nSeq;      // its place among the writes and the library calls
    int nResult;    // what the operation returned
};

enum { WORKER_PUSH, WORKER_COLOR, WORKER_COUNT1, WORKER_COUNT2, WORKER_COUNT3 };

// The controls a pass of each thread function writes into, in the order it writes them.
inline std::vector<int> WorkerControls(int nWorker)
{
    std::vector<int> ids;
    if (nWorker == WORKER_PUSH || nWorker == WORKER_COLOR)
        for (int q = nWorker == WORKER_PUSH ? 0 : 1; q < BASKET_VALUES; q++) {
            ids.push_back(IDC_BASKET_BAR0 + q);
            ids.push_back(IDC_BASKET_NUM0 + q);
        }
    else
        for (int c = 0; c < 3; c++)
            ids.push_back(CellId(nWorker - WORKER_COUNT1 + 1, c));
    return ids;
}

// The first call of a pass: the operation of the pushing and colouring threads, the count of
// the counting threads.
inline bool PassStart(const LibraryCall &c)
{
    return c.cOp == 'P' || c.cOp == 'O' || (c.cOp == 'C' && c.nWorker >= WORKER_COUNT1);
}

// The whole reservation the calling thread's stack lies in: every region of its allocation.
inline SIZE_T StackReserved()
{
    MEMORY_BASIC_INFORMATION mbi;
    VirtualQuery(&mbi, &mbi, sizeof mbi);
    BYTE *pBase = (BYTE *)mbi.AllocationBase, *p = pBase;
    while (VirtualQuery(p, &mbi, sizeof mbi) && mbi.AllocationBase == pBase)
        p += mbi.RegionSize;
    return p - pBase;
}

// Logs every call the worker threads make into the library by wrapping the three operation
// pointers the dialog bound (attach after its set-up, while no thread runs). Every pass calls
// COUNTBALL exactly once, whatever it writes into the dialog: the log of passes.
// A worker may still be inside a call when the log goes (a test that stops early, a thread
// held in the warning box): the record it writes into lives on until its last call is done,
// and the log waits, pumping, for a worker running its hook, whose captures are the test's.
class CallLog {
public:
    CallLog() : core(std::make_shared<Core>()) {}
    void Attach()
    {
        EnterCriticalSection(&Lock());
        Current() = core;
        LeaveCriticalSection(&Lock());
        pPush = PUSHBALL;
        pColor = COLORBALL;
        pCount = COUNTBALL;
        PUSHBALL = Push;
        COLORBALL = Color;
        COUNTBALL = Count;
    }
    ~CallLog()
    {
        EnterCriticalSection(&Lock());
        bool bCurrent = Current() == core;
        if (bCurrent)
            Current().reset();
        LeaveCriticalSection(&Lock());
        if (bCurrent) {
            PUSHBALL = pPush;
            COLORBALL = pColor;
            COUNTBALL = pCount;
        }
        OnPassStart(nullptr);
        EXPECT_TRUE(PumpUntil([&] { return core->nInHook == 0; }, 10000)) << "a worker is still in the log's hook";
    }
    // Runs in the worker thread at the start of each of its passes (see PassStart), before
    // the pass's first operation; with synchronisation on, the thread holds the semaphore.
    // Set while workers run: a worker runs the hook it found when its pass began.
    void OnPassStart(std::function<void(const LibraryCall &)> hook)
    {
        EnterCriticalSection(&core->cs);
        core->onPassStart = std::move(hook);
        LeaveCriticalSection(&core->cs);
    }

    std::vector<LibraryCall> Calls()
    {
        EnterCriticalSection(&core->cs);
        std::vector<LibraryCall> c = core->calls;
        LeaveCriticalSection(&core->cs);
        return c;
    }
    // The count of each pass of one thread function, in order: of the threads of every
    // start, or of those in pThreads only.
    std::vector<LibraryCall> Counts(int nWorker, const std::set<DWORD> *pThreads = nullptr)
    {
        std::vector<LibraryCall> counts;
        for (const LibraryCall &c : Calls())
            if (c.cOp == 'C' && c.nWorker == nWorker && (!pThreads || pThreads->count(c.dwThread)))
                counts.push_back(c);
        return counts;
    }
    // Whether every thread function counted nPasses times at least.
    bool EveryWorkerPassed(size_t nPasses)
    {
        for (int k = 0; k < BASKET_THREADS; k++)
            if (Counts(k).size() < nPasses)
                return false;
        return true;
    }
    // When each of those passes made its count.
    std::vector<DWORD> Passes(int nWorker, const std::set<DWORD> *pThreads = nullptr)
    {
        std::vector<DWORD> ticks;
        for (const LibraryCall &c : Counts(nWorker, pThreads))
            ticks.push_back(c.dwTick);
        return ticks;
    }

private:
    struct Core {
        CRITICAL_SECTION cs;
        std::vector<LibraryCall> calls;
        std::function<void(const LibraryCall &)> onPassStart;
        volatile LONG nInHook = 0;
        Core() { InitializeCriticalSection(&cs); }
        ~Core() { DeleteCriticalSection(&cs); }
    };
    std::shared_ptr<Core> core;
    // the library's own operations; static, so that a thread still running after the log
    // has gone calls the library and not a dangling pointer
    static inline PUSHBALLPROC pPush;
    static inline COLORBALLPROC pColor;
    static inline COUNTBALLPROC pCount;

    static CRITICAL_SECTION &Lock()
    {
        static CRITICAL_SECTION cs;
        static bool bReady = (InitializeCriticalSection(&cs), true);
        (void)bReady;
        return cs;
    }
    static std::shared_ptr<Core> &Current()
    {
        static std::shared_ptr<Core> p;
        return p;
    }
    static void RunHook(Core &log, const LibraryCall &c)
    {
        EnterCriticalSection(&log.cs);
        std::function<void(const LibraryCall &)> hook = log.onPassStart;
        if (hook)
            InterlockedIncrement(&log.nInHook);
        LeaveCriticalSection(&log.cs);
        if (hook) {
            hook(c);
            InterlockedDecrement(&log.nInHook);
        }
    }
    static int Note(char cOp, const std::function<int()> &call)
    {
        EnterCriticalSection(&Lock());
        std::shared_ptr<Core> log = Current();
        LeaveCriticalSection(&Lock());
        if (!log)
            return call();
        LibraryCall c{CurrentWorker(), GetCurrentThreadId(), cOp, GetTickCount(), StackReserved(), 0, 0};
        if (PassStart(c))
            RunHook(*log, c);
        c.nSeq = NextLogSequence();
        c.nResult = call();
        EnterCriticalSection(&log->cs);
        log->calls.push_back(c);
        LeaveCriticalSection(&log->cs);
        return c.nResult;
    }
    static int WINAPI Push(HWND hWnd, int *pBalls)
    {
        return Note('P', [&] { return pPush(hWnd, pBalls); });
    }
    static int WINAPI Color(int *pBalls)
    {
        return Note('O', [&] { return pColor(pBalls); });
    }
    static int WINAPI Count(int *pBalls)
    {
        return Note('C', [&] { return pCount(pBalls); });
    }
};

// The basket dialog, opened by the main window's command 402 as the program opens it.
class BasketDialog : public MainWindowTest {
protected:
    std::vector<HANDLE> hHeld;
    // drive must end the dialog; true when it was seen and ended.
    bool Open(const std::function<void(HWND)> &drive, DWORD timeoutMs = 20000)
    {
        return RunModal([&] { SendMessageA(hWnd, WM_COMMAND, CM_LAB5, 0); }, drive, timeoutMs);
    }

    // Presses "Старт" and returns the threads it started. Each is held open until the test ends:
    // the id of a thread that has ended and been let go is given to the next new one (seen under
    // Wine within one run), which a look by id would then take for the old one still running.
    std::set<DWORD> Start(HWND hDlg)
    {
        std::set<DWORD> before = ProcessThreads();
        ClickButton(hDlg, IDC_BASKET_START);
        std::set<DWORD> started = NewThreads(before);
        for (DWORD id : started)
            if (HANDLE h = OpenThread(SYNCHRONIZE, FALSE, id))
                hHeld.push_back(h);
        return started;
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        for (HANDLE h : hHeld)
            CloseHandle(h);
        hHeld.clear();
    }

    // "Стоп", then waits until the threads have ended.
    void StopAndWait(HWND hDlg, const std::set<DWORD> &threads)
    {
        ClickButton(hDlg, IDC_BASKET_STOP);
        EXPECT_TRUE(PumpUntilEnded(threads)) << ThreadsRunning(threads) << " threads still running";
    }
};

#endif
