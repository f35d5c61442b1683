// Where the dialog takes the library from, and what "Старт" does when it is missing: a copy
// of the program in a folder of its own, started with another folder as its current
// directory, each holding the real library, a lookalike or nothing.
#include <cstring>
#include "BasketProcess.h"

namespace {

// The values index cFrom in PutLibrary, so both lists must keep the same order.
enum Library { LIB_NONE, LIB_REAL, LIB_PLANTED, LIB_NO_COUNTBALL };

// Gives each test its own tree: "app" with a copy of the program and "current", which starts
// empty. The root folder carries the process id, so two test processes running at once do not
// touch each other's files.
class Binding : public testing::Test {
protected:
    std::string cRoot, cApp, cCurrent;
    // Full path of each file that Put has copied. TearDown deletes them before the folders,
    // because RemoveDirectoryA only removes an empty folder.
    std::vector<std::string> cFiles;

    void SetUp() override
    {
        cRoot = TestFolder() + "basket_binding_" + std::to_string(GetCurrentProcessId()) + "\\";
        cApp = cRoot + "app\\";
        cCurrent = cRoot + "current\\";
        CreateDirectoryA(cRoot.c_str(), NULL);
        CreateDirectoryA(cApp.c_str(), NULL);
        CreateDirectoryA(cCurrent.c_str(), NULL);
        Put(ProgramPath(), cApp + "Vantorel.exe");
    }
    void TearDown() override
    {
        for (const std::string &f : cFiles)
            DeleteFileA(f.c_str());
        RemoveDirectoryA(cApp.c_str());
        RemoveDirectoryA(cCurrent.c_str());
        RemoveDirectoryA(cRoot.c_str());
    }
    void Put(const std::string &cFrom, const std::string &cTo)
    {
        // A failed copy leaves Put at once, so only files that really arrived are listed for
        // deletion.
        ASSERT_TRUE(CopyFileA(cFrom.c_str(), cTo.c_str(), FALSE)) << cFrom << " -> " << cTo;
        cFiles.push_back(cTo);
    }
    void PutLibrary(Library lib, const std::string &cFolder)
    {
        const char *cFrom[] = {NULL, "Quorrel.dll", "basket_planted\\Quorrel.dll", "basket_nocount\\Quorrel.dll"};
        if (lib != LIB_NONE)
            Put(TestFolder() + cFrom[lib], cFolder + BASKET_LIBRARY);
    }
};

bool LoadedFrom(const std::vector<std::string> &modules, const std::string &cFolder)
{
    // The folder must end in a backslash. It is compared as a prefix without regard to case, and
    // what follows it must be exactly the library's name, so a library in a subfolder does not
    // match.
    for (const std::string &m : modules)
        if (!_strnicmp(m.c_str(), cFolder.c_str(), cFolder.size()) &&
            !_stricmp(m.c_str() + cFolder.size(), BASKET_LIBRARY))
            return true;
    return false;
}

TEST_F(Binding, NotFoundBesideTheProgramMeansNoThreadAndABox)
{
    struct Case {
        const char *cName;
        Library app, current;
        std::string (*text)(const std::string &cLibrary);
    } cases[] = {
        {"planted in the current directory only", LIB_NONE, LIB_PLANTED,
         [](const std::string &cLibrary) {
             return "Не удалось загрузить библиотеку " + cLibrary + ".\nПотоки не запущены.";
         }},
        {"an operation missing", LIB_NO_COUNTBALL, LIB_NONE,
         [](const std::string &cLibrary) {
             return "В библиотеке " + cLibrary + " нет операции COUNTBALL.\nПотоки не запущены.";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cName);
        PutLibrary(c.app, cApp);
        PutLibrary(c.current, cCurrent);
        Program p;
        ASSERT_TRUE(p.Launch(cApp + "Vantorel.exe", cCurrent));
        ASSERT_TRUE(p.OpenBasket());
        EXPECT_FALSE(LoadedFrom(p.Modules(), cCurrent)) << "the planted library was loaded";
        EXPECT_FALSE(LoadedFrom(p.Modules(), cApp)) << "a library without its operations stayed loaded";

        std::set<DWORD> before = ProcessThreads(p.pi.dwProcessId);
        p.Command(IDC_BASKET_START);
        HWND hBox = p.WaitBox(BASKET_CAPTION, 20000);
        ASSERT_TRUE(hBox) << "no box from Старт";
        MessageBoxSeen box = ReadMessageBox(hBox);
        EXPECT_EQ(box.text, c.text(cApp + "Quorrel.dll"));
        EXPECT_EQ(box.hOwner, p.hDlg);
        EXPECT_TRUE(box.hIcon);
        EXPECT_EQ(box.buttons.size(), 1u);
        EXPECT_TRUE(NewThreads(before, p.pi.dwProcessId).empty()) << "a thread started";
        CloseMessageBox(hBox);

        // the dialog goes on working, and nothing ever runs
        HWND hCheck = GetDlgItem(p.hDlg, IDC_BASKET_SYNCH);
        PostMessageA(hCheck, BM_CLICK, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return SendMessageA(hCheck, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
        Sleep(300);
        EXPECT_EQ(WindowText(GetDlgItem(p.hDlg, IDC_BASKET_NUM0)), "0");
        EXPECT_EQ(WindowText(GetDlgItem(p.hDlg, CellId(1, 0))), "0");
        EXPECT_EQ(p.Close(), 0);
        TearDown();
        cFiles.clear();
        SetUp();
    }
}

TEST_F(Binding, TheLibraryBesideTheProgramWinsOverThePlantedOne)
{
    PutLibrary(LIB_REAL, cApp);
    PutLibrary(LIB_PLANTED, cCurrent);
    Program p;
    ASSERT_TRUE(p.Launch(cApp + "Vantorel.exe", cCurrent));
    ASSERT_TRUE(p.OpenBasket());
    std::vector<std::string> modules = p.Modules();
    EXPECT_TRUE(LoadedFrom(modules, cApp));
    EXPECT_FALSE(LoadedFrom(modules, cCurrent));
    std::set<DWORD> before = ProcessThreads(p.pi.dwProcessId);
    p.Command(IDC_BASKET_START);
    // the real operations: the first push shows a ball at once (two, if the colouring
    // thread put one into the empty basket first)
    EXPECT_TRUE(
        WaitUntil([&] { return std::atoi(WindowText(GetDlgItem(p.hDlg, IDC_BASKET_NUM0)).c_str()) > 0; }, 20000));
    EXPECT_EQ(NewThreads(before, p.pi.dwProcessId).size(), 5u);
    p.Command(IDC_BASKET_STOP);
    EXPECT_EQ(p.Close(), 0);
}

} // namespace
