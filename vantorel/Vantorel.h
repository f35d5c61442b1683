/* What every subsystem of the program shares: the module instance, the message loop's record
   and the system metrics read when the main window is made. The identifiers are WIN32APP's. */
#ifndef VANTOREL_H
#define VANTOREL_H
#include <windows.h>
#include <commctrl.h>
#include "WIN32APP.h"

extern HINSTANCE hGlobalInstance; /* the module instance, set first thing in WinMain */
extern MSG Msg;                   /* the message loop's own record; the tooltip relay passes it */

/* SM_CXBORDER, SM_CYBORDER, SM_CYCAPTION and SM_CYMENU, read in the main window's creation:
   the icon strip turns client points into window points with them, the menu laboratory sizes
   its picture item by the menu bar's height */
extern int nXBorder, nYBorder, nYCaption, nYMenu;

#endif
