/* What the menu laboratory computes without a window. */
#ifndef MENUS_CALC_H
#define MENUS_CALC_H
#include "Vantorel.h"

/* Where WM_CONTEXTMENU asks for the menu: both words unsigned, so the keyboard's 0xFFFF stays 65535 */
POINT ContextMenuPoint(LPARAM lParam);

#endif
