#include <stddef.h>
#include <string.h>
#include <vector>
#include "textfit/TextFit.h"

/* The fonts chosen for texts that did not fit, kept for the whole run and never deleted: every
   opening of a dialog asks for the same few again, and gets the same handles. As many as the
   run's controls need: a size that fits is never refused for want of room here. */
struct FITFONT {
    LOGFONTA lf;
    HFONT hFont;
};
static std::vector<FITFONT> FitFonts;

#define FIT_SMALLEST 6

static BOOL LogFontSame(const LOGFONTA *plf1, const LOGFONTA *plf2)
{
    /* the bytes after the face name's end are whatever GetObjectA left there */
    return !memcmp(plf1, plf2, offsetof(LOGFONTA, lfFaceName)) && !strcmp(plf1->lfFaceName, plf2->lfFaceName);
}

static HFONT FitFontFind(const LOGFONTA *plf)
{
    for (const FITFONT &f : FitFonts)
        if (LogFontSame(&f.lf, plf))
            return f.hFont;
    return NULL;
}

static BOOL IsEdit(HWND hControl)
{
    char cClass[16] = "";
    GetClassNameA(hControl, cClass, sizeof cClass);
    return !lstrcmpiA(cClass, "edit");
}

/* Whether cText, in the control's font now, fits where the control shows its text: a static
   breaks it into lines of its width, unless its style keeps it on one; an edit keeps it on one
   line in its formatting rectangle. */
static BOOL TextFits(HWND hControl, const char *cText)
{
    RECT rRoom, rText;
    UINT uFormat = DT_CALCRECT | DT_EXPANDTABS;
    HFONT hFont = (HFONT)SendMessageA(hControl, WM_GETFONT, 0, 0);
    HDC hdc;
    HGDIOBJ hOld;
    LONG lType = GetWindowLongA(hControl, GWL_STYLE) & SS_TYPEMASK;
    GetClientRect(hControl, &rRoom);
    if (IsEdit(hControl)) {
        RECT rFormat;
        SendMessageA(hControl, EM_GETRECT, 0, (LPARAM)&rFormat);
        IntersectRect(&rRoom, &rRoom, &rFormat);
        uFormat |= DT_SINGLELINE | DT_NOPREFIX;
    } else {
        uFormat |= lType == SS_SIMPLE || lType == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
        if (GetWindowLongA(hControl, GWL_STYLE) & SS_NOPREFIX)
            uFormat |= DT_NOPREFIX;
    }
    rText = rRoom;
    rText.bottom = rText.top;
    hdc = GetDC(hControl);
    hOld = SelectObject(hdc, hFont ? hFont : GetStockObject(SYSTEM_FONT));
    DrawTextA(hdc, cText, -1, &rText, uFormat);
    SelectObject(hdc, hOld);
    ReleaseDC(hControl, hdc);
    return rText.right - rText.left <= rRoom.right - rRoom.left && rText.bottom - rText.top <= rRoom.bottom - rRoom.top;
}

void TextFit(HWND hControl, const char *cText)
{
    char cOwn[256];
    LOGFONTA lf = {};
    HFONT hFont;
    int nSign, nHeight;
    if (!cText) {
        GetWindowTextA(hControl, cOwn, sizeof cOwn);
        cText = cOwn;
    }
    if (!cText[0] || TextFits(hControl, cText))
        return;
    hFont = (HFONT)SendMessageA(hControl, WM_GETFONT, 0, 0);
    if (!GetObjectA(hFont ? hFont : GetStockObject(SYSTEM_FONT), sizeof lf, &lf))
        return;
    /* A raster face has no smaller size to give (Windows' System font comes in one size); a
       scalable face of its kind has. Under Wine every face here is a scalable one already. */
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    /* GDI turns the bytes it measures and draws into letters by the font's character set, the
       system's where the font names none: named, they are Cyrillic whatever the system */
    lf.lfCharSet = RUSSIAN_CHARSET;
    lf.lfWidth = 0;
    nSign = lf.lfHeight < 0 ? -1 : 1;
    /* The largest that fits: one pixel at a time, each measured in the control itself. A size
       kept from before is the table's; one made here is this loop's until it fits, when the
       table keeps it, or until the control has its own font back, when it is deleted. */
    for (nHeight = lf.lfHeight * nSign - 1; nHeight >= FIT_SMALLEST; nHeight--) {
        lf.lfHeight = nHeight * nSign;
        HFONT hKept = FitFontFind(&lf);
        HFONT hTry = hKept ? hKept : CreateFontIndirectA(&lf);
        if (!hTry)
            continue;
        SendMessageA(hControl, WM_SETFONT, (WPARAM)hTry, FALSE);
        if (TextFits(hControl, cText)) {
            if (!hKept)
                FitFonts.push_back(FITFONT{lf, hTry});
            InvalidateRect(hControl, NULL, TRUE);
            return;
        }
        SendMessageA(hControl, WM_SETFONT, (WPARAM)hFont, FALSE);
        if (!hKept)
            DeleteObject(hTry);
    }
    /* nothing readable fits: the text stays as it was */
    InvalidateRect(hControl, NULL, TRUE);
}
