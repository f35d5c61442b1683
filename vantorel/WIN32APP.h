/* Identifiers shared by the resource scripts and the code. */
#ifndef WIN32APP_H
#define WIN32APP_H

/* ---- Dialog templates ---- */
#define IDD_ABOUT   2
#define IDD_SCREEN1 8
#define IDD_SCREEN2 9
#define IDD_SCREEN3 10
#define IDD_LAB4    11
#define IDD_LAB5    12

/* ---- Menus ---- */
#define IDR_MAINMENU  1
#define IDR_SHORTMENU 4
#define IDR_LAB4MENU  12

/* ---- Accelerator tables ---- */
#define IDR_ACCEL 1

/* ---- Icons: one per clip, icon k is IDI_VIDEO0 + k ---- */
#define IDI_VIDEO0 30
#define IDI_VIDEO1 31
#define IDI_VIDEO2 32
#define IDI_VIDEO3 33
#define IDI_VIDEO4 34
#define IDI_VIDEO5 35

/* ---- Bitmaps ---- */
#define IDB_MENUITEM      5
#define IDB_MENUCHECKED   6
#define IDB_MENUUNCHECKED 7
/* picture k of the display sheet is IDB_PICTURE0 + k */
#define IDB_PICTURE0      40
#define IDB_PICTURE1      41
#define IDB_PICTURE2      42
#define IDB_PICTURE3      43
#define IDB_PICTURE4      44
#define IDB_PICTURE5      45
#define IDB_PICTURE6      46
#define IDB_PICTURE7      47
#define IDB_TOOLBAR       51

/* ---- Commands of the main window ----
   They share WM_COMMAND's numbers with the main window's child controls: InWork dispatches on
   the low word alone, so a child whose id is a command's would run it with every notification.
   In use: the commands 51, 101, 200, 301, 311..314, 321..325, 331..334 and 999 below; the
   children: the rows' up-downs 990..993 (IDC_PARAM_SPIN0 + q, which notify by WM_VSCROLL and
   WM_NOTIFY); the rows' labels and fields and the animation control have id 0, and their
   notifications (EN_…, ACN_START, ACN_STOP) come as WM_COMMAND 0, which is no command. A new
   child takes an id none of these holds. */
#define CM_SHORTMENU         51
#define CM_EXIT              101
#define CM_ABOUT             200
#define CM_SCREENSHEET       301
#define CM_SLAVE_GRAY        311
#define CM_SLAVE_CHECK       312
#define CM_SLAVE_DISABLE     313
#define CM_SLAVE_DEFAULT     314
#define CM_MASTER_GRAY       321
#define CM_MASTER_CHECK      322
#define CM_MASTER_DISABLE    323
#define CM_MASTER_NODEFAULT  324
#define CM_MASTER_DEFAULT    325
#define CM_ADDED_REMOVE      331
#define CM_ADDED_ADD         332
#define CM_ADDED_ITEM        333
#define CM_SYSMENU_ADDED     334
#define CM_LAB4              401
#define CM_LAB5              402
#define CM_SYSMENU_SEPARATOR 999

/* ---- Timers ---- */
#define IDT_ANIMATE 1000
#define IDT_DRAW    2000

/* ---- Controls: common ---- */
#define IDC_STATIC (-1)

/* ---- Controls: About dialog ---- */
#define IDC_ABOUT_LUCK 101

/* ---- Controls: main window (workbench) ---- */
/* up-down of parameter row q is IDC_PARAM_SPIN0 + q */
#define IDC_PARAM_SPIN0 990
/* ---- end of workbench controls ---- */

