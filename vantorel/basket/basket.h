#ifndef BASKET_H
#define BASKET_H
#include "WIN32APP.h"

INT_PTR CALLBACK lab5(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);

#endif
