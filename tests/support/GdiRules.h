// GDI's rules as Windows enforces them, watched where this test program calls GDI and USER: the
// program's code is linked into it and calls through the entries of its import table, which the
// watch points at its own hooks (the test's own calls pass there too, and keep the same rules).
//
// Windows refuses DeleteObject of a pen, brush, font, bitmap or palette that is still selected
// into a device context, and the object leaks; Wine deletes it once it is deselected, so only a
// watch of the calls can see the fault here. A region given to SelectObject is not held: the
// DC's clip gets a copy of it, and the region may be deleted at once, on Windows as here.
//
// The DCs counted as held are those the watched calls got or made while the watch was armed:
// GetDC, GetDCEx, GetWindowDC until ReleaseDC, BeginPaint until EndPaint, CreateCompatibleDC and
// CreateDCA until DeleteDC, CreateEnhMetaFileA until CloseEnhMetaFile.
#ifndef GDI_RULES_H
#define GDI_RULES_H

#include <string>
#include <vector>
#include <windows.h>

class GdiRules {
public:
    struct Dc {
        HDC hdc;
        HWND hWnd;           // the window it is of, NULL for none
        std::string cHow;    // the call that gave it: "GetDC", "BeginPaint", ...
        std::string cWindow; // the window's text and class then
    };
    // A call the watch saw while armed, in order.
    struct Call {
        std::string cName; // "GetDC", "ReleaseDC", "DeleteObject", ...
        HDC hdc;
        HWND hWnd;
    };

    GdiRules();  // arms; one at a time
    ~GdiRules(); // disarms

    // Whether every call the watch needs was found in the import table.
    bool Hooked() const;
    // Every call that broke a rule since arming, one line each:
    // - DeleteObject of an object still selected into a DC held (region aside), of a font a
    //   window of this thread still draws with, or of a handle that is no live object;
    // - ReleaseDC, EndPaint or DeleteDC of a DC that is not held, or not got the way that call
    //   gives back, or of another window; a DC drawn on or selected into after it was given back.
    std::vector<std::string> Breaches() const;
    // The DCs got or made while armed and not given back yet.
    std::vector<Dc> Held() const;
    std::vector<Call> Calls() const;
    // How many calls named cName were made on hWnd (any window for NULL) since arming.
    int Count(const std::string &cName, HWND hWnd = NULL) const;
    // Describes held DCs for a failure message.
    static std::string Describe(const std::vector<Dc> &dcs);
};

#endif
