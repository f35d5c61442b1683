#include "TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <gtest/gtest.h>
#include "shell/shell.h"

// Empties the queue before each look at cond, so cond sees the effect of everything posted so far.
// Even a timeout of 0 drains once and tests once.
bool PumpUntil(const std::function<bool()> &cond, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        while (PeekMessageA(&Msg, NULL, 0, 0, PM_REMOVE)) {
            // A quit message is taken off the queue and dropped, so it cannot end this loop or a
            // later one.
            if (Msg.message == WM_QUIT)
                continue;
            TranslateMessage(&Msg);
            DispatchMessageA(&Msg);
        }
        if (cond())
            return true;
        // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32
        // ms.
        if (GetTickCount() - start >= timeoutMs)
            return cond();
        // Wakes for a message, or after 10 ms, because cond may depend on another thread that
        // sends none.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}

// The extra second only keeps PumpUntil's own deadline from coming first. PumpFor(0) handles what
// is already queued and returns.
void PumpFor(DWORD minMs)
{
    DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start >= minMs; }, minMs + 1000);
}

// Dispatches no messages while it waits, so cond must depend on something other than this thread's
// queue, such as another thread or process.
bool WaitUntil(const std::function<bool()> &cond, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!cond()) {
        if (GetTickCount() - start >= timeoutMs)
            return cond();
        Sleep(5);
    }
    return true;
}

HWND MainWindowCreate()
{
    static bool bRegistered;
    if (!bRegistered) {
        hGlobalInstance = GetModuleHandleA(NULL);
        bRegistered = GeneralWindowRegister(hGlobalInstance, GENERAL_WINDOW_CLASS);
    }
    // Each window starts from what a process starts with: the metrics an earlier window of this
    // process read would hide a window that uses them before it reads them.
    nXBorder = nYBorder = nYCaption = nYMenu = 0;
    HWND hWnd = GeneralWindowCreate(hGlobalInstance, GENERAL_WINDOW_CLASS, GENERAL_WINDOW_TITLE);
    if (hWnd) {
        ShowWindow(hWnd, SW_SHOWNORMAL);
        UpdateWindow(hWnd);
        PumpFor(0);
    }
    return hWnd;
}

void MainWindowDestroy(HWND hWnd)
{
    // A test may have closed the window itself, so a handle already dead is accepted. The pump
    // then handles what the destruction left queued.
    if (IsWindow(hWnd))
        DestroyWindow(hWnd);
    PumpFor(0);
}

std::string TestFolder()
{
    static const std::string cFolder = [] {
        char cPath[MAX_PATH];
        GetModuleFileNameA(NULL, cPath, sizeof cPath);
        *(strrchr(cPath, '\\') + 1) = 0;
        return std::string(cPath);
    }();
    return cFolder;
}

std::string FullPath(std::string cPath)
{
    for (char &c : cPath)
        if (c == '/')
            c = '\\';
    char cFull[MAX_PATH];
    GetFullPathNameA(cPath.c_str(), sizeof cFull, cFull, NULL);
    return cFull;
}

std::string WindowText(HWND hWnd)
{
    char cText[1024] = "";
    int n = GetWindowTextA(hWnd, cText, sizeof cText);
    return std::string(cText, n > 0 ? n : 0);
}

std::vector<std::string> MenuTexts(HMENU hMenu)
{
    std::vector<std::string> texts;
    for (int k = 0; k < GetMenuItemCount(hMenu); k++) {
        // A separator has no text and yields an empty string, so texts[k] stays the item at
        // position k.
        char cText[128] = "";
        GetMenuStringA(hMenu, k, cText, sizeof cText, MF_BYPOSITION);
        texts.push_back(cText);
    }
    return texts;
}

std::string ClassOf(HWND hWnd)
{
    char cClass[256] = "";
    GetClassNameA(hWnd, cClass, sizeof cClass);
    return cClass;
}

static BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND> *>(lParam)->push_back(hWnd);
    return TRUE;
}

