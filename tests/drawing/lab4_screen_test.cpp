// The drawing dialog read back from the screen: the wheel, the white status band, clipping by
// the circle and by polygons, the fills and lines as the platform draws them, the playback.
#include <algorithm>
#include <cstring>
#include <utility>
#include "Lab4Drive.h"

namespace {

// The status band as the tick paints it: a white strip and the wheel at (nDiff, spoke).
void WheelDraw(HDC hdc, const RECT &r, int nDiff, int nXDiff, int nYDiff)
{
    SelectObject(hdc, GetStockObject(NULL_PEN));
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    Rectangle(hdc, 0, r.bottom - 16, r.right, r.bottom);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    int x = nDiff + nXDiff, y = r.bottom - 16 + nYDiff;
    Pie(hdc, nDiff, r.bottom - 15, nDiff + 16, r.bottom - 1, x, y, x, y);
}

// Pixels of the status band (its bottom 16 rows) where two shots differ.
int BandDifferences(const Shot &a, const Shot &b)
{
    int n = 0;
    for (int y = a.nHeight - nYSBar; y < a.nHeight; y++)
        for (int x = 0; x < a.nWidth; x++)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

// Dirties the status band from outside, so that only a tick can make it white again.
void BandScribble(HWND hDlg)
{
    RECT r = ClientRect(hDlg);
    HDC hdc = GetDC(hDlg);
    HBRUSH hRed = CreateSolidBrush(RGB(255, 0, 0));
    RECT rBand = {0, r.bottom - nYSBar, r.right, r.bottom};
    FillRect(hdc, &rBand, hRed);
    DeleteObject(hRed);
    ReleaseDC(hDlg, hdc);
}

struct WheelAt {
    int nTick, nDiff, nXDiff, nYDiff;
};

// ---- Figures the platform draws alike every time ----

// Wine's region of a round rectangle whose corner ellipse is much taller than wide sets its first
// and last rows wrong or leaves them unset, so a fill of it paints rows outside its box, at
// whatever x its memory held: no two fills of it agree. Windows fills inside the box.
bool FilledOutsideItsBox(int x1, int y1, int x2, int y2, int cx, int cy)
{
    int nLeft = std::min(x1, x2), nRight = std::max(x1, x2) + 1;
    HRGN hRgn = CreateRoundRectRgn(nLeft, std::min(y1, y2), nRight, std::max(y1, y2) + 1, cx, cy);
    std::vector<BYTE> data(GetRegionData(hRgn, 0, NULL));
    auto *pData = reinterpret_cast<RGNDATA *>(data.data());
    GetRegionData(hRgn, (DWORD)data.size(), pData);
    DeleteObject(hRgn);
    const RECT *pRows = reinterpret_cast<const RECT *>(pData->Buffer);
    for (DWORD k = 0; k < pData->rdh.nCount; k++)
        if (pRows[k].left < nLeft || pRows[k].right > nRight || pRows[k].left >= pRows[k].right)
            return true;
    return false;
}

int RoundRectsFilledOutsideTheirBox(HENHMETAFILE hPicture)
{
    std::vector<BYTE> storage;
    int n = 0;
    for (const ENHMETARECORD *pRec : PictureRecords(hPicture, storage))
        if (pRec->iType == EMR_ROUNDRECT) {
            const auto *p = reinterpret_cast<const EMRROUNDRECT *>(pRec);
            n += FilledOutsideItsBox(p->rclBox.left, p->rclBox.top, p->rclBox.right, p->rclBox.bottom, p->szlCorner.cx,
                                     p->szlCorner.cy);
        }
    return n;
}

// Ticks whose figures the platform draws alike every time: a tick whose round rectangle it
// cannot is taken from the sequence without being drawn. pDrawn gets the figures drawn.
void SteadyTicks(HWND hDlg, int nTicks, std::vector<FIGURES> *pDrawn = nullptr)
{
    RECT r = ClientRect(hDlg);
    for (int n = 0; n < nTicks;) {
        unsigned long long qwNext = qwRandom;
        FIGURES f;
        FiguresChoose(&qwNext, r.right, r.bottom - nYTBar - nYSBar, &f);
        const int *q = f.pRound;
        if (FilledOutsideItsBox(q[0], q[1], q[2], q[3], q[4], q[5])) {
            qwRandom = qwNext;
            continue;
        }
        if (pDrawn)
            pDrawn->push_back(f);
        Tick(hDlg);
        n++;
    }
}

// For a test that lets the dialog's own timer draw: the sequence set to the first place from its
// start from which the next nTicks ticks are all steady.
void SteadyStart(HWND hDlg, int nTicks)
{
    RECT r = ClientRect(hDlg);
    unsigned long long qwStart = RANDOM_START, qwNext = RANDOM_START;
    for (int n = 0; n < nTicks;) {
        FIGURES f;
        FiguresChoose(&qwNext, r.right, r.bottom - nYTBar - nYSBar, &f);
        const int *q = f.pRound;
        if (FilledOutsideItsBox(q[0], q[1], q[2], q[3], q[4], q[5])) {
            qwStart = qwNext;
            n = 0;
        } else {
            n++;
        }
    }
    qwRandom = qwStart;
}

// ---- The caption ----

bool Between(int v, int a, int b)
{
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// A colour of the caption's gradient, active or not.
bool CaptionColour(COLORREF c)
{
    for (auto pair : {std::make_pair(COLOR_ACTIVECAPTION, COLOR_GRADIENTACTIVECAPTION),
                      std::make_pair(COLOR_INACTIVECAPTION, COLOR_GRADIENTINACTIVECAPTION)}) {
        COLORREF a = GetSysColor(pair.first), b = GetSysColor(pair.second);
        if (Between(GetRValue(c), GetRValue(a), GetRValue(b)) && Between(GetGValue(c), GetGValue(a), GetGValue(b)) &&
            Between(GetBValue(c), GetBValue(a), GetBValue(b)))
            return true;
    }
    return false;
}

int CountOf(const Shot &s, const RECT &r, const std::function<bool(COLORREF)> &is)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += is(s.At(x, y));
    return n;
}

TEST_F(Lab4, MaximisedItsCaptionIsTheScreensTopRow)
{
    Open([&](HWND hDlg) {
        int cxScreen = GetSystemMetrics(SM_CXSCREEN), cyCaption = GetSystemMetrics(SM_CYCAPTION);
        RECT rTop = {0, 0, cxScreen, cyCaption};
        RECT rRow = {0, 0, cxScreen, 1};
        Shot s;
        bool bDrawn = PumpUntil(
            [&] {
                s = ScreenTake(rTop);
                return CountOf(s, rRow, CaptionColour) == cxScreen;
            },
            30000);
        ShotSave(s, "lab4-caption");
        EXPECT_TRUE(bDrawn) << CountOf(s, rRow, CaptionColour) << " of the " << cxScreen
                            << " pixels of the screen's top row in the caption's colours";
        // its text on the left half, and the three boxes at the right end with their faces
        RECT rText = {cxScreen / 16, 1, cxScreen / 2, cyCaption - 1};
        COLORREF crText = GetSysColor(GetForegroundWindow() == hDlg ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
        EXPECT_GT(CountOf(s, rText, [&](COLORREF c) { return c == crText; }), 40) << "the caption's text";
        RECT rBoxes = {cxScreen - 3 * GetSystemMetrics(SM_CXSIZE) - 4, 2, cxScreen - 2, cyCaption - 2};
        EXPECT_GT(CountOf(s, rBoxes, [](COLORREF c) { return c == GetSysColor(COLOR_BTNFACE); }), 150)
            << "the minimise, restore and close boxes";
    });
}

TEST_F(Lab4, WheelRollsAsTheTicksSay)
{
    // the n-th tick after opening draws the wheel here (1024 wide client)
    const WheelAt table[] = {{1, 1, 1, 1},   {17, 17, 15, 1},     {40, 40, 8, 15},     {64, 64, 1, 0},
                             {65, 65, 1, 1}, {1007, 1007, 1, 15}, {1008, 1006, 0, 15}, {1010, 1004, -1, 16}};
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        RECT r = ClientRect(hDlg);
        ASSERT_EQ(r.right, 1024) << "the table is for the maximised width of the test desktop";
        int nDone = 0;
        for (const WheelAt &a : table) {
            Tick(hDlg, a.nTick - nDone);
            nDone = a.nTick;
            Shot s = ShotTake(hDlg);
            Shot expected = ShotRender(s, [&](HDC hdc) { WheelDraw(hdc, r, a.nDiff, a.nXDiff, a.nYDiff); });
            EXPECT_EQ(BandDifferences(s, expected), 0) << "tick " << a.nTick;
        }
    });
    // reopening puts it back at the left edge with the spoke at (1, 1)
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        Tick(hDlg);
        RECT r = ClientRect(hDlg);
        Shot s = ShotTake(hDlg);
        Shot expected = ShotRender(s, [&](HDC hdc) { WheelDraw(hdc, r, 1, 1, 1); });
        EXPECT_EQ(BandDifferences(s, expected), 0);
    });
}

