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

/* A text shown whole whatever the platform's fonts: when cText (NULL: the control's own text),
   measured in a static's or single-line edit's font, does not fit where the control shows it,
   the control gets the largest font of that face and weight in which it fits. A text that fits
   keeps its font. The fonts are made once and last the run. */
void TextFit(HWND hControl, const char *cText);

#endif
