/* What the menu laboratory's files share: the positions its handlers name items by, its box
   caption and pictures, and the steps of its set-up that the shortcut menu's and the system
   menu's files do. */
#ifndef MENULAB_H
#define MENULAB_H
#include "Vantorel.h"

/* Positions in menu resource 1: the handlers name these items by position */
#define POS_LAB3             1 /* "Лаба 3" on the menu bar */
#define POS_SLAVE_MENU       0 /* "Управляемые", "Управляющие", "Добавляемые" in "Лаба 3" */
#define POS_MASTER_MENU      1
#define POS_ADDED_MENU       2
#define POS_SLAVE_GRAY       0 /* items of "Управляемые" and of "Управляющие" */
#define POS_SLAVE_CHECK      1
#define POS_SLAVE_DISABLE    2
#define POS_SLAVE_DEFAULT    3
#define POS_MASTER_NODEFAULT 4
#define POS_MASTER_DEFAULT   5
#define POS_ADDED_FIRST      3 /* after "Удалить", "Добавить" and the separator */
#define POS_SHORTMENU        0 /* the popup of menu resource 4 */

/* Caption of every box of the menu laboratory */
#define MENULAB_CAPTION "Лабораторная №3"

/* Pictures: the bitmap item is as high as a menu bar; the check pictures are scaled by the menu */
#define MENU_PICTURE_WIDTH 64
#define MENU_CHECK_SIZE    64

/* Steps of MenuLabCreate that belong to the system menu and the shortcut menu */
void ShortMenuLoad(void);
void SystemMenuSeparatorAdd(HMENU hSystemMenu);

/* MENUITEMINFOA in its first layout, up to cch (44 bytes) */
#define MENUITEMINFO_FIRST_SIZE CCSIZEOF_STRUCT(MENUITEMINFOA, cch)

#endif