TEST_F(Lab4, StatusBandPaintedWhiteEveryTickInEveryMode)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        RECT r = ClientRect(hDlg);
        int nTick = 0;
        auto check = [&](const char *cMode) {
            BandScribble(hDlg);
            Tick(hDlg);
            nTick++;
            Shot s = ShotTake(hDlg);
            // tick n of a 1024-wide client, n below 16: the wheel at n, the spoke along the top
            Shot expected = ShotRender(s, [&](HDC hdc) { WheelDraw(hdc, r, nTick, nTick, 1); });
            EXPECT_EQ(BandDifferences(s, expected), 0) << cMode;
        };
        check("free");
        Command(hDlg, CM_CLIP_CIRCLE);
        check("circle");
        check("circle");
        Command(hDlg, CM_CLIP_POLYGON);
        check("entering");
        for (POINT p : {POINT{100, 100}, POINT{300, 100}, POINT{200, 300}})
            SendMessageA(hDlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageA(hDlg, WM_RBUTTONDOWN, MK_RBUTTON, 0);
        check("polygon");
        check("polygon");
    });
}

// Ticks in a clipping mode and counts the changed pixels of the drawing band inside and
// outside the region the test expects.
BandDiff ClippedTicks(HWND hDlg, HRGN hExpected, int nTicks = 40)
{
    Shot a = ShotTake(hDlg);
    Tick(hDlg, nTicks);
    Shot b = ShotTake(hDlg);
    return BandChanges(a, b, hExpected);
}

