// Looks at the program's windows from outside, as the end-to-end scripts need:
// run under the same wineserver, it finds the top-level windows of Vantorel.exe
// processes and prints what they are, texts in UTF-8.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

static std::string Utf8(const char *cAnsi)
{
    wchar_t wText[2048];
    char cOut[4096];
    int n = MultiByteToWideChar(CP_ACP, 0, cAnsi, -1, wText, 2048);
    if (n <= 0)
        return "";
    WideCharToMultiByte(CP_UTF8, 0, wText, -1, cOut, sizeof cOut, NULL, NULL);
    return cOut;
}

static std::string TextOf(HWND h)
{
    char cText[2048] = "";
    GetWindowTextA(h, cText, sizeof cText);
    return Utf8(cText);
}

static std::string ClassOf(HWND h)
{
    char cClass[256] = "";
    GetClassNameA(h, cClass, sizeof cClass);
    return cClass;
}

static bool OfVantorel(HWND h)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    HANDLE hProcess = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!hProcess)
        return false;
    char cPath[MAX_PATH] = "";
    BOOL ok = GetModuleFileNameExA(hProcess, NULL, cPath, sizeof cPath) > 0;
    CloseHandle(hProcess);
    const char *cBase = strrchr(cPath, '\\');
    return ok && !_stricmp(cBase ? cBase + 1 : cPath, "Vantorel.exe");
}

static BOOL CALLBACK Collect(HWND h, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND> *>(lParam)->push_back(h);
    return TRUE;
}

static std::vector<HWND> TopLevel()
{
    std::vector<HWND> all, mine;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
    for (HWND h : all)
        if (IsWindowVisible(h) && OfVantorel(h))
            mine.push_back(h);
    return mine;
}

static void PrintWindow(HWND h)
{
    RECT r;
    GetWindowRect(h, &r);
    printf("%lu %ld %ld %ld %ld\n", (unsigned long)(UINT_PTR)h, r.left, r.top, r.right, r.bottom);
}

static HWND ParseHwnd(const char *c)
{
    return (HWND)(UINT_PTR)strtoul(c, NULL, 10);
}

// ---- For a driver that asks many questions: the same answers, one process, lines on stdin ----

// A text on one line of the answer: a box's text may run over several.
static std::string OneLine(std::string c)
{
    for (char &ch : c)
        if (ch == '\r' || ch == '\n')
            ch = ' ';
    return c;
}

// Program windows are asked about many times a second: the process of each is looked up once.
static bool OfVantorelCached(HWND h)
{
    static std::vector<std::pair<DWORD, bool>> known;
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    for (const auto &k : known)
        if (k.first == pid)
            return k.second;
    bool b = OfVantorel(h);
    known.push_back({pid, b});
    return b;
}

// Visible top-level windows of the program, topmost first: handle, process, class, style,
// extended style, owner, whether it has a menu bar, window rectangle, client rectangle
// (screen coordinates), title.
static void PrintTop()
{
    std::vector<HWND> all;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
    for (HWND h : all) {
        if (!IsWindowVisible(h) || !OfVantorelCached(h))
            continue;
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        RECT r, c;
        GetWindowRect(h, &r);
        GetClientRect(h, &c);
        MapWindowPoints(h, NULL, (POINT *)&c, 2);
        printf("%lu %lu %s %08lx %08lx %lu %d %ld %ld %ld %ld %ld %ld %ld %ld %s\n", (unsigned long)(UINT_PTR)h,
               (unsigned long)pid, ClassOf(h).c_str(), (unsigned long)GetWindowLongA(h, GWL_STYLE),
               (unsigned long)GetWindowLongA(h, GWL_EXSTYLE), (unsigned long)(UINT_PTR)GetWindow(h, GW_OWNER),
               GetMenu(h) ? 1 : 0, r.left, r.top, r.right, r.bottom, c.left, c.top, c.right, c.bottom,
               OneLine(TextOf(h)).c_str());
    }
}

// Visible descendants: handle, id, class, style, enabled, window rectangle, text. An edit's
// text comes only by WM_GETTEXT from another process; a static's or button's is its name.
static void PrintKids(HWND hParent)
{
    std::vector<HWND> kids;
    EnumChildWindows(hParent, Collect, reinterpret_cast<LPARAM>(&kids));
    for (HWND h : kids) {
        if (!IsWindowVisible(h))
            continue;
        RECT r;
        GetWindowRect(h, &r);
        printf("%lu %d %s %08lx %d %ld %ld %ld %ld %s\n", (unsigned long)(UINT_PTR)h, GetDlgCtrlID(h),
               ClassOf(h).c_str(), (unsigned long)GetWindowLongA(h, GWL_STYLE), IsWindowEnabled(h) ? 1 : 0, r.left,
               r.top, r.right, r.bottom, OneLine(TextOf(h)).c_str());
    }
}

// Whether the window's thread answers a message within the time: "ok MS", "hung MS" or "gone".
static void PrintNull(HWND h, DWORD ms)
{
    if (!IsWindow(h)) {
        printf("gone\n");
        return;
    }
    DWORD_PTR dwResult = 0;
    DWORD start = GetTickCount();
    LRESULT lr = SendMessageTimeoutA(h, WM_NULL, 0, 0, SMTO_NORMAL, ms, &dwResult);
    DWORD took = GetTickCount() - start;
    if (lr)
        printf("ok %lu\n", (unsigned long)took);
    else
        printf("%s %lu\n", IsWindow(h) ? "hung" : "gone", (unsigned long)took);
}

