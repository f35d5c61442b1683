// The first frame of the main window, pixel for pixel, against first-frame.png: the frame this
// code painted before its start-up was made faster (the classic look, Wine's theme off).
// The frame is read from the window's own surface the moment UpdateWindow returns, after the
// calls WinMain makes in its order and before a single message is dispatched: that is where
// WinMain enters its message loop, so nothing painted later can be in it. The same frame must
// then reach the display, here and from the real program in the run folder.
#include <cstdio>
#include <vector>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "shell/shell.h"

namespace {

const int nSize = GENERAL_WINDOW_SIZE;

struct Frame {
    std::vector<DWORD> vPixels = std::vector<DWORD>(nSize * nSize); // 0x00RRGGBB, top row first
    DWORD At(int x, int y) const { return vPixels[y * nSize + x]; }
};

std::string Folder()
{
    char cPath[MAX_PATH];
    GetModuleFileNameA(NULL, cPath, MAX_PATH);
    *strrchr(cPath, '\\') = 0;
    return cPath;
}

Frame FrameOf(const Canvas &c)
{
    Frame f;
    for (size_t k = 0; k < f.vPixels.size(); k++)
        f.vPixels[k] = c.pBits[k] & 0xFFFFFF;
    return f;
}

// The whole window as its surface holds it: frame, caption, menu bar, client area, children.
Frame WindowFrame(HWND hWnd)
{
    Canvas c(nSize, nSize);
    FromWindow(c, hWnd);
    return FrameOf(c);
}

// What the display shows where the window stands.
Frame ScreenFrame(HWND hWnd)
{
    RECT r;
    GetWindowRect(hWnd, &r);
    Canvas c(nSize, nSize);
    FromScreen(c, r.left, r.top);
    return FrameOf(c);
}

// 24-bit BMPs, rows bottom up, as tools/assetgen/frame.py writes and reads them.
bool FrameRead(const std::string &cPath, Frame &f)
{
    FILE *fp = fopen(cPath.c_str(), "rb");
    if (!fp)
        return false;
    std::vector<unsigned char> v(54 + nSize * nSize * 3);
    size_t n = fread(v.data(), 1, v.size(), fp);
    fclose(fp);
    BITMAPINFOHEADER bih;
    memcpy(&bih, &v[14], sizeof bih);
    if (n != v.size() || v[0] != 'B' || bih.biWidth != nSize || bih.biHeight != nSize || bih.biBitCount != 24)
        return false;
    for (int y = 0; y < nSize; y++)
        for (int x = 0; x < nSize; x++) {
            const unsigned char *p = &v[54 + ((nSize - 1 - y) * nSize + x) * 3];
            f.vPixels[y * nSize + x] = p[0] | p[1] << 8 | p[2] << 16;
        }
    return true;
}

void FrameWrite(const std::string &cPath, const Frame &f)
{
    std::vector<unsigned char> v(54 + nSize * nSize * 3);
    BITMAPFILEHEADER bfh = {0x4D42, (DWORD)v.size(), 0, 0, 54};
    BITMAPINFOHEADER bih = {sizeof bih, nSize, nSize, 1, 24, BI_RGB, (DWORD)(v.size() - 54), 2835, 2835, 0, 0};
    memcpy(&v[0], &bfh, 14);
    memcpy(&v[14], &bih, sizeof bih);
    for (int y = 0; y < nSize; y++)
        for (int x = 0; x < nSize; x++) {
            unsigned char *p = &v[54 + ((nSize - 1 - y) * nSize + x) * 3];
            DWORD c = f.At(x, y);
            p[0] = c & 0xFF, p[1] = c >> 8 & 0xFF, p[2] = c >> 16 & 0xFF;
        }
    FILE *fp = fopen(cPath.c_str(), "wb");
    if (fp) {
        fwrite(v.data(), 1, v.size(), fp);
        fclose(fp);
    }
}

// How many pixels differ, and the first of them, for the failure message.
std::string Differences(const Frame &got, const Frame &want)
{
    int n = 0;
    char cFirst[96] = "";
    for (int y = 0; y < nSize; y++)
        for (int x = 0; x < nSize; x++)
            if (got.At(x, y) != want.At(x, y) && n++ == 0)
                snprintf(cFirst, sizeof cFirst, ", first at %d,%d: %06lX instead of %06lX", x, y,
                         (unsigned long)got.At(x, y), (unsigned long)want.At(x, y));
    return n ? std::to_string(n) + " pixels differ" + cFirst : "";
}

class FirstFrame : public testing::Test {
protected:
    Frame reference;
    bool bReference = false;
    void SetUp() override
    {
        bReference = FrameRead(Folder() + "\\first-frame-reference.bmp", reference);
        // a pointer resting on the window would bring up a tooltip on the screen
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) - 5);
        PumpFor(20);
    }
};

TEST_F(FirstFrame, PaintedByWinMainsCallsAsBefore)
{
    hGlobalInstance = GetModuleHandleA(NULL);
    ASSERT_TRUE(GeneralWindowRegister(hGlobalInstance, GENERAL_WINDOW_CLASS));
    InitCommonControls();
    HWND hWnd = GeneralWindowCreate(hGlobalInstance, GENERAL_WINDOW_CLASS, GENERAL_WINDOW_TITLE);
    ASSERT_TRUE(hWnd);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
    Frame first = WindowFrame(hWnd);
    // kept beside the test: tools/assetgen/frame.py turns it into a new first-frame.png
    FrameWrite(Folder() + "\\first-frame.bmp", first);
    ASSERT_TRUE(bReference) << "no first-frame-reference.bmp";
    EXPECT_EQ(Differences(first, reference), "") << "the first painted frame (first-frame.bmp)";

    std::string cScreen;
    EXPECT_TRUE(PumpUntil([&] { return (cScreen = Differences(ScreenFrame(hWnd), reference)).empty(); }))
        << "the frame on the display: " << cScreen;
    MainWindowDestroy(hWnd);
}

struct Found {
    DWORD pid;
    HWND hWnd;
};

BOOL CALLBACK MainWindowOf(HWND h, LPARAM lParam)
{
    Found *f = reinterpret_cast<Found *>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == f->pid && IsWindowVisible(h) && ClassOf(h) == GENERAL_WINDOW_CLASS) {
        f->hWnd = h;
        return FALSE;
    }
    return TRUE;
}

TEST_F(FirstFrame, ShownByTheProgramAsBefore)
{
    ASSERT_TRUE(bReference) << "no first-frame-reference.bmp";
    std::string cRun = Folder() + "\\..\\run";
    ChildProcess program;
    ASSERT_TRUE(program.Start("Vantorel", NULL, "\"" + cRun + "\\Vantorel.exe\"", cRun.c_str()));
    Found found = {program.pi.dwProcessId, NULL};
    EXPECT_TRUE(WaitUntil([&] { return EnumWindows(MainWindowOf, (LPARAM)&found), found.hWnd != NULL; }, 20000))
        << "no main window";
    if (found.hWnd) {
        std::string cScreen;
        EXPECT_TRUE(WaitUntil([&] { return (cScreen = Differences(ScreenFrame(found.hWnd), reference)).empty(); }))
            << "the program's frame on the display: " << cScreen;
        PostMessageA(found.hWnd, WM_CLOSE, 0, 0);
    }
    DWORD dwExit = 1;
    EXPECT_TRUE(program.Wait(10000, &dwExit));
    EXPECT_EQ(dwExit, 0u);
}

} // namespace
