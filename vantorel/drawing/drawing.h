/*
 * Declares the dialog procedure that lab4.cpp implements for the drawing dialog.
 */
#ifndef DRAWING_H
#define DRAWING_H
#include "Vantorel.h"

INT_PTR CALLBACK lab4(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);

#endif
