// The basket dialog opened again and again in one process, each opening finding another library
// beside the program (one that lacks an operation, none, the real one, a file that is no DLL,
// one whose entry routine refuses to load): each "Старт" says what its own opening found and
// nothing of an earlier one. And Enter and Esc as a user's keys reach the dialog, through its
// own modal loop.
#include <cstdio>
#include "BasketTesting.h"

namespace {

// The program asks the system where it was started from to find its library: the hook answers
// with the folder a test chose for the opening, and notes every library the program loads.
class Beside {
public:
    Beside()
    {
        // this program's own folder, asked before the hook answers for the program
        TestFolder();
        static bool bHooked = Hook("GetModuleFileNameA", (void *)ModuleFileName, (void **)&RealModuleFileName) &&
                              Hook("LoadLibraryA", (void *)Load, (void **)&RealLoad);
        bOk = bHooked;
    }
    ~Beside() { Folder().clear(); }
    bool Hooked() const { return bOk; }
    // The program seems to run from cFolder (with a trailing backslash) from now on.
    void RunFrom(const std::string &cFolder)
    {
        Folder() = cFolder;
        Loads().clear();
        dwThread = GetCurrentThreadId();
    }
    // The names the program gave LoadLibraryA since RunFrom.
    std::vector<std::string> Loaded() const { return Loads(); }

private:
    bool bOk = false;
    static inline DWORD dwThread; // the dialog's, which binds the library
    static inline DWORD(WINAPI *RealModuleFileName)(HMODULE, LPSTR, DWORD);
    static inline HMODULE(WINAPI *RealLoad)(LPCSTR);
    static std::string &Folder()
    {
        static std::string c;
        return c;
    }
    static std::vector<std::string> &Loads()
    {
        static std::vector<std::string> v;
        return v;
    }
    static bool Hook(const char *cName, void *pHook, void **pReal)
    {
        void **pSlot = ImportSlot("kernel32.dll", cName);
        if (!pSlot)
            return false;
        DWORD dwOld;
        VirtualProtect(pSlot, sizeof *pSlot, PAGE_READWRITE, &dwOld);
        *pReal = *pSlot;
        InterlockedExchangePointer(pSlot, pHook);
        VirtualProtect(pSlot, sizeof *pSlot, dwOld, &dwOld);
        return true;
    }
    static DWORD WINAPI ModuleFileName(HMODULE hModule, LPSTR cPath, DWORD nSize)
    {
        if (hModule || Folder().empty() || GetCurrentThreadId() != dwThread)
            return RealModuleFileName(hModule, cPath, nSize);
        std::string c = Folder() + "Vantorel.exe";
        lstrcpynA(cPath, c.c_str(), nSize);
        return c.size() < nSize ? (DWORD)c.size() : nSize;
    }
    static HMODULE WINAPI Load(LPCSTR cName)
    {
        if (!Folder().empty() && GetCurrentThreadId() == dwThread)
            Loads().push_back(cName ? cName : "");
        return RealLoad(cName);
    }
};

// How many of the threads run one of the five worker functions: the system keeps where each
// thread started. Other threads may come and go in a process (the platform's own).
int WorkersAmong(const std::set<DWORD> &ids)
{
    typedef NTSTATUS(NTAPI * QueryThread)(HANDLE, THREADINFOCLASS, PVOID, ULONG, PULONG);
    static QueryThread pQuery = (QueryThread)GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread");
    const LPTHREAD_START_ROUTINE pWorkers[] = {ThreadPush, ThreadColor, ThreadCount1, ThreadCount2, ThreadCount3};
    int n = 0;
    for (DWORD id : ids) {
        HANDLE h = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
        PVOID pStart = NULL;
        if (h && pQuery && pQuery(h, ThreadQuerySetWin32StartAddress, &pStart, sizeof pStart, NULL) == 0)
            n += std::find(std::begin(pWorkers), std::end(pWorkers), (LPTHREAD_START_ROUTINE)pStart) !=
                 std::end(pWorkers);
        if (h)
            CloseHandle(h);
    }
    return n;
}

enum Found { LACKS_COUNTBALL, NOTHING, REAL, LACKS_PUSHBALL, NOT_A_DLL, REFUSES, REAL_COPY };

class Openings : public BasketDialog {
protected:
    Beside beside;
    std::string cOwn; // a folder of this test's own: a file that is no DLL, a copy of the real one