void Vertices(HWND hDlg, const std::vector<POINT> &points)
{
    for (POINT p : points)
        SendMessageA(hDlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(hDlg, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(points[0].x, points[0].y));
}

TEST_F(Lab4, CircleKeepsEveryFigureInside)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        qwRandom = RANDOM_START; // the same figures every run, whatever the timer drew before it stopped
        Tick(hDlg, 5);
        Command(hDlg, CM_CLIP_CIRCLE);
        RECT r = ClientRect(hDlg), c = CircleBox(&r);
        HRGN hCircle = CreateEllipticRgn(c.left, c.top, c.right, c.bottom);
        BandDiff d = ClippedTicks(hDlg, hCircle);
        EXPECT_EQ(d.nOutside, 0);
        EXPECT_GT(d.nInside, 10000);
        DeleteObject(hCircle);
    });
}

TEST_F(Lab4, PolygonsClipByTheWindingRule)
{
    struct {
        const char *cShape;
        std::vector<POINT> points;
        std::vector<POINT> inside; // each of these small areas gets figures
    } cases[] = {
        {"pentagon", {{300, 150}, {550, 250}, {500, 550}, {150, 500}, {120, 250}}, {{330, 350}}},
        // a self-crossing outline: both loops stay
        {"figure eight", {{150, 150}, {750, 600}, {750, 150}, {150, 600}}, {{200, 375}, {700, 375}}},
        // a star in one stroke: its centre is wound twice and stays
        {"star", {{450, 80}, {640, 650}, {150, 290}, {750, 290}, {260, 650}}, {{450, 420}}},
    };
    for (auto &c : cases) {
        Open([&](HWND hDlg) {
            TimerStop(hDlg);
            qwRandom = RANDOM_START;
            Tick(hDlg, 5);
            Command(hDlg, CM_CLIP_POLYGON);
            Vertices(hDlg, c.points);
            HRGN hShape = CreatePolygonRgn(c.points.data(), (int)c.points.size(), WINDING);
            Shot a = ShotTake(hDlg);
            Tick(hDlg, 60);
            Shot b = ShotTake(hDlg);
            BandDiff d = BandChanges(a, b, hShape);
            EXPECT_EQ(d.nOutside, 0) << c.cShape;
            EXPECT_GT(d.nInside, 5000) << c.cShape;
            for (POINT p : c.inside) {
                HRGN hSpot = CreateRectRgn(p.x - 20, p.y - 20, p.x + 20, p.y + 20);
                BandDiff spot = BandChanges(a, b, hSpot);
                EXPECT_GT(spot.nInside, 0) << c.cShape << " at " << p.x << "," << p.y;
                DeleteObject(hSpot);
            }
            DeleteObject(hShape);
        });
    }
}