/* ---- Controls: display sheet pages ---- */
/* on every page */
#define IDC_SHEET_PICTURE    1001
/* background page (template 8) */
#define IDC_BG_LIST          101
#define IDC_BG_BROWSE        102
#define IDC_BG_PLACEMENT     103
#define IDC_BG_PATTERN       104
/* screensaver page (template 9) */
#define IDC_SAVER_GROUP      101
#define IDC_SAVER_POWERGROUP 102
#define IDC_SAVER_LIST       103
#define IDC_SAVER_INTERVAL   104
#define IDC_SAVER_SPIN       105
#define IDC_SAVER_POWER      106
#define IDC_SAVER_PASSWORD   107
#define IDC_SAVER_PREVIEW    108
#define IDC_SAVER_SETTINGS   109
/* settings page (template 10) */
#define IDC_SET_COLORGROUP   101
#define IDC_SET_RESGROUP     102
#define IDC_SET_ADVANCED     103
#define IDC_SET_TRACK        104
#define IDC_SET_COLORS       105
#define IDC_SET_RESLABEL     1000
#define IDC_SET_STRIP        1002
/* ---- end of display sheet controls ---- */

/* ---- Commands and controls: drawing dialog ---- */
/* menu 12: "Файл", "Метафайл" */
#define CM_LAB4_END        101
#define CM_META_PLAY       201
#define CM_META_RECORD     202
/* menu 12, "Заполнение": the item at position k is CM_FILL_SOLID + k */
#define CM_FILL_SOLID      301
#define CM_FILL_HORIZONTAL 302
#define CM_FILL_VERTICAL   303
#define CM_FILL_FDIAGONAL  304
#define CM_FILL_BDIAGONAL  305
#define CM_FILL_CROSS      306
#define CM_FILL_DIAGCROSS  307
/* menu 12, "Линии": the item at position k is CM_LINE_SOLID + k */
#define CM_LINE_SOLID      401
#define CM_LINE_DASH       402
#define CM_LINE_DOT        403
#define CM_LINE_DASHDOT    404
#define CM_LINE_DASHDOTDOT 405
/* toolbar buttons: button q is CM_CLIP_CIRCLE + q */
#define CM_CLIP_CIRCLE     901
#define CM_CLIP_POLYGON    902
#define CM_CLIP_NONE       903
/* controls */
#define IDC_LAB4_STATUS    1
#define IDC_LAB4_TOOLBAR   2
/* ---- end of drawing dialog ---- */

/* ---- Controls: basket dialog ---- */
#define IDC_BASKET_GROUP    101
/* bar q of the upper block is IDC_BASKET_BAR0 + q: total, white, red, blue */
#define IDC_BASKET_BAR0     102
#define IDC_BASKET_BAR1     103
#define IDC_BASKET_BAR2     104
#define IDC_BASKET_BAR3     105
#define IDC_BASKET_SYNCH    106
#define IDC_BASKET_END      107
#define IDC_BASKET_START    118
#define IDC_BASKET_STOP     119
/* thread k (push, colour, count 1..3) has up-down IDC_BASKET_SPIN0 + k and edit IDC_BASKET_EDIT0 + k */
#define IDC_BASKET_SPIN0    10
#define IDC_BASKET_SPIN1    11
#define IDC_BASKET_SPIN2    12
#define IDC_BASKET_SPIN3    13
#define IDC_BASKET_SPIN4    14
#define IDC_BASKET_EDIT0    20
#define IDC_BASKET_EDIT1    21
#define IDC_BASKET_EDIT2    22
#define IDC_BASKET_EDIT3    23
#define IDC_BASKET_EDIT4    24
/* number q of the upper block is IDC_BASKET_NUM0 + q: total, white, red, blue */
#define IDC_BASKET_NUM0     560
#define IDC_BASKET_NUM1     561
#define IDC_BASKET_NUM2     562
#define IDC_BASKET_NUM3     563
/* grid cell of counting thread t (1..3), column c (0 white, 1 red, 2 blue):
   t * IDC_BASKET_ROW_STEP + IDC_BASKET_NUM0 + c */
#define IDC_BASKET_ROW_STEP 1000
#define IDC_BASKET_CELL1_0  1560
#define IDC_BASKET_CELL1_1  1561
#define IDC_BASKET_CELL1_2  1562
#define IDC_BASKET_CELL2_0  2560
#define IDC_BASKET_CELL2_1  2561
#define IDC_BASKET_CELL2_2  2562
#define IDC_BASKET_CELL3_0  3560
#define IDC_BASKET_CELL3_1  3561
#define IDC_BASKET_CELL3_2  3562
/* ---- end of basket dialog ---- */

#endif