std::vector<HWND> ThreadWindows(DWORD threadId)
{
    std::vector<HWND> found;
    EnumThreadWindows(threadId, CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Lists grandchildren too, since EnumChildWindows descends the whole tree.
std::vector<HWND> ChildWindows(HWND hParent)
{
    std::vector<HWND> found;
    EnumChildWindows(hParent, CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<HWND> ThreadDialogs(DWORD threadId, HWND hOwner)
{
    std::vector<HWND> found;
    for (HWND h : ThreadWindows(threadId))
        if (IsWindowVisible(h) && ClassOf(h) == "#32770" && (!hOwner || GetWindow(h, GW_OWNER) == hOwner))
            found.push_back(h);
    return found;
}

namespace {

struct ModalDrive {
    std::function<void(HWND)> drive;
    std::vector<HWND> before;
    std::string cClass;
    DWORD start = 0, timeoutMs = 0;
    DWORD dwDriven = 0; // when drive returned
    HWND hSeen = NULL;
    bool bBusy = false, bGaveUp = false;
    int nStep = 0;    // how far the ending of a loop past its deadline has gone
    DWORD dwStep = 0; // when that step was taken
    struct Stray {
        DWORD dwSeen;
        int nStep;
    };
    std::map<HWND, Stray> strays; // dialogs nobody drives: when each was first seen
};

// A timer procedure receives no pointer of ours, only the timer's id, hence the map. Nested runs
// each have their own entry.
std::map<UINT_PTR, ModalDrive *> &Drives()
{
    static std::map<UINT_PTR, ModalDrive *> drives;
    return drives;
}

// Once a window of a test has outlived its deadline, the test's later windows are not waited
// for, and the tests after it are skipped: each would only wait out the same deadline again.
const testing::TestInfo *&TestThatMissed()
{
    static const testing::TestInfo *p;
    return p;
}

void DeadlineMissed()
{
    TestThatMissed() = testing::UnitTest::GetInstance()->current_test_info();
}

bool MissedInThisTest()
{
    return TestThatMissed() && TestThatMissed() == testing::UnitTest::GetInstance()->current_test_info();
}

std::vector<HWND> VisibleOfClass(const std::string &cClass)
{
    std::vector<HWND> found;
    for (HWND h : ThreadWindows(GetCurrentThreadId()))
        if (IsWindowVisible(h) && ClassOf(h) == cClass)
            found.push_back(h);
    return found;
}

// A window by its caption; a box (the one with an icon) by its text too.
std::string Named(HWND h)
{
    std::string cText = WindowText(h);
    MessageBoxSeen box = ReadMessageBox(h);
    if (box.hIcon && !box.text.empty())
        cText += ": " + box.text;
    return "\"" + cText + "\" (" + ClassOf(h) + ")";
}

// Ends the modal loop of window h, each step harder than the last: the close a user asks for,
// then EndDialog, then the window destroyed, which ends any loop that waits for it.
void EndStep(HWND h, const std::string &cClass, int nStep)
{
    if (cClass == "#32768") {
        EndMenu();
        return;
    }
    if (!IsWindow(h))
        return;
    if (nStep == 1) {
        PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        PostMessageA(h, WM_CLOSE, 0, 0);
    } else if (nStep == 2) {
        EndDialog(h, 0);
    } else {
        DestroyWindow(h);
    }
}

const DWORD kStepMs = 2000;

std::vector<HWND> NewOfClass(const ModalDrive *d)
{
    std::vector<HWND> found;
    for (HWND h : ThreadWindows(GetCurrentThreadId()))
        if (ClassOf(h) == d->cClass && std::find(d->before.begin(), d->before.end(), h) == d->before.end() &&
            (IsWindowVisible(h) || d->nStep > 1))
            found.push_back(h);
    return found;
}

// A dialog that came while a drive runs, which neither a drive that waits for one nor a
// collector of boxes will take (a box the program should not have shown, say), holds the
// drive up for good: it is closed once it has stood for the deadline.
void StraysEnd(ModalDrive *d, bool bCollecting)
{
    for (const auto &other : Drives())
        if (!other.second->hSeen && !other.second->bGaveUp)
            return;
    if (bCollecting)
        return;
    DWORD dwNow = GetTickCount();
    for (HWND h : VisibleOfClass("#32770")) {
        bool bKnown = h == d->hSeen || std::find(d->before.begin(), d->before.end(), h) != d->before.end();
        for (const auto &other : Drives())
            bKnown = bKnown || other.second->hSeen == h;
        if (bKnown)
            continue;
        auto it = d->strays.find(h);
        if (it == d->strays.end()) {
            d->strays[h] = {dwNow, 0};
            continue;
        }
        ModalDrive::Stray &s = it->second;
        DWORD dwStood = dwNow - s.dwSeen;
        if (dwStood < d->timeoutMs + s.nStep * kStepMs)
            continue;
        if (s.nStep == 0) {
            ADD_FAILURE() << "a window nobody drives, " << Named(h) << ", came and stood for " << d->timeoutMs / 1000
                          << " s";
            DeadlineMissed();
        }
        s.nStep = s.nStep < 3 ? s.nStep + 1 : 3;
        EndStep(h, "#32770", s.nStep);
    }
}

bool Collecting();

void CALLBACK DriveTimer(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    auto it = Drives().find(idEvent);
    if (it == Drives().end())
        return;
    ModalDrive *d = it->second;
    if (d->bBusy) {
        StraysEnd(d, Collecting());
        return;
    }
    if (!d->hSeen) {
        for (HWND h : VisibleOfClass(d->cClass)) {
            if (std::find(d->before.begin(), d->before.end(), h) == d->before.end()) {
                d->hSeen = h;
                d->bBusy = true;
                d->drive(h);
                d->bBusy = false;
                d->dwDriven = GetTickCount();
                return;
            }
        }
    }
    // The window must come within the deadline of the opening, and the loop must end within
    // the deadline of the drive's end; past it the loop is ended, so that the test fails now.
    DWORD dwNow = GetTickCount();
    DWORD dwFrom = d->hSeen ? d->dwDriven : d->start;
    if (!d->bGaveUp) {
        if (dwNow - dwFrom < d->timeoutMs)
            return;
        d->bGaveUp = true;
        if (d->hSeen)
            ADD_FAILURE() << Named(d->hSeen) << " was still open " << d->timeoutMs / 1000
                          << " s after the test had driven it";
        else
            ADD_FAILURE() << "no new " << d->cClass << " window appeared within " << d->timeoutMs / 1000 << " s";
        DeadlineMissed();
    } else if (dwNow - d->dwStep < kStepMs) {
        return;
    }
    d->nStep = d->nStep < 3 ? d->nStep + 1 : 3;
    d->dwStep = dwNow;
    for (HWND h : NewOfClass(d))
        EndStep(h, d->cClass, d->nStep);
}

bool RunDriven(const std::string &cClass, const std::function<void()> &open, const std::function<void(HWND)> &drive,
               DWORD timeoutMs)
{
    if (MissedInThisTest()) {
        ADD_FAILURE() << "not opened: an earlier wait of this test outlived its deadline";
        return false;
    }
    ModalDrive d;
    d.drive = drive;
    d.before = VisibleOfClass(cClass);
    d.cClass = cClass;
    d.start = GetTickCount();
    d.timeoutMs = timeoutMs;
    UINT_PTR idTimer = SetTimer(NULL, 0, 20, DriveTimer);
    Drives()[idTimer] = &d;
    open();
    KillTimer(NULL, idTimer);
    Drives().erase(idTimer);
    if (!d.hSeen && !d.bGaveUp)
        ADD_FAILURE() << "no " << cClass << " window appeared";
    return d.hSeen != NULL && !d.bGaveUp;
}

} // namespace

bool DeadlineWasMissed()
{
    return TestThatMissed() != NULL;
}

void DeadlinePassed(const std::string &cWhat)
{
    ADD_FAILURE() << cWhat;
    DeadlineMissed();
}

bool PumpUntilDue(const std::function<bool()> &cond, DWORD timeoutMs, const std::string &cWhat)
{
    if (MissedInThisTest()) {
        bool bNow = cond();
        if (!bNow)
            ADD_FAILURE() << "not waited for: " << cWhat;
        return bNow;
    }
    if (PumpUntil(cond, timeoutMs))
        return true;
    DeadlinePassed(cWhat + " (" + std::to_string(timeoutMs / 1000) + " s)");
    return false;
}

bool RunModal(const std::function<void()> &open, const std::function<void(HWND)> &drive, DWORD timeoutMs)
{
    return RunDriven("#32770", open, drive, timeoutMs);
}

bool RunMenu(const std::function<void()> &open, const std::function<void(HWND)> &drive, DWORD timeoutMs)
{
    return RunDriven("#32768", open, drive, timeoutMs);
}

// When several static controls have text, the last one enumerated is kept; the icon's control is
// told apart by its style.
MessageBoxSeen ReadMessageBox(HWND hBox)
{
    MessageBoxSeen seen;
    seen.caption = WindowText(hBox);
    seen.hOwner = GetWindow(hBox, GW_OWNER);
    for (HWND h : ChildWindows(hBox)) {
        std::string cClass = ClassOf(h);
        LONG lStyle = GetWindowLongA(h, GWL_STYLE);
        if (!_stricmp(cClass.c_str(), "Button")) {
            // Tests the button's own style bit, not IsWindowVisible, which would also depend on
            // its parents.
            if (lStyle & WS_VISIBLE)
                seen.buttons.push_back(WindowText(h));
        } else if (!_stricmp(cClass.c_str(), "Static")) {
            if ((lStyle & SS_TYPEMASK) == SS_ICON)
                seen.hIcon = (HICON)SendMessageA(h, STM_GETICON, 0, 0);
            else if (!WindowText(h).empty())
                seen.text = WindowText(h);
        }
    }
    return seen;
}

// Answers with the first visible button, as a box with only Yes and No does not react to WM_CLOSE.
// The command is posted, so the box is still open on return.
void CloseMessageBox(HWND hBox)
{
    for (HWND h : ChildWindows(hBox))
        if (!_stricmp(ClassOf(h).c_str(), "Button") && (GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE)) {
            PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_CLICKED), (LPARAM)h);
            return;
        }
    PostMessageA(hBox, WM_CLOSE, 0, 0);
}

// The icon is shared by the system and must not be destroyed by the caller.
HICON SystemIcon(LPCSTR idIcon)
{
    return LoadIconA(NULL, idIcon);
}

namespace {
struct BoxCollector {
    std::vector<MessageBoxSeen> *seen;
    std::vector<HWND> handled;
    DWORD dwLast = 0; // when the last box came
};
std::map<UINT_PTR, BoxCollector *> &Collectors()
{
    static std::map<UINT_PTR, BoxCollector *> collectors;
    return collectors;
}
bool Collecting()
{
    return !Collectors().empty();
}
void CALLBACK CollectTimer(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    auto it = Collectors().find(idEvent);
    if (it == Collectors().end())
        return;
    BoxCollector *c = it->second;
    for (HWND h : VisibleOfClass("#32770")) {
        if (std::find(c->handled.begin(), c->handled.end(), h) != c->handled.end())
            continue;
        MessageBoxSeen box = ReadMessageBox(h);
        // only boxes: a dialog or page that happens to be open is left alone
        if (box.buttons.size() > 3 || box.text.empty())
            continue;
        c->handled.push_back(h);
        c->seen->push_back(box);
        c->dwLast = GetTickCount();
        CloseMessageBox(h);
    }
}
} // namespace

// Returns once no box has come for quietMs after open, or at timeoutMs counted from before open.
// The timeout cannot interrupt open itself.
std::vector<MessageBoxSeen> CollectMessageBoxes(const std::function<void()> &open, DWORD quietMs, DWORD timeoutMs)
{
    std::vector<MessageBoxSeen> seen;
    BoxCollector c;
    c.seen = &seen;
    c.handled = VisibleOfClass("#32770");
    UINT_PTR idTimer = SetTimer(NULL, 0, 20, CollectTimer);
    Collectors()[idTimer] = &c;
    DWORD start = GetTickCount();
    open();
    // boxes posted for later show up while we keep pumping
    DWORD dwOpened = GetTickCount();
    PumpUntil(
        [&] {
            DWORD dwNow = GetTickCount();
            // Quiet time runs from the later of open's return and the last box. With quietMs 200,
            // open back at 1000 and a box at 1150, the wait ends at 1350 at the earliest.
            DWORD dwQuiet = dwNow - (c.dwLast > dwOpened ? c.dwLast : dwOpened);
            return dwQuiet >= quietMs || dwNow - start >= timeoutMs;
        },
        timeoutMs);
    KillTimer(NULL, idTimer);
    Collectors().erase(idTimer);
    return seen;
}

RECT ClientRect(HWND hWnd)
{
    RECT r;
    GetClientRect(hWnd, &r);
    return r;
}

RECT WindowRect(HWND hWnd)
{
    RECT r;
    GetWindowRect(hWnd, &r);
    return r;
}

RECT RectInParent(HWND hWnd)
{
    RECT r = WindowRect(hWnd);
    // The rectangle is converted as two points. A window with neither parent nor owner keeps its
    // screen coordinates.
    MapWindowPoints(NULL, GetParent(hWnd), (POINT *)&r, 2);
    return r;
}

COLORREF ClientPixel(HWND hWnd, int x, int y)
{
    HDC hdc = GetDC(hWnd);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(hWnd, hdc);
    return c;
}

BITMAPINFO DibInfo32(int cx, int cy)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = cx;
    // A negative height puts the top row first, and 32-bit rows have no padding: at width 100,
    // pixel (5, 2) is value 2 * 100 + 5 = 205.
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

Canvas::Canvas(int cxWanted, int cyWanted) : cx(cxWanted), cy(cyWanted)
{
    BITMAPINFO bi = DibInfo32(cx, cy);
    hdc = CreateCompatibleDC(NULL);
    hbm = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, (void **)&pBits, NULL, 0);
    hbmOld = (HBITMAP)SelectObject(hdc, hbm);
}

Canvas::~Canvas()
{
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first. pBits
    // ends with the bitmap.
    SelectObject(hdc, hbmOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
}

static void CanvasFrom(Canvas &c, HDC hdcFrom, int x, int y)
{
    BitBlt(c.hdc, 0, 0, c.cx, c.cy, hdcFrom, x, y, SRCCOPY);
    // GDI may batch the copy; without the flush, pBits could still show the old pixels.
    GdiFlush();
}

void FromClient(Canvas &c, HWND hWnd)
{
    HDC hdc = GetDC(hWnd);
    CanvasFrom(c, hdc, 0, 0);
    ReleaseDC(hWnd, hdc);
}

// The window DC starts at the frame's corner, so title bar and borders are included.
void FromWindow(Canvas &c, HWND hWnd)
{
    HDC hdc = GetWindowDC(hWnd);
    CanvasFrom(c, hdc, 0, 0);
    ReleaseDC(hWnd, hdc);
}

void FromScreen(Canvas &c, int x, int y)
{
    HDC hdc = GetDC(NULL);
    CanvasFrom(c, hdc, x, y);
    ReleaseDC(NULL, hdc);
}

// Only notifies the parent: the button gets no mouse input, does not change its check state, and
// may even be disabled.
void ClickButton(HWND hParent, int id)
{
    HWND hButton = GetDlgItem(hParent, id);
    SendMessageA(hParent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)hButton);
}

// cCommand is a copy because CreateProcess takes a writable buffer. bTestProgram must be set
// beforehand, as it decides whether a closing line is expected.
bool ChildProcess::Start(const std::string &cName, const char *cExe, std::string cCommand, const char *cFolder)
{
    cPrefix = "[" + cName + "] ";
    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    HANDLE hWrite = NULL;
    if (!CreatePipe(&hRead, &hWrite, &sa, 0)) {
        ADD_FAILURE() << "no pipe for " << cName << ", error " << GetLastError();
        return false;
    }
    // The child must inherit the writing end only, not the end read here.
    SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE hNul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, NULL);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = hNul;
    si.hStdOutput = hWrite;
    si.hStdError = hWrite;
    std::string cToken;
    if (bTestProgram) {
        char cNumber[32];
        std::snprintf(cNumber, sizeof cNumber, "%08lx%08lx", GetTickCount(), (unsigned long)(UINT_PTR)this);
        cToken = cNumber;
        cClosing = std::string(VANTOREL_TESTS_PASSED) + " " + cToken;
        // The child inherits this process's environment, so the token is set just for the start
        // and removed right after it.
        SetEnvironmentVariableA(VANTOREL_VERDICT_VARIABLE, cToken.c_str());
    }
    BOOL bStarted = CreateProcessA(cExe, &cCommand[0], NULL, NULL, TRUE, 0, NULL, cFolder, &si, &pi);
    // Read at once, before the calls below can overwrite it.
    DWORD dwError = GetLastError();
    if (bTestProgram)
        SetEnvironmentVariableA(VANTOREL_VERDICT_VARIABLE, NULL);
    // only the child holds the writing end now: its end (and its children's) ends the pipe
    CloseHandle(hWrite);
    if (hNul != INVALID_HANDLE_VALUE)
        CloseHandle(hNul);
    if (!bStarted) {
        ADD_FAILURE() << "cannot start " << cName << " (" << cCommand << "), error " << dwError;
        CloseHandle(hRead);
        hRead = NULL;
        return false;
    }
    // The output is read while the child runs: a full pipe would block the child, and Wait would
    // then run into its timeout.
    hRelay = CreateThread(NULL, 0, Relay, this, 0, NULL);
    return true;
}

