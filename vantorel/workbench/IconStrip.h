/* Icon strip: the geometry of the six icons. */
#ifndef ICONSTRIP_H
#define ICONSTRIP_H
#include "Vantorel.h"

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

/* Appends the icon's picture and mask to an image list, the same image ImageList_ReplaceIcon
   appends with index -1; returns its index, or -1. */
int IconListAppend(HIMAGELIST hList, HICON hIconK);

#endif
