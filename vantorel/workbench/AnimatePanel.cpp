/*
 * Builds the parameter rows and the animation control, then plays a clip in one of two ways. With
 * a zero interval the control itself plays the whole range; otherwise a window timer drives it
 * frame by frame, each tick passing through AnimateTimerStep. Both ways work from row values
 * copied when the clip starts, so AnimateClipStart needs the rows and the control created first.
 */
#include <stdio.h>
#include "workbench/workbench.h"
#include "workbench/AnimatePanel.h"
#include "workbench/WorkbenchCalc.h"
#include "textfit/TextFit.h"

static HWND hStatic[PARAM_ROW_COUNT];
static HWND hEdit[PARAM_ROW_COUNT];
static HWND hSpin[PARAM_ROW_COUNT];
static HWND hAnimate;
// Copied from the rows at each start, so spinning a row during play affects only the next start.
// Timed play counts cRepeat down and keeps its current frame in wFromT.
static int wFrom, wTo, cRepeat, cDelay, wFromT;

static char cCaption[PARAM_ROW_COUNT][PARAM_CAPTION_LENGTH] = {
    "Старт кадр:", "Стоп кадр:", "Повторов:", "Межкадровый интервал:"};
static char cAviFile[ANIMATE_CLIP_COUNT][ANIMATE_PATH_LENGTH] = {"file\\1.avi", "file\\2.avi", "file\\3.avi",
                                                                 "file\\4.avi", "file\\5.avi", "file\\6.avi"};

void ParamRowsCreate(HWND hWnd)
{
    int q;
    char cWidest[8];
    sprintf(cWidest, "%d", PARAM_MAX);
    for (q = 0; q < PARAM_ROW_COUNT; q++) {
        hStatic[q] = CreateWindowExA(0, "static", NULL, WS_CHILD | WS_VISIBLE | SS_RIGHT, 0, PARAM_ROW_HEIGHT * q,
                                     PARAM_LABEL_WIDTH, PARAM_ROW_HEIGHT, hWnd, NULL, hGlobalInstance, NULL);
        SendMessageA(hStatic[q], WM_SETTEXT, 0, (LPARAM)cCaption[q]);
        hEdit[q] = CreateWindowExA(0, "edit", NULL, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_NUMBER | ES_READONLY,
                                   PARAM_EDIT_X, PARAM_ROW_HEIGHT * q, PARAM_EDIT_WIDTH, PARAM_ROW_HEIGHT, hWnd, NULL,
                                   hGlobalInstance, NULL);
        /* CreateUpDownControl loses its buddy under Wine (or narrows it twice when given one):
           create the control plainly and set buddy, range and position by message. Wine also
           narrows a new up-down to its default width, so it gets its size back afterwards. */
        hSpin[q] = CreateWindowExA(0, UPDOWN_CLASSA, NULL,
                                   WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_WRAP | UDS_SETBUDDYINT | UDS_AUTOBUDDY,
                                   PARAM_SPIN_X, PARAM_ROW_HEIGHT * q, PARAM_SPIN_WIDTH, PARAM_ROW_HEIGHT, hWnd,
                                   (HMENU)(INT_PTR)(IDC_PARAM_SPIN0 + q), hGlobalInstance, NULL);
        SetWindowPos(hSpin[q], NULL, 0, 0, PARAM_SPIN_WIDTH, PARAM_ROW_HEIGHT,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(hSpin[q], UDM_SETBUDDY, (WPARAM)hEdit[q], 0);
        SendMessageA(hSpin[q], UDM_SETRANGE, 0, MAKELPARAM(PARAM_MAX, PARAM_MIN));
        SendMessageA(hSpin[q], UDM_SETPOS, 0, MAKELPARAM(PARAM_MIN, 0));
        /* the system font of a larger DPI is taller than a row; at 96 DPI Wine's is wider than
           the longest label */
        TextFit(hStatic[q], NULL);
        // Fitted to "100" rather than the current "0", since later spins change the text without
        // refitting the font.
        TextFit(hEdit[q], cWidest);
    }
}

void AnimateCreate(HWND hWnd)
{
    // ACS_CENTER keeps the control at ANIMATE_SIZE; without it, opening a clip would resize the
    // control to the clip's frame.
    hAnimate = CreateWindowExA(0, ANIMATE_CLASSA, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER | ACS_CENTER, ANIMATE_X,
                               ANIMATE_Y, ANIMATE_SIZE, ANIMATE_SIZE, hWnd, NULL, hGlobalInstance, NULL);
}

static int RowValue(int q)
{
    // The high word of the reply is an error flag, so only the low word is the position.
    return LOWORD(SendMessageA(hSpin[q], UDM_GETPOS, 0, 0));
}

static void FrameShow(int wFrame)
{
    SendMessageA(hAnimate, ACM_PLAY, ANIMATE_ONCE, MAKELPARAM(wFrame, wFrame));
}

void AnimateClipStart(HWND hWnd, int k)
{
    wFrom = RowValue(PARAM_ROW_FROM);
    wTo = RowValue(PARAM_ROW_TO);
    cRepeat = RowValue(PARAM_ROW_REPEAT);
    // In milliseconds: a row value of 5 gives 500, and the maximum of 100 gives 10000.
    cDelay = RowValue(PARAM_ROW_DELAY) * ANIMATE_DELAY_UNIT;
    if (cDelay != 0) {
        SetTimer(hWnd, IDT_ANIMATE, cDelay, NULL);
        wFromT = wFrom;
    } else {
        // A timer left from an earlier timed clip would keep interrupting the control's own
        // playback.
        KillTimer(hWnd, IDT_ANIMATE);
    }
    SendMessageA(hAnimate, ACM_STOP, 0, 0);
    // Opening NULL unloads the previous clip.
    SendMessageA(hAnimate, ACM_OPENA, 0, 0);
    SendMessageA(hAnimate, ACM_OPENA, 0, (LPARAM)cAviFile[k]);
    if (cDelay == 0)
        SendMessageA(hAnimate, ACM_PLAY, cRepeat, MAKELPARAM(wFrom, wTo));
    else
        FrameShow(wFromT);
}

void AnimateTimerStep(HWND hWnd)
{
    ANIMATESTEP Step;
    SendMessageA(hAnimate, ACM_STOP, 0, 0);
    Step = AnimateStepNext(wFrom, wTo, cRepeat, wFromT);
    wFromT = Step.wFromT;
    cRepeat = Step.cRepeat;
    // The step's frame is still shown below, even when the timer ends here.
    if (Step.bStop)
        KillTimer(hWnd, IDT_ANIMATE);
    FrameShow(wFromT);
}

void AnimateTimerKill(HWND hWnd)
{
    KillTimer(hWnd, IDT_ANIMATE);
}

void AnimateClose(void)
{
    // Leaves the timer running; AnimateTimerKill ends that.
    SendMessageA(hAnimate, ACM_STOP, 0, 0);
    SendMessageA(hAnimate, ACM_OPENA, 0, 0);
}