TEST_F(Lab4, EnteringDrawsNoFiguresWhileTheWheelMoves)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        Tick(hDlg, 3);
        Command(hDlg, CM_CLIP_POLYGON);
        Vertices(hDlg, {{100, 100}, {900, 100}, {500, 600}});
        Command(hDlg, CM_CLIP_POLYGON);
        SendMessageA(hDlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 400));
        HRGN hAll = CreateRectRgn(0, 0, 5000, 5000);
        Shot a = ShotTake(hDlg);
        Tick(hDlg, 20);
        Shot b = ShotTake(hDlg);
        EXPECT_EQ(BandChanges(a, b, hAll).nInside, 0) << "no figures while entering";
        EXPECT_GT(BandDifferences(a, b), 0) << "the wheel rolled";
        DeleteObject(hAll);
    });
}

TEST_F(Lab4, HockeyBoxThenNoRegion)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        qwRandom = RANDOM_START;
        Command(hDlg, CM_CLIP_CIRCLE);
        RECT r = ClientRect(hDlg), c = CircleBox(&r);
        HRGN hCircle = CreateEllipticRgn(c.left, c.top, c.right, c.bottom);
        BandDiff d;
        int nBand = -1;
        std::string cText;
        RunModal([&] { Command(hDlg, CM_CLIP_NONE); },
                 [&](HWND hBox) {
                     cText = ReadMessageBox(hBox).text;
                     // the flags are clear but the circle is still on the surface
                     Shot a = ShotTake(hDlg);
                     Tick(hDlg, 20);
                     Shot b = ShotTake(hDlg);
                     d = BandChanges(a, b, hCircle);
                     nBand = BandDifferences(a, b);
                     CloseMessageBox(hBox);
                 });
        EXPECT_EQ(cText, "Трус не играет в хоккей");
        EXPECT_EQ(d.nOutside, 0) << "still clipped while the box is open";
        EXPECT_GT(d.nInside, 0);
        EXPECT_EQ(nBand, 0) << "the status band too is painted through the circle";
        // after the box: no region at all
        d = ClippedTicks(hDlg, hCircle);
        EXPECT_GT(d.nOutside, 5000);
        DeleteObject(hCircle);
    });
}

TEST_F(Lab4, NoPolygonMeansNoClipping)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        qwRandom = RANDOM_START;
        Command(hDlg, CM_CLIP_CIRCLE);
        Command(hDlg, CM_CLIP_POLYGON);
        auto boxes = CollectMessageBoxes([&] { SendMessageA(hDlg, WM_RBUTTONDOWN, MK_RBUTTON, 0); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Это не многоугольник");
        RECT r = ClientRect(hDlg), c = CircleBox(&r);
        HRGN hCircle = CreateEllipticRgn(c.left, c.top, c.right, c.bottom);
        BandDiff d = ClippedTicks(hDlg, hCircle);
        EXPECT_GT(d.nOutside, 5000) << "figures anywhere";
        DeleteObject(hCircle);
    });
}

// The user's three clicks on one line and a right click: the box, and then the figures land
// anywhere, as for a list of fewer corners.
TEST_F(Lab4, NoAreaPolygonSaysSoAndLeavesTheFiguresFree)
{
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        qwRandom = RANDOM_START;
        Command(hDlg, CM_CLIP_POLYGON);
        for (int x : {300, 500, 700})
            SendMessageA(hDlg, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 300));
        auto boxes = CollectMessageBoxes([&] { SendMessageA(hDlg, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(700, 300)); });
        EXPECT_EQ(boxes.size(), 1u);
        for (const MessageBoxSeen &box : boxes)
            EXPECT_EQ(box.text, "Это не многоугольник");
        HRGN hNone = CreateRectRgn(0, 0, 0, 0);
        BandDiff d = ClippedTicks(hDlg, hNone);
        EXPECT_GT(d.nOutside, 5000) << "figures anywhere";
        DeleteObject(hNone);
    });
}

