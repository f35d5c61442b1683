/* The library's interface, as the library and the program that loads it both see it: the
   three operations' types, the basket they work on and what their results pack. The program
   does not link against the library: it binds the operations by name at run time. */
#ifndef QUORREL_H
#define QUORREL_H
#include <windows.h>

/* The basket: BASKET_SLOTS ints owned by the caller */
#define BASKET_SLOTS 50
#define BALL_EMPTY   0
#define BALL_WHITE   1
#define BALL_RED     2
#define BALL_BLUE    3

/* COUNTBALL returns white + PACK_RED * red + PACK_BLUE * blue */
#define PACK_RED  100
#define PACK_BLUE 10000

/* The operations, exported by these names */
typedef int(WINAPI *PUSHBALLPROC)(HWND hWnd, int *BALLS);
typedef int(WINAPI *COLORBALLPROC)(int *BALLS);
typedef int(WINAPI *COUNTBALLPROC)(int *BALLS);

#endif
