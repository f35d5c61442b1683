// A copy of the program run as a separate process, driven from outside through its windows
// the way another program (or a user) could: posted commands, window texts, its modules.
#ifndef BASKET_PROCESS_H
#define BASKET_PROCESS_H

#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "BasketTesting.h"
#include <psapi.h>

// The run folder's program: where the build puts it relative to the test folder.
inline std::string ProgramPath()
{
    return FullPath(TestFolder() + BASKET_RUN_FROM_BIN + "/Vantorel.exe");
}

struct TopSearch {
    DWORD dwProcess;
    std::string cClass;
    HWND hFound;
};

inline BOOL CALLBACK FindClassOfProcess(HWND h, LPARAM lParam)
{
    TopSearch *s = reinterpret_cast<TopSearch *>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == s->dwProcess && IsWindowVisible(h) && ClassOf(h) == s->cClass) {
        s->hFound = h;
        return FALSE;
    }
    return TRUE;
}

class Program {
public:
    ChildProcess proc;
    PROCESS_INFORMATION &pi = proc.pi;
    HWND hMain = NULL;
    HWND hDlg = NULL;

    bool Launch(const std::string &cExe, const std::string &cFolder)
    {
        if (!proc.Start("Vantorel", cExe.c_str(), "\"" + cExe + "\"", cFolder.c_str()))
            return false;
        WaitForInputIdle(pi.hProcess, 10000);
        WaitUntil(
            [&] {
                TopSearch s{pi.dwProcessId, "GeneralWindow", NULL};
                EnumWindows(FindClassOfProcess, reinterpret_cast<LPARAM>(&s));
                hMain = s.hFound;
                return hMain != NULL;
            },
            20000);
        EXPECT_TRUE(hMain) << "no main window";
        return hMain != NULL;
    }

    // "Лаба 5" from the main window's menu command.
    bool OpenBasket()
    {
        PostMessageA(hMain, WM_COMMAND, CM_LAB5, 0);
        WaitUntil(
            [&] {
                for (HWND h : ProcessDialogs(pi.dwProcessId, BASKET_CAPTION))
                    if (GetWindow(h, GW_OWNER) == hMain)
                        hDlg = h;
                return hDlg != NULL;
            },
            10000);
        EXPECT_TRUE(hDlg) << "no basket dialog";
        return hDlg != NULL;
    }

    void Command(int id) { PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(hDlg, id)); }

    // A box the basket dialog owns, by caption; NULL when none came in time.
    HWND WaitBox(const std::string &cCaption, DWORD timeoutMs)
    {
        HWND hBox = NULL;
        WaitUntil(
            [&] {
                for (HWND h : ProcessDialogs(pi.dwProcessId, cCaption))
                    if (h != hDlg && GetWindow(h, GW_OWNER) == hDlg)
                        hBox = h;
                return hBox != NULL;
            },
            timeoutMs);
        return hBox;
    }

    std::vector<std::string> Modules()
    {
        HMODULE hModules[512];
        DWORD cb = 0;
        std::vector<std::string> paths;
        if (!EnumProcessModules(pi.hProcess, hModules, sizeof hModules, &cb))
            return paths;
        for (DWORD k = 0; k < cb / sizeof(HMODULE); k++) {
            char cPath[MAX_PATH] = "";
            GetModuleFileNameExA(pi.hProcess, hModules[k], cPath, sizeof cPath);
            paths.push_back(cPath);
        }
        return paths;
    }

    // Closes the dialog with its close box and the program with its own, and returns the
    // exit code (-1 if it did not end).
    int Close()
    {
        if (hDlg && IsWindow(hDlg)) {
            PostMessageA(hDlg, WM_CLOSE, 0, 0);
            WaitUntil([&] { return !IsWindow(hDlg); }, 5000);
        }
        hDlg = NULL;
        PostMessageA(hMain, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
            return -1;
        DWORD dwCode = 1;
        GetExitCodeProcess(pi.hProcess, &dwCode);
        return (int)dwCode;
    }

    ~Program()
    {
        if (!pi.hProcess)
            return;
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
            // a held warning box keeps the shared semaphore: let it go before the end
            for (HWND h : ProcessDialogs(pi.dwProcessId, kWarningCaption))
                CloseMessageBox(h);
            if (hDlg)
                Command(IDC_BASKET_STOP);
            Sleep(300);
        }
        proc.Terminate();
    }
};

#endif