    void SetUp() override
    {
        BasketDialog::SetUp();
        cOwn = TestFolder() + "basket_openings_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(cOwn.c_str(), NULL);
        CreateDirectoryA((cOwn + "nodll").c_str(), NULL);
        CreateDirectoryA((cOwn + "copy").c_str(), NULL);
        FILE *f = fopen((cOwn + "nodll\\" BASKET_LIBRARY).c_str(), "wb");
        ASSERT_TRUE(f);
        fputs("Корзина, а не библиотека\r\n", f);
        fclose(f);
        ASSERT_TRUE(
            CopyFileA((TestFolder() + BASKET_LIBRARY).c_str(), (cOwn + "copy\\" BASKET_LIBRARY).c_str(), FALSE));
    }
    void TearDown() override
    {
        BasketDialog::TearDown();
        // a copy still loaded (where a failure left it so) stays
        for (const char *c : {"copy\\", "nodll\\"}) {
            DeleteFileA((cOwn + c + BASKET_LIBRARY).c_str());
            RemoveDirectoryA((cOwn + c).c_str());
        }
        RemoveDirectoryA(cOwn.c_str());
    }

    std::string FolderOf(Found f) const
    {
        switch (f) {
        case LACKS_COUNTBALL: return TestFolder() + "basket_nocount\\";
        case NOTHING: return TestFolder() + "basket_none\\";
        case REAL: return TestFolder();
        case LACKS_PUSHBALL: return TestFolder() + "basket_nopush\\";
        case NOT_A_DLL: return cOwn + "nodll\\";
        case REFUSES: return TestFolder() + "basket_failing\\";
        case REAL_COPY: return cOwn + "copy\\";
        }
        return "";
    }
    // What "Старт" must say for what was found there; "" for nothing, the threads start.
    static std::string Says(Found f, const std::string &cLibrary)
    {
        switch (f) {
        case LACKS_COUNTBALL: return "В библиотеке " + cLibrary + " нет операции COUNTBALL.\nПотоки не запущены.";
        case LACKS_PUSHBALL: return "В библиотеке " + cLibrary + " нет операции PUSHBALL.\nПотоки не запущены.";
        case NOTHING:
        case NOT_A_DLL:
        case REFUSES: return "Не удалось загрузить библиотеку " + cLibrary + ".\nПотоки не запущены.";
        default: return "";
        }
    }
};

TEST_F(Openings, EachStartSaysWhatItsOwnOpeningFound)
{
    ASSERT_TRUE(beside.Hooked());
    const struct {
        Found found;
        const char *cName;
        bool bByEnd; // ended with "Конец", else with the close box
    } openings[] = {
        {LACKS_COUNTBALL, "a library without COUNTBALL", false},
        {NOTHING, "no library", true},
        {REAL, "the real library", true},
        {LACKS_PUSHBALL, "a library without PUSHBALL, after the real one's \"Конец\"", false},
        {NOT_A_DLL, "a file that is no DLL", true},
        {REFUSES, "a library whose entry routine refuses", false},
        {LACKS_COUNTBALL, "a library without COUNTBALL again", true},
        {REAL_COPY, "a copy of the real library, in another folder", false},
    };
    int nOpening = 0;
    for (const auto &o : openings) {
        SCOPED_TRACE(testing::Message() << "opening " << ++nOpening << ", " << o.cName);
        std::string cFolder = FolderOf(o.found), cLibrary = cFolder + "Quorrel.dll", cWant = Says(o.found, cLibrary);
        beside.RunFrom(cFolder);
        std::vector<MessageBoxSeen> boxes;
        std::set<DWORD> started;
        ASSERT_TRUE(Open([&](HWND hDlg) {
            EXPECT_EQ(beside.Loaded(), std::vector<std::string>{cLibrary}) << "what the opening loaded";
            HMODULE hModule = GetModuleHandleA(cLibrary.c_str());
            if (cWant.empty()) {
                EXPECT_TRUE(hModule) << "not loaded";
                EXPECT_TRUE(hModule && (FARPROC)PUSHBALL == GetProcAddress(hModule, "PUSHBALL") &&
                            (FARPROC)COUNTBALL == GetProcAddress(hModule, "COUNTBALL"))
                    << "bound to another library";
            } else {
                EXPECT_FALSE(hModule) << "a library the dialog cannot use stayed loaded";
            }
            boxes = CollectMessageBoxes([&] { started = Start(hDlg); }, 300);
            if (cWant.empty()) {
                int nWorkers = WorkersAmong(started);
                EXPECT_EQ(nWorkers, 5);
                if (nWorkers > 0)
                    EXPECT_TRUE(PumpUntil([&] { return ItemNumber(hDlg, IDC_BASKET_NUM0) > 0; }, 20000))
                        << "no pass of the real operations in 20 s";
                if (o.bByEnd) {
                    StopAndWait(hDlg, started);
                    ClickButton(hDlg, IDC_BASKET_END);
                } else {
                    // the close box with the threads running
                    PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
                }
                return;
            }
            EXPECT_EQ(WorkersAmong(started), 0) << "threads started";
            if (o.bByEnd)
                ClickButton(hDlg, IDC_BASKET_END);
            else
                PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
        }));
        if (cWant.empty()) {
            EXPECT_TRUE(boxes.empty()) << "a box from the real library's Старт: " << boxes[0].text;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << "boxes from Старт";
            EXPECT_EQ(boxes[0].text, cWant);
            EXPECT_EQ(boxes[0].caption, "Лабораторная работа №5");
            EXPECT_EQ(boxes[0].hIcon, SystemIcon(IDI_ERROR));
        }
        if (!o.bByEnd)
            EXPECT_TRUE(PumpUntilEnded(started)) << ThreadsRunning(started) << " threads still running";
    }
    // the last close box lets every library go once the threads have ended, those that openings
    // ended by "Конец" left loaded too
    std::vector<std::string> loaded;
    PumpUntil(
        [&] {
            loaded.clear();
            for (const auto &o : openings)
                if (GetModuleHandleA((FolderOf(o.found) + BASKET_LIBRARY).c_str()))
                    loaded.push_back(FolderOf(o.found) + BASKET_LIBRARY);
            return loaded.empty();
        },
        20000);
    EXPECT_TRUE(loaded.empty()) << "still loaded 20 s after the last close box: " << testing::PrintToString(loaded);
}

// ---- the keys ----

// A key as the keyboard gives it to the focused window; the dialog's loop translates what it
// does not take itself.
void PostKey(HWND hFocus, UINT vk)
{
    UINT uScan = MapVirtualKeyA(vk, 0);
    PostMessageA(hFocus, WM_KEYDOWN, vk, 1 | (uScan << 16));
    PostMessageA(hFocus, WM_KEYUP, vk, 1 | (uScan << 16) | 0xC0000000);
}

// Enter and Esc, each where the focus stands, one step after another: each step once the
// dialog's loop has handled the keys of the one before.
struct KeySteps {
    HWND hDlg = NULL;
    AfterQueue after;
    std::set<DWORD> before = ProcessThreads();
    std::vector<std::string> seen;
    size_t k = 0;
    // where the opening puts the focus, the first control with a tab stop, then two of the
    // periods' fields
    const int targets[3] = {IDC_BASKET_SYNCH, IDC_BASKET_EDIT0, IDC_BASKET_EDIT0 + 4};

