/*
 * Watches how the program uses its device contexts and GDI objects, by pointing import entries of
 * user32 and gdi32 at hooks that log the call and go on to the function that stood there. A DC got
 * while the watch is armed enters a held list; giving it back moves it to a second list, against
 * which later drawing calls are checked. Misuse becomes a line of text, while the call itself
 * still goes through. The first GdiRules object places the hooks, which stay; every constructor
 * clears the shared record and arms it, and the destructor disarms it.
 */
#include "GdiRules.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include "TestSupport.h"

namespace {

// The hooks are plain functions with no object to reach, so one record serves the whole process.
// The lists and sets that a watch fills are touched under cs; stock is filled here and only read
// afterwards.
struct State {
    CRITICAL_SECTION cs;
    bool bArmed = false;
    bool bHooked = false;
    std::vector<GdiRules::Dc> held;
    std::map<HDC, GdiRules::Dc> given; // given back while armed and not got again
    std::vector<std::string> breaches;
    std::set<std::string> told; // a breach repeated on every tick is told once
    std::vector<GdiRules::Call> calls;
    std::set<HGDIOBJ> stock;
    State()
    {
        InitializeCriticalSection(&cs);
        // Index 9 in this range names no stock object, hence the test for null.
        for (int k = WHITE_BRUSH; k <= DC_PEN; k++)
            if (HGDIOBJ h = GetStockObject(k))
                stock.insert(h);
    }
};

// never freed: a thread of the program may call in at any time
State &St()
{
    static State *p = new State;
    return *p;
}

// A critical section may be entered again by the thread that owns it, so a hook reached while its
// own thread holds the lock does not block on itself.
struct Lock {
    Lock() { EnterCriticalSection(&St().cs); }
    ~Lock() { LeaveCriticalSection(&St().cs); }
};

// Whether a call is one to judge: the watch armed and the caller not a hook.
bool Judged()
{
    return St().bArmed && !HookInside::Now();
}

std::string Hex(const void *p)
{
    char c[24];
    std::snprintf(c, sizeof c, "%p", p);
    return c;
}

// Both buffers start empty, so a failed call leaves an empty part instead of stray bytes. A dialog
// titled Lab gives "Lab" (#32770).
std::string Name(HWND h)
{
    if (!h)
        return "the screen";
    char cText[128] = "";
    GetWindowTextA(h, cText, sizeof cText);
    char cClass[64] = "";
    GetClassNameA(h, cClass, sizeof cClass);
    return std::string("\"") + cText + "\" (" + cClass + ")";
}

std::string Of(const GdiRules::Dc &dc)
{
    std::string c = "the DC of " + dc.cHow;
    // Memory, device and metafile DCs are logged with a null window, which Name turns into "the
    // screen"; only the four window calls have a window worth telling.
    if (dc.cHow == "GetDC" || dc.cHow == "GetDCEx" || dc.cHow == "GetWindowDC" || dc.cHow == "BeginPaint")
        c += " on " + dc.cWindow;
    return c;
}

// The caller holds the lock. insert reports true only for a line not seen in this watch, so
// breaches keeps the order of first occurrence.
void Breach(const std::string &cLine)
{
    State &s = St();
    if (s.told.insert(cLine).second)
        s.breaches.push_back(cLine);
}

void Note(const char *cName, HDC hdc, HWND hWnd)
{
    St().calls.push_back({cName, hdc, hWnd});
}

void Got(const char *cHow, HDC hdc, HWND hWnd)
{
    // A null handle means the call failed: nothing to give back, and it is not counted as a call
    // either.
    if (!hdc)
        return;
    std::string cWindow;
    {
        // Reading the title of a window of this process sends it WM_GETTEXT, and its procedure may
        // make hooked calls; the guard keeps those out of the record.
        HookInside inside;
        cWindow = Name(hWnd);
    }
    Lock l;
    State &s = St();
    Note(cHow, hdc, hWnd);
    // The system hands out handle values again. Left in given, this one would make every drawing
    // call on the new DC look like use after release.
    s.given.erase(hdc);
    s.held.push_back({hdc, hWnd, cHow, cWindow});
}

// A DC given back by cCall, which takes those got by the calls in hows; bWindow: the call
// names the window too.
void Give(const char *cCall, HDC hdc, HWND hWnd, bool bWindow, std::initializer_list<const char *> hows)
{
    Lock l;
    State &s = St();
    Note(cCall, hdc, hWnd);
    auto it = std::find_if(s.held.begin(), s.held.end(), [&](const GdiRules::Dc &dc) { return dc.hdc == hdc; });
    if (it == s.held.end()) {
        auto g = s.given.find(hdc);
        if (g != s.given.end())
            Breach(std::string(cCall) + " of " + Of(g->second) + ", given back already");
        // else a DC got before the watch: not the watch's to judge
        return;
    }
    // The entry stays in held after a wrong call. DeleteDC on a DC from GetDC is told as a breach,
    // and Held still lists the DC until ReleaseDC comes.
    if (std::none_of(hows.begin(), hows.end(), [&](const char *c) { return it->cHow == c; })) {
        // Windows refuses it, and the DC stays as it was
        Breach(std::string(cCall) + " of " + Of(*it) + ", which " + cCall + " does not give back");
        return;
    }
    // The wrong window is told, yet the DC still counts as given back.
    if (bWindow && hWnd != it->hWnd)
        Breach(std::string(cCall) + " of " + Of(*it) + " names another window, " + Name(hWnd));
    // Copied before the erase, which invalidates the iterator.
    s.given[hdc] = *it;
    s.held.erase(it);
}

// A DC drawn on, measured with or selected into after it was given back.
void Used(const char *cCall, HDC hdc)
{
    // Looks only at DCs known to be given back, so one got before the watch passes. Nothing is
    // noted here: drawing calls do not appear in Calls or Count.
    Lock l;
    State &s = St();
    auto g = s.given.find(hdc);
    if (g != s.given.end())
        Breach(std::string(cCall) + " on " + Of(g->second) + " after it was given back");
}

BOOL CALLBACK Collect(HWND h, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND> *>(lParam)->push_back(h);
    return TRUE;
}

const char *KindOf(DWORD dwType)
{
    switch (dwType) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return "pen";
    case OBJ_BRUSH: return "brush";
    case OBJ_FONT: return "font";
    case OBJ_BITMAP: return "bitmap";
    case OBJ_PAL: return "palette";
    }
    return NULL;
}