// Joins the pieces read into lines: "pas" and then "sed\r\n" come out as one "passed". The loop
// ends when the last writing handle is closed.
DWORD WINAPI ChildProcess::Relay(LPVOID lpParameter)
{
    ChildProcess *p = static_cast<ChildProcess *>(lpParameter);
    std::string cLine;
    char cBuffer[512];
    DWORD n = 0;
    auto Emit = [&] {
        // Only a whole line equal to the expected one counts, token included.
        if (!p->cClosing.empty() && cLine == p->cClosing)
            p->bClosed = true;
        std::string cOut = p->cPrefix + cLine + "\n";
        // Prefix, text and newline go out in one write, so lines of several children do not mix.
        std::fwrite(cOut.data(), 1, cOut.size(), stdout);
        std::fflush(stdout);
        cLine.clear();
    };
    while (ReadFile(p->hRead, cBuffer, sizeof cBuffer, &n, NULL) && n > 0)
        for (DWORD k = 0; k < n; k++) {
            if (cBuffer[k] == '\n')
                Emit();
            else if (cBuffer[k] != '\r')
                cLine += cBuffer[k];
        }
    if (!cLine.empty())
        Emit();
    return 0;
}

// Clears both handles, so a second call, as from the destructor after Wait, does nothing.
void ChildProcess::RelayJoin()
{
    if (hRelay) {
        // a grandchild (a crash report's debugger, say) may hold the pipe a while longer
        if (WaitForSingleObject(hRelay, 10000) != WAIT_OBJECT_0)
            std::printf("%s(output not read to its end)\n", cPrefix.c_str());
        CloseHandle(hRelay);
        hRelay = NULL;
    }
    if (hRead) {
        CloseHandle(hRead);
        hRead = NULL;
    }
}

