#include "workbench/workbench.h"

void ParamRowsCreate(HWND) {}
void AnimateCreate(HWND) {}
void AnimateTimerKill(HWND) {}
void AnimateClose(void) {}
void AnimateTimerStep(HWND) {}
