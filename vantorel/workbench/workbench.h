/*
 * Splits the main window's work into creation, destruction and message steps; only the paint step
 * returns a value, so callers get no failure result from the others.
 */
#ifndef WORKBENCH_H
#define WORKBENCH_H
#include "Vantorel.h"

/* Creation steps of the main window */
void ParamRowsCreate(HWND hWnd);
void ToolTipCreate(HWND hWnd);
void IconListCreate(HWND hWnd);
void ToolTipToolsAdd(HWND hWnd);
void AnimateCreate(HWND hWnd);

/* Destruction steps */
void IconListDestroy(void);
void AnimateTimerKill(HWND hWnd);
void AnimateClose(void);

/* Messages */
LRESULT IconStripPaint(HWND hWnd, UINT Message, WPARAM wParam, LPARAM lParam);
void IconStripButtonDown(HWND hWnd, LPARAM lParam);
void IconStripDoubleClick(HWND hWnd, LPARAM lParam);
void IconStripMouseMove(HWND hWnd, LPARAM lParam);
void IconStripButtonUp(HWND hWnd, LPARAM lParam);
/* In WM_CAPTURECHANGED, lParam is the handle of the window gaining the capture, not packed mouse
   coordinates. */
void IconStripCaptureChanged(HWND hWnd, LPARAM lParam);
void AnimateTimerStep(HWND hWnd);

#endif