// False means never started or killed at the timeout; a killed child reports exit code 1. For one
// never started, *pdwExit is left as it was.
bool ChildProcess::Wait(DWORD timeoutMs, DWORD *pdwExit)
{
    if (!pi.hProcess)
        return false;
    bool bEnded = WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0;
    if (!bEnded)
        TerminateProcess(pi.hProcess, 1);
    // Termination is asynchronous, so the end is awaited before the exit code is read.
    WaitForSingleObject(pi.hProcess, 5000);
    RelayJoin();
    if (pdwExit) {
        *pdwExit = 1;
        GetExitCodeProcess(pi.hProcess, pdwExit);
    }
    return bEnded;
}

void ChildProcess::Terminate(UINT uExit)
{
    if (!pi.hProcess)
        return;
    // A child that has already ended keeps its own exit code.
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, uExit);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    RelayJoin();
}

ChildProcess::~ChildProcess()
{
    Terminate();
    if (pi.hThread)
        CloseHandle(pi.hThread);
    if (pi.hProcess)
        CloseHandle(pi.hProcess);
}

// Walks the import directory of this executable: the program's code linked into a test program
// calls every system function through its entry there.
void **ImportSlot(const char *cDll, const char *cFunc)
{
    BYTE *pBase = reinterpret_cast<BYTE *>(GetModuleHandleA(NULL));
    auto *pNt = reinterpret_cast<IMAGE_NT_HEADERS *>(pBase + reinterpret_cast<IMAGE_DOS_HEADER *>(pBase)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto *pImp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(pBase + dir.VirtualAddress); pImp->Name; pImp++) {
        if (_stricmp(reinterpret_cast<char *>(pBase + pImp->Name), cDll) || !pImp->OriginalFirstThunk)
            continue;
        auto *pNames = reinterpret_cast<IMAGE_THUNK_DATA *>(pBase + pImp->OriginalFirstThunk);
        auto *pSlots = reinterpret_cast<IMAGE_THUNK_DATA *>(pBase + pImp->FirstThunk);
        for (; pNames->u1.AddressOfData; pNames++, pSlots++) {
            if (IMAGE_SNAP_BY_ORDINAL(pNames->u1.Ordinal))
                continue;
            auto *pByName = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(pBase + pNames->u1.AddressOfData);
            if (!strcmp(reinterpret_cast<char *>(pByName->Name), cFunc))
                return reinterpret_cast<void **>(&pSlots->u1.Function);
        }
    }
    return NULL;
}