    void Next()
    {
        if (k == sizeof targets / sizeof *targets) {
            ClickButton(hDlg, IDC_BASKET_END);
            return;
        }
        // as the user's click into it would, should another program's window be active now
        SetActiveWindow(hDlg);
        SetFocus(GetDlgItem(hDlg, targets[k]));
        HWND hFocus = GetFocus();
        if (hFocus != GetDlgItem(hDlg, targets[k])) {
            ADD_FAILURE() << "control " << targets[k] << " did not take the focus";
            hFocus = GetDlgItem(hDlg, targets[k]);
        }
        std::string cAt = ClassOf(hFocus) + " " + std::to_string(GetDlgCtrlID(hFocus));
        PostKey(hFocus, VK_RETURN);
        PostKey(hFocus, VK_ESCAPE);
        after.Post([this, cAt] {
            seen.push_back(cAt);
            EXPECT_TRUE(IsWindowVisible(hDlg)) << "closed by Enter or Esc at " << cAt;
            EXPECT_EQ(ThreadDialogs(GetCurrentThreadId(), hDlg).size(), 0u) << "a box after Enter or Esc at " << cAt;
            EXPECT_EQ(WorkersAmong(NewThreads(before)), 0) << "a thread started by Enter at " << cAt;
            k++;
            if (IsWindowVisible(hDlg))
                Next();
        });
    }
};

using Keys = BasketDialog;

// Enter and Esc go through the dialog's own loop, which turns them into its default command and
// its cancel: neither starts a thread, shows a box or closes it, wherever the focus stands that
// is not a push button (where Enter presses the button).
TEST_F(Keys, EnterAndEscThroughTheDialogsLoopDoNothing)
{
    KeySteps steps;
    ASSERT_TRUE(Open([&](HWND hDlg) {
        steps.hDlg = hDlg;
        steps.Next();
    }));
    EXPECT_EQ(steps.seen.size(), 3u) << "the keys were not all handled";
}

} // namespace
