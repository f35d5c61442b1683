// Helpers for tests that drive the real windows of the program inside the test process.
#ifndef TEST_SUPPORT_H
#define TEST_SUPPORT_H

#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Vantorel.h"

// Printed by the test main when every test passed, with the token the verdict script gave
// it in this environment variable (scripts/gtest-verdict).
#define VANTOREL_TESTS_PASSED     "vantorel: all tests passed"
#define VANTOREL_VERDICT_VARIABLE "VANTOREL_VERDICT_TOKEN"

// Pumps this thread's messages (through the global Msg, as the program's loop does)
// until cond() holds or the deadline passes; returns cond()'s last value.
bool PumpUntil(const std::function<bool()> &cond, DWORD timeoutMs = 5000);
// Pumps whatever is queued now, and for at least minMs more.
void PumpFor(DWORD minMs);
// Waits without pumping, for a second thread watching the UI thread.
bool WaitUntil(const std::function<bool()> &cond, DWORD timeoutMs = 5000);

// The main window as WinMain makes it (class registered once per process), shown; each one
// as the first of a process.
HWND MainWindowCreate();
// Destroys it and swallows the WM_QUIT its WM_DESTROY posts.
void MainWindowDestroy(HWND hWnd);

// A fixture with the main window as WinMain makes it, made afresh for each test.
class MainWindowTest : public testing::Test {
protected:
    HWND hWnd = NULL;
    void SetUp() override
    {
        hWnd = MainWindowCreate();
        ASSERT_TRUE(hWnd);
    }
    void TearDown() override { MainWindowDestroy(hWnd); }
};

// The folder of this test program, with a trailing backslash: asked once, at the first call,
// so that a test that later hooks GetModuleFileNameA for the program still gets its own.
std::string TestFolder();
// A path given with either slash, made whole against the current folder.
std::string FullPath(std::string cPath);

std::string WindowText(HWND hWnd);
// The texts of a menu's items, by position ("" for a separator).
std::vector<std::string> MenuTexts(HMENU hMenu);
std::string ClassOf(HWND hWnd);
std::vector<HWND> ThreadWindows(DWORD threadId);
std::vector<HWND> ChildWindows(HWND hParent);
// Visible top-level dialogs (#32770) of a thread; owner NULL means any owner.
std::vector<HWND> ThreadDialogs(DWORD threadId, HWND hOwner = NULL);

// Whether a window or a tick of a test in this process outlived its deadline (RunModal and
// PumpUntilDue below): the later tests are not run then, as each would only wait out the same
// deadline.
bool DeadlineWasMissed();
// Something that must come (a tick, a window) did not come in time: the case fails naming it,
// and the test's later waits for what must come do not wait.
void DeadlinePassed(const std::string &cWhat);
// PumpUntil for what must come: past the deadline, DeadlinePassed(cWhat).
bool PumpUntilDue(const std::function<bool()> &cond, DWORD timeoutMs, const std::string &cWhat);

// Runs open() on this thread (it blocks in a modal loop: a dialog, a message box, a sheet,
// a menu) and calls drive(hDlg) from a timer inside that loop, on this thread, as soon as a
// new visible dialog of this thread appears. drive must end the dialog; if it does not, or
// no dialog appears, the test fails and the dialog is cancelled. Nested calls work: a
// drive() that presses a button opening a message box can RunModal again for that box.
// Returns true when a dialog was seen and driven.
bool RunModal(const std::function<void()> &open, const std::function<void(HWND)> &drive, DWORD timeoutMs = 10000);
// Same, for a popup menu's loop (TrackPopupMenu): drive gets the menu's window ("#32768").
bool RunMenu(const std::function<void()> &open, const std::function<void(HWND)> &drive, DWORD timeoutMs = 10000);

// A message box as the user sees it.
struct MessageBoxSeen {
    std::string text;
    std::string caption;
    HWND hOwner = NULL;
    HICON hIcon = NULL; // the icon it shows, NULL for none
    std::vector<std::string> buttons;
};
MessageBoxSeen ReadMessageBox(HWND hBox);
// Presses the box's first button (OK for MB_OK).
void CloseMessageBox(HWND hBox);
// Shared system icons to compare MessageBoxSeen::hIcon with.
HICON SystemIcon(LPCSTR idIcon);