AfterQueue::AfterQueue()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "TestAfterQueue";
    RegisterClassA(&wc);
    hWnd = CreateWindowExA(0, wc.lpszClassName, NULL, 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
}

AfterQueue::~AfterQueue()
{
    DestroyWindow(hWnd);
}

void AfterQueue::Post(std::function<void()> fn)
{
    pending.push_back(std::move(fn));
    PostMessageA(hWnd, WM_APP, 0, (LPARAM)this);
}

LRESULT CALLBACK AfterQueue::Proc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m != WM_APP)
        return DefWindowProcA(h, m, w, l);
    AfterQueue *q = (AfterQueue *)l;
    std::function<void()> fn = std::move(q->pending.front());
    q->pending.erase(q->pending.begin());
    fn();
    return 0;
}

static DWORD HookInsideSlot()
{
    static DWORD dwSlot = TlsAlloc();
    return dwSlot;
}

HookInside::HookInside() : bAlready(TlsGetValue(HookInsideSlot()) != NULL)
{
    TlsSetValue(HookInsideSlot(), (LPVOID)1);
}

HookInside::~HookInside()
{
    if (!bAlready)
        TlsSetValue(HookInsideSlot(), NULL);
}

bool HookInside::Now()
{
    return TlsGetValue(HookInsideSlot()) != NULL;
}

void HookInside::Ready()
{
    HookInsideSlot();
}
