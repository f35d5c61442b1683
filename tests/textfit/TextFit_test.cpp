#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "textfit/TextFit.h"

namespace {

const char cLong[] = "Межкадровый интервал:";

// Whether the control's text (or cText) fits its client area in the control's font now (an
// edit's: its formatting rectangle), broken into lines where it wraps.
bool Fits(HWND h, const std::string &cText, UINT uFormat)
{
    RECT rRoom;
    GetClientRect(h, &rRoom);
    if (!lstrcmpiA(ClassOf(h).c_str(), "edit")) {
        RECT rFormat;
        SendMessageA(h, EM_GETRECT, 0, (LPARAM)&rFormat);
        IntersectRect(&rRoom, &rRoom, &rFormat);
    }
    HFONT hFont = (HFONT)SendMessageA(h, WM_GETFONT, 0, 0);
    HDC hdc = GetDC(h);
    HGDIOBJ hOld = SelectObject(hdc, hFont ? hFont : GetStockObject(SYSTEM_FONT));
    RECT r = {0, 0, rRoom.right - rRoom.left, 0};
    DrawTextA(hdc, cText.c_str(), -1, &r, DT_CALCRECT | uFormat);
    SelectObject(hdc, hOld);
    ReleaseDC(h, hdc);
    return r.right <= rRoom.right - rRoom.left && r.bottom <= rRoom.bottom - rRoom.top;
}

LOGFONTA LogFontOf(HWND h)
{
    HFONT hFont = (HFONT)SendMessageA(h, WM_GETFONT, 0, 0);
    LOGFONTA lf = {};
    GetObjectA(hFont ? hFont : GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    return lf;
}

int FontObjects()
{
    int n = 0;
    for (UINT k = 1; k <= 0xFFFF; k++)
        n += GetObjectType((HGDIOBJ)(UINT_PTR)k) == OBJ_FONT;
    return n;
}

class TextFitTest : public testing::Test {
protected:
    HWND hParent = NULL;
    void SetUp() override
    {
        hParent = CreateWindowExA(0, "static", NULL, WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, NULL, NULL, hGlobalInstance,
                                  NULL);
        ASSERT_TRUE(hParent);
    }
    void TearDown() override { DestroyWindow(hParent); }
    // A label as the main window makes its rows: the system font, SS_RIGHT, wrapping.
    HWND Label(const char *cText, int cx, int cy)
    {
        HWND h = CreateWindowExA(0, "static", cText, WS_CHILD | WS_VISIBLE | SS_RIGHT, 0, 0, cx, cy, hParent, NULL,
                                 hGlobalInstance, NULL);
        EXPECT_TRUE(h);
        return h;
    }
};

TEST_F(TextFitTest, TextThatFitsKeepsItsFont)
{
    HWND h = Label(cLong, 390, 40);
    ASSERT_TRUE(Fits(h, cLong, DT_WORDBREAK));
    TextFit(h, NULL);
    EXPECT_EQ(SendMessageA(h, WM_GETFONT, 0, 0), 0) << "the system font was replaced";
}

// Too narrow, and too low for the font: each gets a font of the same face and weight, the
// largest in which the text fits; the text itself stays.
TEST_F(TextFitTest, TextThatDoesNotFitGetsTheLargestFontThatFits)
{
    LOGFONTA lfSystem = {};
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof lfSystem, &lfSystem);
    struct {
        int cx, cy;
    } rooms[] = {{110, 18}, {390, 10}, {390, 11}};
    for (auto room : rooms) {
        HWND h = Label(cLong, room.cx, room.cy);
        ASSERT_FALSE(Fits(h, cLong, DT_WORDBREAK)) << room.cx << "x" << room.cy;
        TextFit(h, NULL);
        EXPECT_TRUE(Fits(h, cLong, DT_WORDBREAK)) << room.cx << "x" << room.cy;
        EXPECT_EQ(WindowText(h), cLong);
        LOGFONTA lf = LogFontOf(h);
        EXPECT_STREQ(lf.lfFaceName, lfSystem.lfFaceName);
        EXPECT_EQ(lf.lfWeight, lfSystem.lfWeight);
        EXPECT_LT(lf.lfHeight, lfSystem.lfHeight);
        // one pixel more and it would not fit
        LOGFONTA lfLarger = lf;
        lfLarger.lfHeight += 1;
        HFONT hLarger = CreateFontIndirectA(&lfLarger), hChosen = (HFONT)SendMessageA(h, WM_GETFONT, 0, 0);
        SendMessageA(h, WM_SETFONT, (WPARAM)hLarger, FALSE);
        EXPECT_FALSE(Fits(h, cLong, DT_WORDBREAK)) << "a font of " << lfLarger.lfHeight << " pixels fits too";
        SendMessageA(h, WM_SETFONT, (WPARAM)hChosen, FALSE);
        DeleteObject(hLarger);
    }
}

// A font that names another character set, or none (as a dialog's font from its template),
// measures and shows the bytes on Windows in that set, the system's for none: a font made
// for a text names the Cyrillic one. Wine realises every one of them as Cyrillic under a
// Windows-1251 code page, so only the name shows it here.
TEST_F(TextFitTest, FittedFontsNameTheCyrillicCharacterSet)
{
    for (BYTE nCharSet : {(BYTE)DEFAULT_CHARSET, (BYTE)ANSI_CHARSET}) {
        HWND h = Label(cLong, 110, 18);
        HFONT hFont = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, nCharSet, 0, 0, 0, 0, "MS Sans Serif");
        SendMessageA(h, WM_SETFONT, (WPARAM)hFont, FALSE);
        ASSERT_FALSE(Fits(h, cLong, DT_WORDBREAK)) << "character set " << (int)nCharSet;
        TextFit(h, NULL);
        EXPECT_NE((HFONT)SendMessageA(h, WM_GETFONT, 0, 0), hFont) << "character set " << (int)nCharSet;
        EXPECT_EQ(LogFontOf(h).lfCharSet, RUSSIAN_CHARSET) << "character set " << (int)nCharSet;
        DestroyWindow(h);
        DeleteObject(hFont);
    }
}

