#!/usr/bin/env python3
"""Maps a bare X window over the whole screen and takes it away again, so that the X server
sends every window below an Expose. Wine answers an Expose by putting the exposed part of the
window's surface on the display, without a repaint: what the program has drawn but Wine has not
yet shown appears."""
import ctypes
import ctypes.util
import sys

x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateWindow.restype = ctypes.c_ulong


class XSetWindowAttributes(ctypes.Structure):
    _fields_ = [(name, ctypes.c_ulong) for name in ("background_pixmap", "background_pixel", "border_pixmap",
                                                    "border_pixel")] + [
        ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
        ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
        ("colormap", ctypes.c_ulong), ("cursor", ctypes.c_ulong)]


CW_OVERRIDE_REDIRECT = 1 << 9
INPUT_OUTPUT = 1
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
root = x.XDefaultRootWindow(display)
attrs = XSetWindowAttributes(override_redirect=1)
x.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p,
                            ctypes.c_ulong, ctypes.POINTER(XSetWindowAttributes)]
w = x.XCreateWindow(display, root, 0, 0, 4096, 4096, 0, 0, INPUT_OUTPUT, None, CW_OVERRIDE_REDIRECT,
                    ctypes.byref(attrs))
x.XMapRaised.argtypes = x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
x.XMapRaised(display, w)
x.XSync(display, 0)
x.XDestroyWindow(display, w)
x.XSync(display, 0)
x.XCloseDisplay(display)
