#ifndef BASKET_H
#define BASKET_H
#include "Vantorel.h"

/* Creation step of the main window: the semaphore, shared by every running copy */
void BasketSemaphoreCreate(void);

INT_PTR CALLBACK lab5(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);

#endif
