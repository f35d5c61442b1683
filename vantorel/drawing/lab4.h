/* The drawing dialog's menu positions, toolbar and texts. */
#ifndef LAB4_H
#define LAB4_H
#include "Vantorel.h"

/* Positions in menu resource 12: the handlers name popups and items by position */
#define POS_META_MENU   1 /* "Метафайл", "Заполнение", "Линии" on the menu bar */
#define POS_FILL_MENU   2
#define POS_LINE_MENU   3
#define POS_META_PLAY   0 /* items of "Метафайл" */
#define POS_META_RECORD 1
#define POS_FILL_LAST   6 /* "Заполнение" runs 0..6, "Линии" 0..4 */
#define POS_LINE_LAST   4

/* The toolbar: three 16 x 15 images of one 48 x 15 strip, one button each */
#define LAB4_BUTTONS       3
#define LAB4_BUTTON_WIDTH  16
#define LAB4_BUTTON_HEIGHT 15
#define LAB4_STRIP_WIDTH   48
#define LAB4_TOOLBAR_STYLE (WS_CHILD | WS_VISIBLE | WS_BORDER)

/* Boxes */
#define LAB4_ERROR_CAPTION   "Ошибка?"
#define LAB4_TOO_MANY_POINTS "Слишком много точек"
#define LAB4_NOT_A_POLYGON   "Это не многоугольник"
#define LAB4_HOCKEY_CAPTION  "Шайбу-Шайбу!!!"
#define LAB4_HOCKEY_TEXT     "Трус не играет в хоккей"

/* CreateEnhMetaFileA reads a name, a title and one more zero byte: the text, an empty title
   and the closing zero, so the literal ends with three zero bytes, two of them written here */
#define LAB4_META_DESCRIPTION "Лабораторная №4\0\0"

#endif