// ---- Fills and lines ----

// The figures of one tick as the platform draws them with the given brush and pen.
void FiguresDrawAs(HDC hdc, const FIGURES &f, int nHatch, int nPenStyle)
{
    HBRUSH hBrush = nHatch < 0 ? CreateSolidBrush(f.crBrush) : CreateHatchBrush(nHatch, f.crBrush);
    HPEN hPen = CreatePen(nPenStyle, 0, f.crPen);
    HGDIOBJ hOldBrush = SelectObject(hdc, hBrush), hOldPen = SelectObject(hdc, hPen);
    const int *r = f.pRect, *p = f.pPie, *q = f.pRound;
    Rectangle(hdc, r[0], r[1], r[2], r[3]);
    Pie(hdc, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    RoundRect(hdc, q[0], q[1], q[2], q[3], q[4], q[5]);
    SelectObject(hdc, hOldBrush);
    SelectObject(hdc, hOldPen);
    DeleteObject(hBrush);
    DeleteObject(hPen);
}

TEST_F(Lab4, FillsAndLinesOnTheScreenAsTheTablesSay)
{
    struct {
        int nFill, nLine;
        int nHatch, nPenStyle;
    } cases[] = {
        {CM_FILL_SOLID, CM_LINE_SOLID, -1, PS_SOLID},
        {CM_FILL_HORIZONTAL, CM_LINE_SOLID, HS_HORIZONTAL, PS_SOLID},
        {CM_FILL_VERTICAL, CM_LINE_SOLID, HS_VERTICAL, PS_SOLID},
        {CM_FILL_FDIAGONAL, CM_LINE_SOLID, HS_FDIAGONAL, PS_SOLID},
        {CM_FILL_BDIAGONAL, CM_LINE_SOLID, HS_BDIAGONAL, PS_SOLID},
        {CM_FILL_CROSS, CM_LINE_SOLID, HS_CROSS, PS_SOLID},
        {CM_FILL_DIAGCROSS, CM_LINE_SOLID, HS_DIAGCROSS, PS_SOLID},
        {CM_FILL_SOLID, CM_LINE_DASH, -1, PS_DASH},
        {CM_FILL_SOLID, CM_LINE_DOT, -1, PS_DOT},
        {CM_FILL_SOLID, CM_LINE_DASHDOT, -1, PS_DASHDOT},
        {CM_FILL_SOLID, CM_LINE_DASHDOTDOT, -1, PS_DASHDOTDOT},
        {CM_FILL_CROSS, CM_LINE_DOT, HS_CROSS, PS_DOT},
    };
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        for (auto c : cases) {
            Command(hDlg, c.nFill);
            Command(hDlg, c.nLine);
            // a tick whose rectangle is big enough to show its fill, and whose figures the platform
            // draws alike on the screen and in the picture
            for (int k = 0; k < 50; k++) {
                FIGURES f = NextFigures(hDlg, qwRandom);
                const int *q = f.pRound;
                if (abs(f.pRect[2] - f.pRect[0]) > 100 && abs(f.pRect[3] - f.pRect[1]) > 100 &&
                    !FilledOutsideItsBox(q[0], q[1], q[2], q[3], q[4], q[5]))
                    break;
                Tick(hDlg);
            }
            FIGURES f = NextFigures(hDlg, qwRandom);
            Shot a = ShotTake(hDlg);
            Tick(hDlg);
            Shot b = ShotTake(hDlg);
            Shot expected = ShotRender(a, [&](HDC hdc) { FiguresDrawAs(hdc, f, c.nHatch, c.nPenStyle); });
            HRGN hAll = CreateRectRgn(0, 0, 5000, 5000);
            EXPECT_EQ(BandChanges(b, expected, hAll).nInside, 0) << c.nFill << "/" << c.nLine;
            EXPECT_GT(BandChanges(a, b, hAll).nInside, 500) << c.nFill << "/" << c.nLine;
            DeleteObject(hAll);
        }
        // the sample: "Плюсики" with "Из точек" over some ticks
        Tick(hDlg, 12);
        std::string cPath = ShotSave(ShotTake(hDlg), "lab4-plus-dotted");
        EXPECT_FALSE(cPath.empty());
    });
}

