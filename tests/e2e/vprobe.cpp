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

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr,
                "usage: vprobe wait CLASS TITLE MS | gone HWND MS | rect HWND | text HWND | children HWND | windows\n");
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
    fprintf(stderr, "vprobe: bad command\n");
    return 2;
}