// Runs before the real DeleteObject, while the object's type, the DCs it is selected into and the
// windows using it can still be asked for.
void Deleting(HGDIOBJ h)
{
    if (!h)
        return;
    DWORD dwType = GetObjectType(h);
    std::vector<GdiRules::Dc> held;
    {
        Lock l;
        Note("DeleteObject", NULL, NULL);
        // Deleting a stock object does no harm, so it is no breach; the call has been noted all
        // the same.
        if (St().stock.count(h))
            return;
        if (!dwType) {
            Breach("DeleteObject of " + Hex(h) + ", which is no live object: deleted already, or never made");
            return;
        }
        // Works on a copy, so the lock is free while the DCs are queried and is taken again only
        // to report.
        held = St().held;
    }
    const char *cKind = KindOf(dwType);
    if (!cKind)
        return; // a region: the DCs hold copies
    // A DC has one current pen, whichever way the pen was made, and it is asked for as OBJ_PEN.
    UINT uCurrent = dwType == OBJ_EXTPEN ? OBJ_PEN : dwType;
    for (const GdiRules::Dc &dc : held)
        if (GetCurrentObject(dc.hdc, uCurrent) == h) {
            Lock l;
            Breach(std::string("DeleteObject of a ") + cKind + " still selected into " + Of(dc));
        }
    if (dwType != OBJ_FONT)
        return;
    // a window keeps drawing with the font it was given, deleted or not
    std::vector<HWND> top, all;
    // Covers the calling thread's windows only. EnumChildWindows goes down through all levels, so
    // one call for each top-level window is enough.
    EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&top));
    for (HWND w : top) {
        all.push_back(w);
        EnumChildWindows(w, Collect, reinterpret_cast<LPARAM>(&all));
    }
    // A window using the system font answers null, which cannot match, as h is not null here.
    for (HWND w : all)
        if ((HGDIOBJ)SendMessageA(w, WM_GETFONT, 0, 0) == h) {
            Lock l;
            Breach("DeleteObject of a font that " + Name(w) + " still draws with");
        }
}

// ---- the hooks ----

decltype(&GetDC) RealGetDC;
decltype(&GetDCEx) RealGetDCEx;
decltype(&GetWindowDC) RealGetWindowDC;
decltype(&ReleaseDC) RealReleaseDC;
decltype(&BeginPaint) RealBeginPaint;
decltype(&EndPaint) RealEndPaint;
decltype(&CreateCompatibleDC) RealCreateCompatibleDC;
decltype(&CreateDCA) RealCreateDCA;
decltype(&DeleteDC) RealDeleteDC;
decltype(&CreateEnhMetaFileA) RealCreateEnhMetaFileA;
decltype(&CloseEnhMetaFile) RealCloseEnhMetaFile;
decltype(&DeleteObject) RealDeleteObject;

