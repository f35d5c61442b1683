/* Icon strip: the geometry of the six icons, and what of it needs no window. */
#ifndef ICONSTRIP_H
#define ICONSTRIP_H
#include "WIN32APP.h"

#define ICON_COUNT        6
#define ICON_SIZE         32
/* icon k starts at ICON_COLUMN_X, ICON_PITCH * k */
#define ICON_COLUMN_X     300
#define ICON_PITCH        35
#define ICON_TITLE_LENGTH 24
#define ICON_LIST_GROWTH  1
/* the selection before the first press */
#define ICON_NONE         (-1)
/* ImageList_ReplaceIcon's index for appending */
#define ICON_APPEND       (-1)

/* Index of the first icon whose square holds Point, or nIcons when none does:
   the lowest index wins where squares overlap. */
int IconHitTest(const RECT *prIcon, int nIcons, POINT Point);

/* Appends the icon's picture and mask to an image list, the same image ImageList_ReplaceIcon
   appends with index -1; returns its index, or -1. */
int IconListAppend(HIMAGELIST hList, HICON hIconK);

/* A client-area point in the coordinates of the whole window (frame, caption and menu bar
   included), as the drag image wants them. */
POINT IconDragPoint(POINT Point, int nBorderX, int nBorderY, int nCaption, int nMenu);

#endif
