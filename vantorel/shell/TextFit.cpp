#include <stddef.h>
#include <string.h>
#include "Vantorel.h"

/* The fonts chosen for texts that did not fit, kept for the whole run: every opening of a
   dialog asks for the same few again, and gets the same handles. */
#define FIT_FONTS    16
#define FIT_SMALLEST 6
static LOGFONTA lfKept[FIT_FONTS];
static HFONT hKept[FIT_FONTS];
static int nKept;

static BOOL LogFontSame(const LOGFONTA *plf1, const LOGFONTA *plf2)
{
    /* the bytes after the face name's end are whatever GetObjectA left there */
    return !memcmp(plf1, plf2, offsetof(LOGFONTA, lfFaceName)) && !strcmp(plf1->lfFaceName, plf2->lfFaceName);
}

static HFONT FitFontFind(const LOGFONTA *plf)
{
    int k;
    for (k = 0; k < nKept; k++)
        if (LogFontSame(&lfKept[k], plf))
            return hKept[k];
    return NULL;
}

static BOOL FitFontKeep(const LOGFONTA *plf, HFONT hFont)
{
    if (nKept == FIT_FONTS)
        return FALSE;
    lfKept[nKept] = *plf;
    hKept[nKept++] = hFont;
    return TRUE;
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
    HFONT hFont, hFit, hTried = NULL;
    BOOL bMade;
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
    lf.lfWidth = 0;
    nSign = lf.lfHeight < 0 ? -1 : 1;
    /* the largest that fits: one pixel at a time, each measured where it will be shown; only
       the one chosen is kept */
    for (nHeight = lf.lfHeight * nSign - 1; nHeight >= FIT_SMALLEST; nHeight--) {
        lf.lfHeight = nHeight * nSign;
        hFit = FitFontFind(&lf);
        bMade = !hFit;
        if (bMade)
            hFit = CreateFontIndirectA(&lf);
        SendMessageA(hControl, WM_SETFONT, (WPARAM)hFit, FALSE);
        if (hTried)
            DeleteObject(hTried);
        hTried = NULL;
        if (TextFits(hControl, cText) && (!bMade || FitFontKeep(&lf, hFit))) {
            InvalidateRect(hControl, NULL, TRUE);
            return;
        }
        if (bMade)
            hTried = hFit;
    }
    /* nothing readable fits: the text stays as it was */
    SendMessageA(hControl, WM_SETFONT, (WPARAM)hFont, TRUE);
    if (hTried)
        DeleteObject(hTried);
}