// What the window's thread is doing: GetGUIThreadInfo's flags (GUI_INMOVESIZE 2, GUI_INMENUMODE
// 4, ...), then its active, focus, capture, menu-owner and move-size windows.
static void PrintGui(HWND h)
{
    GUITHREADINFO gti = {};
    gti.cbSize = sizeof gti;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(h, NULL), &gti)) {
        printf("none\n");
        return;
    }
    printf("%lx %lu %lu %lu %lu %lu\n", (unsigned long)gti.flags, (unsigned long)(UINT_PTR)gti.hwndActive,
           (unsigned long)(UINT_PTR)gti.hwndFocus, (unsigned long)(UINT_PTR)gti.hwndCapture,
           (unsigned long)(UINT_PTR)gti.hwndMenuOwner, (unsigned long)(UINT_PTR)gti.hwndMoveSize);
}

// How many threads the window's process has: a worker thread that ended is no longer counted.
static void PrintThreads(HWND h)
{
    DWORD pid = 0;
    if (!IsWindow(h) || !GetWindowThreadProcessId(h, &pid)) {
        printf("gone\n");
        return;
    }
    int n = 0;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 te;
    te.dwSize = sizeof te;
    for (BOOL b = Thread32First(hSnap, &te); b; b = Thread32Next(hSnap, &te))
        n += te.th32OwnerProcessID == pid;
    CloseHandle(hSnap);
    printf("%d\n", n);
}

// One question: true when it was one of these.
static bool Answer(int argc, char **argv)
{
    std::string cCmd = argv[0];
    if (cCmd == "top" && argc == 1)
        PrintTop();
    else if (cCmd == "kids" && argc == 2)
        PrintKids(ParseHwnd(argv[1]));
    else if (cCmd == "null" && argc == 3)
        PrintNull(ParseHwnd(argv[1]), strtoul(argv[2], NULL, 10));
    else if (cCmd == "gui" && argc == 2)
        PrintGui(ParseHwnd(argv[1]));
    else if (cCmd == "threads" && argc == 2)
        PrintThreads(ParseHwnd(argv[1]));
    else if (cCmd == "screen" && argc == 1)
        printf("%d %d %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CYMENU));
    else
        return false;
    return true;
}

// Questions one a line on stdin, each answer closed by a line ".", until "quit" or the end
// of the input; an unknown question is answered with "?" and the closing line.
static int Serve()
{
    char cLine[512];
    while (fgets(cLine, sizeof cLine, stdin)) {
        char *argv[8];
        int argc = 0;
        for (char *p = strtok(cLine, " \r\n"); p && argc < 8; p = strtok(NULL, " \r\n"))
            argv[argc++] = p;
        if (argc == 1 && !strcmp(argv[0], "quit"))
            break;
        if (argc == 0 || !Answer(argc, argv))
            printf("?\n");
        printf(".\n");
        fflush(stdout);
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr,
                "usage: vprobe wait CLASS TITLE MS | gone HWND MS | rect HWND | text HWND | children HWND | windows"
                " | top | kids HWND | null HWND MS | gui HWND | threads HWND | screen | serve\n");
        return 2;
    }
    std::string cCmd = argv[1];
    if (cCmd == "wait" && argc == 5) {
        // argv arrives in the ANSI code page; compare in UTF-8 like everything printed
        std::string cClass = argv[2], cTitle = Utf8(argv[3]);
        DWORD start = GetTickCount(), ms = strtoul(argv[4], NULL, 10);
        do {
            for (HWND h : TopLevel())
                if ((cClass == "*" || ClassOf(h) == cClass) && (cTitle == "*" || TextOf(h) == cTitle)) {
                    PrintWindow(h);
                    return 0;
                }
            Sleep(50);
        } while (GetTickCount() - start < ms);
        return 1;
    }
    if (cCmd == "gone" && argc == 4) {
        HWND h = ParseHwnd(argv[2]);
        DWORD start = GetTickCount(), ms = strtoul(argv[3], NULL, 10);
        while (IsWindow(h) && IsWindowVisible(h)) {
            if (GetTickCount() - start >= ms)
                return 1;
            Sleep(50);
        }
        return 0;
    }
    if (cCmd == "rect" && argc == 3) {
        PrintWindow(ParseHwnd(argv[2]));
        return 0;
    }
    if (cCmd == "text" && argc == 3) {
        printf("%s\n", TextOf(ParseHwnd(argv[2])).c_str());
        return 0;
    }
    if (cCmd == "children" && argc == 3) {
        std::vector<HWND> kids;
        EnumChildWindows(ParseHwnd(argv[2]), Collect, reinterpret_cast<LPARAM>(&kids));
        for (HWND h : kids)
            printf("%lu %d %s %s\n", (unsigned long)(UINT_PTR)h, GetDlgCtrlID(h), ClassOf(h).c_str(),
                   TextOf(h).c_str());
        return 0;
    }
    if (cCmd == "windows") {
        for (HWND h : TopLevel()) {
            RECT r;
            GetWindowRect(h, &r);
            printf("%lu %s %ld %ld %ld %ld %s\n", (unsigned long)(UINT_PTR)h, ClassOf(h).c_str(), r.left, r.top,
                   r.right, r.bottom, TextOf(h).c_str());
        }
        return 0;
    }
    if (cCmd == "serve" && argc == 2)
        return Serve();
    if (Answer(argc - 1, argv + 1))
        return 0;
    fprintf(stderr, "vprobe: bad command\n");
    return 2;
}