// ---- Playback ----

// The recording outlives the dialog, so an earlier test may have left one: play it away.
void RecordingClear(HWND hDlg)
{
    Command(hDlg, CM_META_PLAY);
    Command(hDlg, CM_META_PLAY);
}

int Differences(const Shot &a, const Shot &b, const RECT &r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

// Pixels where two shots differ, less those of a line one pixel thin that only one of them
// has (the shots agree on both sides of it): Wine plays a figure that the stretch makes
// thinner than a pixel as such a line on one surface of the dialog and not on another.
int ThickDifferences(const Shot &a, const Shot &b, const RECT &r)
{
    auto same = [&](int x, int y) {
        return x < 0 || y < 0 || x >= a.nWidth || y >= a.nHeight || a.At(x, y) == b.At(x, y);
    };
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += !same(x, y) && !(same(x, y - 1) && same(x, y + 1)) && !(same(x - 1, y) && same(x + 1, y));
    return n;
}

// What "Проиграть" must show: the screen as it was, with the platform playing the picture the
// dialog closed into the rectangle between the bands, clipped as the dialog's surface was.
Shot Played(HWND hDlg, const Shot &before, HENHMETAFILE hPicture, const RECT &rPlay, HRGN hClip = NULL)
{
    ShotPut(hDlg, before);
    HDC hdc = GetDC(hDlg);
    SelectClipRgn(hdc, hClip);
    PlayEnhMetaFile(hdc, hPicture, &rPlay);
    ReleaseDC(hDlg, hdc);
    return ShotTake(hDlg);
}

TEST_F(Lab4, PlaybackStretchesTheRecordingBetweenTheBands)
{
    const std::vector<POINT> polygon = {{0, 30}, {600, 30}, {600, 450}, {0, 450}};
    struct {
        const char *cMode;
        int nCommand;
        SIZE sWindow; // 0 x 0: maximised
    } cases[] = {
        {"free", 0, {0, 0}},
        {"polygon", CM_CLIP_POLYGON, {0, 0}}, // the screen is clipped, the recording is not
        {"circle", CM_CLIP_CIRCLE, {0, 0}},   // both are clipped
        {"under 1000 wide", 0, {800, 600}},
    };
    for (auto c : cases) {
        Open([&](HWND hDlg) {
            TimerStop(hDlg);
            RecordingClear(hDlg);
            // the same figures every run, whatever the timer drew before it stopped
            qwRandom = RANDOM_START;
            if (c.sWindow.cx) {
                SendMessageA(hDlg, WM_SYSCOMMAND, SC_RESTORE, 0);
                SetWindowPos(hDlg, NULL, 0, 0, c.sWindow.cx, c.sWindow.cy, SWP_NOZORDER);
                PumpFor(100);
            }
            RECT r = ClientRect(hDlg);
            ASSERT_LT(r.bottom, 1000) << c.cMode;
            HRGN hClip = NULL;
            if (c.nCommand == CM_CLIP_CIRCLE) {
                RECT b = CircleBox(&r);
                hClip = CreateEllipticRgn(b.left, b.top, b.right, b.bottom);
            }
            if (c.nCommand == CM_CLIP_POLYGON)
                hClip = CreatePolygonRgn(polygon.data(), (int)polygon.size(), WINDING);
            GdiWatch watch;
            Command(hDlg, CM_META_RECORD);
            if (c.nCommand)
                Command(hDlg, c.nCommand);
            if (c.nCommand == CM_CLIP_POLYGON)
                Vertices(hDlg, polygon);
            SteadyTicks(hDlg, 20);
            Shot a = ShotTake(hDlg);
            Command(hDlg, CM_META_PLAY);
            Shot b = ShotTake(hDlg);
            ASSERT_EQ(watch.pictures().size(), 1u) << c.cMode;
            ASSERT_EQ(RoundRectsFilledOutsideTheirBox(watch.pictures()[0]), 0)
                << "the picture cannot be compared: the platform fills a round rectangle of it differently each time";
            RECT rPlay = PlaybackRect(&r), rAll = {0, 0, r.right, r.bottom};
            EXPECT_GT(Differences(a, b, rPlay), 5000) << "the recorded figures show, " << c.cMode;
            // the picture's frame, in hundredths of a millimetre, rounds the bounds of what was
            // drawn: its top lands on the rectangle's top row or the next, and as it counts its
            // bottom row in and the rectangle does not, its last row may land just below
            if (!hClip) {
                RECT rTopRows = {0, rPlay.top, r.right, rPlay.top + 2};
                EXPECT_GT(Differences(a, b, rTopRows), 0) << "the picture starts at the rectangle's top, " << c.cMode;
            }
            RECT rAbove = {0, 0, r.right, rPlay.top}, rBelow = {0, rPlay.bottom + 1, r.right, r.bottom};
            EXPECT_EQ(Differences(a, b, rAbove), 0) << "nothing above the rectangle, " << c.cMode;
            EXPECT_EQ(Differences(a, b, rBelow), 0) << "nothing below it, " << c.cMode;
            ShotSave(b, std::string("lab4-played-") + c.cMode);
            Shot want = Played(hDlg, a, watch.pictures()[0], rPlay, hClip);
            int nThick = ThickDifferences(b, want, rAll);
            EXPECT_EQ(nThick, 0) << c.cMode;
            if (nThick) {
                ShotSave(a, std::string("lab4-before-") + c.cMode);
                ShotSave(want, std::string("lab4-wanted-") + c.cMode);
            }
            Command(hDlg, CM_META_PLAY);
            if (hClip)
                DeleteObject(hClip);
        });
    }
}

TEST_F(Lab4, SecondsOfRecordingPlayBackAndStayStill)
{
    Open([&](HWND hDlg) {
        RecordingClear(hDlg);
        GdiWatch watch;
        // the same figures every run, and twice as many steady ticks as it waits for: a held-up
        // test may let the timer draw a few more
        SteadyStart(hDlg, 40);
        Command(hDlg, CM_META_RECORD);
        unsigned long long qwFrom = qwRandom;
        ASSERT_TRUE(PumpUntilDue([&] { return TicksSince(qwFrom) >= 20; }, 20000, "20 ticks of the timer"));
        Command(hDlg, CM_META_RECORD);
        Shot a = ShotTake(hDlg);
        Command(hDlg, CM_META_PLAY);
        Shot b = ShotTake(hDlg);
        ASSERT_EQ(watch.pictures().size(), 1u);
        ASSERT_EQ(RoundRectsFilledOutsideTheirBox(watch.pictures()[0]), 0)
            << "the picture cannot be compared: the platform fills a round rectangle of it differently each time";
        RECT r = ClientRect(hDlg), rPlay = PlaybackRect(&r), rAll = {0, 0, r.right, r.bottom};
        EXPECT_GT(Differences(a, b, rPlay), 5000) << "the recorded figures show";
        // the ticks are suspended: the picture stays and the wheel stands still
        unsigned long long qwPlayed = qwRandom;
        PumpPast(1000);
        EXPECT_EQ(qwRandom, qwPlayed);
        EXPECT_EQ(Differences(b, ShotTake(hDlg), rAll), 0);
        ShotSave(b, "lab4-played-seconds");
        EXPECT_EQ(ThickDifferences(b, Played(hDlg, a, watch.pictures()[0], rPlay), rAll), 0);
        Command(hDlg, CM_META_PLAY);
    });
}

// Where a point of the client area lands when the picture is played into rPlay: its frame, in
// hundredths of a millimetre of the reference surface, stretched over the rectangle.
POINT PlayedAt(HENHMETAFILE hPicture, const RECT &rPlay, int x, int y)
{
    ENHMETAHEADER h;
    GetEnhMetaFileHeader(hPicture, sizeof h, &h);
    const RECTL &f = h.rclFrame;
    double xFrame = x * 100.0 * h.szlMillimeters.cx / h.szlDevice.cx;
    double yFrame = y * 100.0 * h.szlMillimeters.cy / h.szlDevice.cy;
    POINT p = {(LONG)(rPlay.left + (xFrame - f.left) * (rPlay.right - rPlay.left) / (f.right - f.left)),
               (LONG)(rPlay.top + (yFrame - f.top) * (rPlay.bottom - rPlay.top) / (f.bottom - f.top))};
    return p;
}

// A square of 2 * nHalf + 1 pixels round (x, y), all of one colour.
bool Even(const Shot &s, int x, int y, int nHalf)
{
    if (x < nHalf || y < nHalf || x + nHalf >= s.nWidth || y + nHalf >= s.nHeight)
        return false;
    for (int dy = -nHalf; dy <= nHalf; dy++)
        for (int dx = -nHalf; dx <= nHalf; dx++)
            if (s.At(x + dx, y + dy) != s.At(x, y))
                return false;
    return true;
}

// "Запись", the disc, "Завершить", "Лаба 4" again: the second opening's screen draws everywhere,
// and a recording that goes on across the reopening must play back what the screen showed.
TEST_F(Lab4, RecordingAcrossAReopeningDropsTheOldCircle)
{
    RECT rCircle = {};
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        qwRandom = RANDOM_START; // the same figures every run
        Command(hDlg, CM_META_RECORD);
        ToolbarPress(hDlg, 0);
        RECT r = ClientRect(hDlg);
        rCircle = CircleBox(&r);
        SteadyTicks(hDlg, 10);
        Command(hDlg, CM_LAB4_END);
    });
    GdiWatch watch;
    Open([&](HWND hDlg) {
        TimerStop(hDlg);
        std::vector<FIGURES> drawn;
        SteadyTicks(hDlg, 15, &drawn);
        // erased as when a window has passed over it: the played picture then stands alone
        RedrawWindow(hDlg, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Shot a = ShotTake(hDlg);
        Command(hDlg, CM_META_PLAY);
        Shot b = ShotTake(hDlg);
        ASSERT_EQ(watch.pictures().size(), 1u);
        HENHMETAFILE hPicture = watch.pictures()[0];
        ASSERT_EQ(RoundRectsFilledOutsideTheirBox(hPicture), 0)
            << "the picture cannot be compared: the platform fills a round rectangle of it differently each time";

        // the second opening's figures as the platform draws them, on a colour none of them has
        Shot blank = a;
        const COLORREF crNone = RGB(1, 2, 3);
        std::fill(blank.px.begin(), blank.px.end(), crNone);
        Shot second = ShotRender(blank, [&](HDC hdc) {
            for (const FIGURES &f : drawn)
                FiguresDrawAs(hdc, f, -1, PS_SOLID);
        });
        // the points well inside one of them and well outside the old circle, where the played
        // picture must show that figure's colour and the erased screen showed another
        RECT r = ClientRect(hDlg), rPlay = PlaybackRect(&r), rWide = rCircle;
        InflateRect(&rWide, 8, 8);
        HRGN hWide = CreateEllipticRgn(rWide.left, rWide.top, rWide.right, rWide.bottom);
        int nPoints = 0, nWrong = 0;
        POINT pFirstWrong = {};
        for (int y = nYTBar; y < r.bottom - nYSBar; y += 3)
            for (int x = 0; x < r.right; x += 3) {
                COLORREF cr = second.At(x, y);
                if (cr == crNone || PtInRegion(hWide, x, y) || !Even(second, x, y, 4))
                    continue;
                POINT q = PlayedAt(hPicture, rPlay, x, y);
                if (a.At(q.x, q.y) == cr)
                    continue;
                nPoints++;
                if (b.At(q.x, q.y) != cr && !nWrong++)
                    pFirstWrong = q;
            }
        DeleteObject(hWide);
        ASSERT_GT(nPoints, 200) << "points where the played picture can be told from the screen";
        EXPECT_EQ(nWrong, 0) << "of " << nPoints << " played points outside the old circle, first at " << pFirstWrong.x
                             << "," << pFirstWrong.y;
        if (nWrong) {
            ShotSave(a, "lab4-reopened-before");
            ShotSave(b, "lab4-reopened-played");
        }
        Command(hDlg, CM_META_PLAY);
    });
}

} // namespace
