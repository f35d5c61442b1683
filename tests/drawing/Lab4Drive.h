// Driving the drawing dialog from the tests: opening it from the real main window, ticks,
// menu marks, the screen as pixels, and a watch on the GDI objects the program makes.
#ifndef LAB4_DRIVE_H
#define LAB4_DRIVE_H

#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "drawing/drawing.h"
#include "drawing/lab4.h"
#include "drawing/DrawingCalc.h"

// The main window, made fresh for every test; Open runs command 401 in it.
class Lab4 : public MainWindowTest {
protected:
    // Opens the dialog with command 401 and runs drive(hDlg) inside its modal loop; a dialog
    // that drive leaves open is closed with WM_CLOSE. Returns false if none appeared.
    bool Open(const std::function<void(HWND)> &drive, DWORD timeoutMs = 20000);
};

// Stops the dialog's own timer, so that only the ticks a test sends happen.
void TimerStop(HWND hDlg);
// n ticks, as the timer delivers them.
void Tick(HWND hDlg, int n = 1);
// The ticks that drew figures since the random sequence stood at qwFrom (each draws 24 numbers).
int TicksSince(unsigned long long qwFrom);
// Pumps for at least ms and then once more: a timer of a shorter period that still runs is due at
// that last pass however long the test was held up meanwhile, so "nothing ticked" can be told.
void PumpPast(DWORD ms);

// Menu marks of menu 12.
UINT ItemState(HWND hDlg, int nPopup, int nPos);
bool ItemChecked(HWND hDlg, int nPopup, int nPos);
bool ItemRadio(HWND hDlg, int nPopup, int nPos);
// The position that carries the mark in a popup, -1 for none, -2 for more than one.
int CheckedPosition(HWND hDlg, int nPopup);
void Command(HWND hDlg, int nCommand);
// Presses toolbar button q (0 the disc, 1 the blob, 2 the hockey player) with the mouse's messages.
void ToolbarPress(HWND hDlg, int q);

// Client coordinates of the figures of a tick as the dialog computes them.
FIGURES NextFigures(HWND hDlg, unsigned long long qwState);
// Where Windows maximises a window with a sizing frame: the frame just off each edge of the
// work area, the caption on its top row.
RECT MaximisedPlace();

// The client area as pixels (COLORREF, red in the low byte).
struct Shot {
    int nWidth = 0, nHeight = 0;
    std::vector<COLORREF> px;
    COLORREF At(int x, int y) const { return px[(size_t)y * nWidth + x]; }
};
Shot ShotTake(HWND hWnd);
// A part of the screen as it shows it, in screen coordinates.
Shot ScreenTake(const RECT &r);
// The platform draws onto a copy of a shot: the oracle for what the screen should show.
Shot ShotRender(const Shot &from, const std::function<void(HDC)> &draw);
// Puts a shot back onto a window's client area.
void ShotPut(HWND hWnd, const Shot &shot);
// Writes a shot as a BMP into the build's artifacts folder; returns the path.
std::string ShotSave(const Shot &shot, const std::string &cName);
// Pixels of the drawing band (y from 28 to bottom - 17) that differ, split by a region.
struct BandDiff {
    int nInside = 0, nOutside = 0;
};
BandDiff BandChanges(const Shot &a, const Shot &b, HRGN hInside);

// The GDI objects the program's code makes while the watch is armed, caught at the import
// table of this executable (the program's code is linked into it), so handles can be checked
// after the program deleted them.
struct Made {
    enum Kind { BRUSH, PEN, REGION } kind;
    HGDIOBJ h;
    LOGBRUSH lb;
    LOGPEN lp;
};
struct GdiWatch {
    GdiWatch();  // arms
    ~GdiWatch(); // disarms
    std::vector<Made> Of(Made::Kind kind) const;
    static std::vector<Made> &made();
    // Copies of every picture the program closed while armed (the program deletes its own),
    // and the program's own handles of them.
    static std::vector<HENHMETAFILE> &pictures();
    static std::vector<HENHMETAFILE> &closed();
};
// Counts the records of a picture by type.
std::vector<const ENHMETARECORD *> PictureRecords(HENHMETAFILE hPicture, std::vector<BYTE> &storage);
int RecordCount(HENHMETAFILE hPicture, DWORD iType);

#endif