// The hooks that get a DC call the real function first, since the handle is known only afterwards.
HDC WINAPI HookGetDC(HWND h)
{
    HDC hdc = RealGetDC(h);
    if (Judged())
        Got("GetDC", hdc, h);
    return hdc;
}
HDC WINAPI HookGetDCEx(HWND h, HRGN hrgn, DWORD dw)
{
    HDC hdc = RealGetDCEx(h, hrgn, dw);
    if (Judged())
        Got("GetDCEx", hdc, h);
    return hdc;
}
HDC WINAPI HookGetWindowDC(HWND h)
{
    HDC hdc = RealGetWindowDC(h);
    if (Judged())
        Got("GetWindowDC", hdc, h);
    return hdc;
}
int WINAPI HookReleaseDC(HWND h, HDC hdc)
{
    // Logged before the real call: once released, the same handle value may be got by another
    // thread, whose entry must come after this one has left held.
    if (Judged())
        Give("ReleaseDC", hdc, h, true, {"GetDC", "GetDCEx", "GetWindowDC"});
    return RealReleaseDC(h, hdc);
}
HDC WINAPI HookBeginPaint(HWND h, LPPAINTSTRUCT ps)
{
    HDC hdc = RealBeginPaint(h, ps);
    if (Judged())
        Got("BeginPaint", hdc, h);
    return hdc;
}
BOOL WINAPI HookEndPaint(HWND h, const PAINTSTRUCT *ps)
{
    // The DC is read out of ps, so a null ps goes straight to the real call.
    if (Judged() && ps)
        Give("EndPaint", ps->hdc, h, true, {"BeginPaint"});
    return RealEndPaint(h, ps);
}
HDC WINAPI HookCreateCompatibleDC(HDC hdcFrom)
{
    HDC hdc = RealCreateCompatibleDC(hdcFrom);
    if (Judged())
        Got("CreateCompatibleDC", hdc, NULL);
    return hdc;
}
HDC WINAPI HookCreateDCA(LPCSTR a, LPCSTR b, LPCSTR c, const DEVMODEA *d)
{
    HDC hdc = RealCreateDCA(a, b, c, d);
    if (Judged())
        Got("CreateDCA", hdc, NULL);
    return hdc;
}
BOOL WINAPI HookDeleteDC(HDC hdc)
{
    // Names no window, so false skips the comparison. A metafile DC may end here or in
    // CloseEnhMetaFile, and both lists therefore name CreateEnhMetaFileA.
    if (Judged())
        Give("DeleteDC", hdc, NULL, false, {"CreateCompatibleDC", "CreateDCA", "CreateEnhMetaFileA"});
    return RealDeleteDC(hdc);
}
HDC WINAPI HookCreateEnhMetaFileA(HDC hdcRef, LPCSTR cFile, const RECT *pr, LPCSTR cText)
{
    HDC hdc = RealCreateEnhMetaFileA(hdcRef, cFile, pr, cText);
    if (Judged())
        Got("CreateEnhMetaFileA", hdc, NULL);
    return hdc;
}
HENHMETAFILE WINAPI HookCloseEnhMetaFile(HDC hdc)
{
    if (Judged())
        Give("CloseEnhMetaFile", hdc, NULL, false, {"CreateEnhMetaFileA"});
    return RealCloseEnhMetaFile(hdc);
}
BOOL WINAPI HookDeleteObject(HGDIOBJ h)
{
    // The guard covers only the checks, whose own messages and queries must not be judged; it has
    // ended when the real call is made.
    if (Judged()) {
        HookInside inside;
        Deleting(h);
    }
    return RealDeleteObject(h);
}

// The calls that draw on, measure with or select into a DC, which must be one not given back.
template <int N, typename F> struct Use;
// Takes a function pointer type apart to build a hook of the same signature; a function whose
// first parameter is no HDC does not compile. N gives each function its own real pointer and name,
// even where two signatures are alike, so a number must not be used twice.
template <int N, typename R, typename... A> struct Use<N, R(WINAPI *)(HDC, A...)> {
    static inline R(WINAPI *real)(HDC, A...);
    static inline const char *cName;
    static R WINAPI Hook(HDC hdc, A... a)
    {
        if (Judged())
            Used(cName, hdc);
        return real(hdc, a...);
    }
};

struct Patch {
    const char *cDll, *cName;
    void **pReal;
    void *pHook;
    bool bNeeded; // the watch is blind without it
};

// F is deduced from both the pointer and the hook, so a hook whose signature differs from the real
// function's does not compile.
template <typename F> Patch P(const char *cDll, const char *cName, F &real, F hook, bool bNeeded)
{
    return {cDll, cName, reinterpret_cast<void **>(&real), reinterpret_cast<void *>(hook), bNeeded};
}

// The last argument serves only for its type; the address to call on comes from the import entry.
// cName is set while the table is built, before any entry is switched.
template <int N, typename F> Patch U(const char *cDll, const char *cName, F)
{
    Use<N, F>::cName = cName;
    return {cDll, cName, reinterpret_cast<void **>(&Use<N, F>::real), reinterpret_cast<void *>(&Use<N, F>::Hook),
            false};
}