// Runs open() and collects every message box it shows (each is read, then closed with OK),
// then goes on collecting until none has come for quietMs, or timeoutMs after the start.
std::vector<MessageBoxSeen> CollectMessageBoxes(const std::function<void()> &open, DWORD quietMs = 300,
                                                DWORD timeoutMs = 10000);

// A pixel of a window's client area as the screen shows it.
COLORREF ClientPixel(HWND hWnd, int x, int y);
RECT ClientRect(HWND hWnd);
RECT WindowRect(HWND hWnd);
// The window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hWnd);

// A 32-bit picture in memory, selected into a DC of its own, to draw into or to fill from a
// window or the screen; pixels are 0x00RRGGBB, top row first.
// The header of a top-down 32-bit picture of cx by cy, one DWORD a pixel (0x00RRGGBB).
BITMAPINFO DibInfo32(int cx, int cy);

struct Canvas {
    HDC hdc = NULL;
    HBITMAP hbm = NULL, hbmOld = NULL;
    DWORD *pBits = NULL;
    int cx = 0, cy = 0;
    Canvas(int cxWanted, int cyWanted);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
    DWORD At(int x, int y) const { return pBits[y * cx + x] & 0xFFFFFF; }
};
// What a window's client area shows now; the whole window, frame, caption and menu bar
// included; the screen from a point on.
void FromClient(Canvas &c, HWND hWnd);
void FromWindow(Canvas &c, HWND hWnd);
void FromScreen(Canvas &c, int x, int y);

// A program a test starts. Its output goes to a pipe of its own and is printed here line by
// line behind "[name] ", so that nothing it prints speaks for the test's own verdict.
class ChildProcess {
public:
    PROCESS_INFORMATION pi = {};

    // cExe may be NULL (then the command line names the program); cFolder is its current
    // directory. Fails the current test when the program cannot be started.
    bool Start(const std::string &cName, const char *cExe, std::string cCommand, const char *cFolder);
    // Waits for the end, then for the last of its output; terminates it when the time is up.
    // Returns whether it ended by itself; *pdwExit gets its exit code.
    bool Wait(DWORD timeoutMs, DWORD *pdwExit = NULL);
    // Ends it at once (if it still runs) and waits for the end of its output.
    void Terminate(UINT uExit = 1);
    // For a copy of a test program: Start hands it a token of its own, and after Wait this
    // says whether it printed its closing line with it.
    bool bTestProgram = false;
    bool PrintedClosingLine() const { return bClosed; }
    ~ChildProcess();

private:
    std::string cPrefix, cClosing;
    volatile bool bClosed = false;
    HANDLE hRead = NULL, hRelay = NULL;
    static DWORD WINAPI Relay(LPVOID lpParameter);
    void RelayJoin();
};

// The entry of cFunc of cDll (by name) in this test program's import table, where the program's
// code linked into it calls through: a test points it at a hook of its own. NULL if not imported.
void **ImportSlot(const char *cDll, const char *cFunc);

// Runs fn once everything posted to this thread before it has been handled: a message to a
// window of its own, behind the others in the queue.
class AfterQueue {
public:
    AfterQueue();
    ~AfterQueue();
    AfterQueue(const AfterQueue &) = delete;
    AfterQueue &operator=(const AfterQueue &) = delete;
    void Post(std::function<void()> fn);

private:
    HWND hWnd;
    std::vector<std::function<void()>> pending;
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l);
};

// Set while this thread runs a hook of the import table: what the hook itself calls through
// the hooked entry (a window's answer to WM_GETFONT, say) goes straight through.
struct HookInside {
    bool bAlready;
    HookInside();
    ~HookInside();
    HookInside(const HookInside &) = delete;
    HookInside &operator=(const HookInside &) = delete;
    // whether this thread runs a hook now
    static bool Now();
    // the thread-local slot made now, not in the first hook's call
    static void Ready();
};

// Sends the parent the command a click on child button id sends (WM_COMMAND with BN_CLICKED),
// returning when its handler returned; the button itself is not pressed.
void ClickButton(HWND hParent, int id);

#endif
