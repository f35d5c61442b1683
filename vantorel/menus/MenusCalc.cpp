/*
 * Unpacks a message's position into a POINT, low word as x.
 */
#include "menus/MenusCalc.h"

POINT ContextMenuPoint(LPARAM lParam)
{
    POINT Point;
    Point.x = LOWORD(lParam);
    Point.y = HIWORD(lParam);
    return Point;
}