bool HookAll()
{
    const char *u = "user32.dll", *g = "gdi32.dll";
    Patch patches[] = {
        P(u, "GetDC", RealGetDC, &HookGetDC, true),
        P(u, "GetDCEx", RealGetDCEx, &HookGetDCEx, false),
        P(u, "GetWindowDC", RealGetWindowDC, &HookGetWindowDC, false),
        P(u, "ReleaseDC", RealReleaseDC, &HookReleaseDC, true),
        P(u, "BeginPaint", RealBeginPaint, &HookBeginPaint, true),
        P(u, "EndPaint", RealEndPaint, &HookEndPaint, true),
        P(g, "CreateCompatibleDC", RealCreateCompatibleDC, &HookCreateCompatibleDC, false),
        P(g, "CreateDCA", RealCreateDCA, &HookCreateDCA, false),
        P(g, "DeleteDC", RealDeleteDC, &HookDeleteDC, false),
        P(g, "CreateEnhMetaFileA", RealCreateEnhMetaFileA, &HookCreateEnhMetaFileA, true),
        P(g, "CloseEnhMetaFile", RealCloseEnhMetaFile, &HookCloseEnhMetaFile, true),
        P(g, "DeleteObject", RealDeleteObject, &HookDeleteObject, true),
        U<1>(g, "SelectObject", &SelectObject),
        U<2>(g, "SelectClipRgn", &SelectClipRgn),
        U<3>(g, "Rectangle", &Rectangle),
        U<4>(g, "Pie", &Pie),
        U<5>(g, "RoundRect", &RoundRect),
        U<6>(g, "PlayEnhMetaFile", &PlayEnhMetaFile),
        U<7>(g, "GetTextExtentPoint32A", &GetTextExtentPoint32A),
        U<8>(g, "TextOutA", &TextOutA),
        U<9>(g, "ExtTextOutA", &ExtTextOutA),
        U<10>(u, "DrawTextA", &DrawTextA),
    };
    bool bAll = true;
    for (const Patch &p : patches) {
        void **pSlot = ImportSlot(p.cDll, p.cName);
        if (!pSlot) {
            // A missing entry makes the result false only if it is needed, and the remaining
            // entries are patched either way.
            bAll = bAll && !p.bNeeded;
            continue;
        }
        DWORD dwOld;
        VirtualProtect(pSlot, sizeof *pSlot, PAGE_READWRITE, &dwOld);
        // the entry as it stands, another watch's hook perhaps, is what the hook calls on
        *p.pReal = *pSlot;
        // Switched last and in one atomic step: another thread may call through the entry at any
        // moment, and the hook would jump to null if the real pointer were not stored yet.
        InterlockedExchangePointer(pSlot, p.pHook);
        // VirtualProtect fails without a place for the old protection, so dwOld serves again.
        VirtualProtect(pSlot, sizeof *pSlot, dwOld, &dwOld);
    }
    return bAll;
}

} // namespace

// One watch at a time: a second object alive together with the first would clear its record, and
// whichever is destroyed first disarms both.
GdiRules::GdiRules()
{
    // made before the hooks are in place, and once a process: the entries stay pointed here
    static bool bHooked = (St(), HookInside::Ready(), HookAll());
    Lock l;
    State &s = St();
    s.bHooked = bHooked;
    s.held.clear();
    s.given.clear();
    s.breaches.clear();
    s.told.clear();
    s.calls.clear();
    s.bArmed = true;
}

// The hooks stay and merely pass calls on. The record is kept until the next watch clears it.
GdiRules::~GdiRules()
{
    Lock l;
    St().bArmed = false;
}

bool GdiRules::Hooked() const
{
    return St().bHooked;
}

std::vector<std::string> GdiRules::Breaches() const
{
    Lock l;
    return St().breaches;
}

std::vector<GdiRules::Dc> GdiRules::Held() const
{
    Lock l;
    return St().held;
}

std::vector<GdiRules::Call> GdiRules::Calls() const
{
    Lock l;
    return St().calls;
}

// A null hWnd counts the calls for any window: after ReleaseDC on windows A and B, asking with A
// gives 1 and with null gives 2. Calls logged without a window, such as DeleteDC, are found only
// with null.
int GdiRules::Count(const std::string &cName, HWND hWnd) const
{
    Lock l;
    int n = 0;
    for (const Call &c : St().calls)
        n += c.cName == cName && (!hWnd || c.hWnd == hWnd);
    return n;
}

// Two entries read like "the DC of CreateDCA; the DC of GetDC on the screen".
std::string GdiRules::Describe(const std::vector<Dc> &dcs)
{
    std::string c;
    for (const Dc &dc : dcs)
        c += (c.empty() ? "" : "; ") + Of(dc);
    return c.empty() ? "none" : c;
}