// An edit fitted to the widest value it will show, not to the text it holds now.
TEST_F(TextFitTest, EditFitsTheTextItIsGiven)
{
    HWND h = CreateWindowExA(0, "edit", "0", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_NUMBER | ES_READONLY, 0, 0, 30, 18,
                             hParent, NULL, hGlobalInstance, NULL);
    ASSERT_TRUE(h);
    const char cWidest[] = "10000";
    ASSERT_FALSE(Fits(h, cWidest, DT_SINGLELINE)) << "the edit holds " << cWidest << " already";
    TextFit(h, cWidest);
    EXPECT_TRUE(Fits(h, cWidest, DT_SINGLELINE));
    EXPECT_EQ(WindowText(h), "0");
}

// The fonts chosen are made once: the same need again takes the same font, and a text that
// nothing readable fits keeps its own.
TEST_F(TextFitTest, FontsAreMadeOnceAndHopelessTextsKeepTheirs)
{
    HWND h1 = Label(cLong, 110, 18);
    TextFit(h1, NULL);
    HFONT hChosen = (HFONT)SendMessageA(h1, WM_GETFONT, 0, 0);
    ASSERT_TRUE(hChosen);
    int nFonts = FontObjects();
    for (int k = 0; k < 5; k++) {
        HWND h = Label(cLong, 110, 18);
        TextFit(h, NULL);
        EXPECT_EQ((HFONT)SendMessageA(h, WM_GETFONT, 0, 0), hChosen);
        DestroyWindow(h);
    }
    HWND hHopeless = Label(cLong, 4, 4);
    TextFit(hHopeless, NULL);
    EXPECT_EQ(SendMessageA(hHopeless, WM_GETFONT, 0, 0), 0);
    EXPECT_EQ(FontObjects(), nFonts) << "fonts were made and kept, or tried and not deleted";
}

// However many sizes the controls of a run need, each gets the one that fits: a fitted size is
// used even when others were fitted before it.
TEST_F(TextFitTest, EverySizeThatFitsIsUsedHoweverManyWereFittedBefore)
{
    LOGFONTA lf = {};
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    lf.lfHeight = -24;
    lf.lfWidth = 0;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    std::vector<HFONT> hBases;
    for (LONG lWeight : {FW_NORMAL, FW_BOLD}) {
        lf.lfWeight = lWeight;
        hBases.push_back(CreateFontIndirectA(&lf));
    }
    std::vector<LOGFONTA> lfChosen;
    for (HFONT hBase : hBases)
        for (int cy = 8; cy <= 22; cy++) {
            HWND h = CreateWindowExA(0, "static", "Кадр", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 0, 0, 380, cy,
                                     hParent, NULL, hGlobalInstance, NULL);
            ASSERT_TRUE(h);
            SendMessageA(h, WM_SETFONT, (WPARAM)hBase, FALSE);
            if (Fits(h, "Кадр", DT_SINGLELINE))
                continue;
            TextFit(h, NULL);
            EXPECT_TRUE(Fits(h, "Кадр", DT_SINGLELINE))
                << "room " << cy << " high, fitted after " << lfChosen.size() << " other sizes";
            LOGFONTA lfNow = LogFontOf(h);
            bool bNew = true;
            for (const LOGFONTA &lfSeen : lfChosen)
                bNew = bNew && !(lfSeen.lfHeight == lfNow.lfHeight && lfSeen.lfWeight == lfNow.lfWeight);
            if (bNew && (HFONT)SendMessageA(h, WM_GETFONT, 0, 0) != hBase)
                lfChosen.push_back(lfNow);
        }
    EXPECT_GE(lfChosen.size(), 17u) << "the rooms did not call for seventeen sizes";
    for (HFONT hBase : hBases)
        DeleteObject(hBase);
}

} // namespace
