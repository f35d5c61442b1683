#!/usr/bin/env bash
# The menu laboratory as a user meets it: "Лаба 3" with its picture item, graying an item
# from "Управляющие", an item added to the system menu, the context menu in the window and on the caption.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

open_lab3() {
  e2e_click 70 31
  read -r LAB3 L T R B <<<"$(e2e_menu_wait)" || e2e_fail "Лаба 3 did not open"
}

# Hovers item $1 of "Лаба 3" and waits for its sub-menu: SUB, SL, ST, SR, SB
open_sub() {
  e2e_move $(((L + R) / 2)) "$(e2e_item_y "$T" "$1")"
  read -r SUB SL ST SR SB <<<"$(e2e_menu_wait "$LAB3")" || e2e_fail "sub-menu $1 of Лаба 3 did not open"
}

close_menus() {
  e2e_key Escape Escape Escape
  e2e_wait_gone "$LAB3" 5000 || e2e_fail "Лаба 3 did not close"
}

e2e_start

# "Лаба 3": three sub-menus and the striped picture as its last entry
open_lab3
shot=$(e2e_shot lab3-open)
pic=$(e2e_colours "$shot" "$L" "$(e2e_item_y "$T" 3)" "$R" "$B")
for c in FF0000 FFFF00 0000FF 00FF00 800000 00FFFF 800080; do
  grep -q "#$c" <<<"$pic" || e2e_fail "picture item lacks #$c"
done

# "Управляющие": "Выключить" shows the red check picture; choose "Запретить"
open_sub 1
shot=$(e2e_shot master-open)
y=$(e2e_item_y "$ST" 2)
e2e_colours "$shot" "$SL" $((y - 5)) $((SL + 20)) $((y + 5)) | e2e_has '#FF0000' || e2e_fail "no red check picture on Выключить"
e2e_click $(((SL + SR) / 2)) "$(e2e_item_y "$ST" 0)"
e2e_wait_gone "$LAB3" 5000 || e2e_fail "choosing Запретить did not close the menu"

# reopened: the controlling item reads "Разрешить", "Запрещаемый" is gray while "Отмечаемый" is black
open_lab3
open_sub 1
e2e_shot master-after >/dev/null
open_sub 0
shot=$(e2e_shot slave-grayed)
y0=$(e2e_item_y "$ST" 0)
y1=$(e2e_item_y "$ST" 1)
if e2e_colours "$shot" $((SL + 15)) $((y0 - 6)) $((SR - 5)) $((y0 + 6)) | e2e_has '#000000'; then
  e2e_fail "Запрещаемый is drawn in black"
fi
e2e_colours "$shot" $((SL + 15)) $((y1 - 6)) $((SR - 5)) $((y1 + 6)) | e2e_has '#000000' || e2e_fail "Отмечаемый is not black"

# "Добавляемые" -> "Добавить"; the system menu shows the separator and the added item
open_sub 2
e2e_click $(((SL + SR) / 2)) "$(e2e_item_y "$ST" 1)"
e2e_wait_gone "$LAB3" 5000 || e2e_fail "choosing Добавить did not close the menu"
e2e_key alt+space
read -r SYS _ <<<"$(e2e_menu_wait)" || e2e_fail "Alt+Space opened no system menu"
e2e_shot system-menu >/dev/null
e2e_key Escape Escape
e2e_wait_gone "$SYS" 5000 || e2e_fail "system menu did not close"

# right click in the window: the context menu at the pointer; "Пунтк2" shows its box
e2e_click 200 300 3
read -r CTX CL CT CR CB <<<"$(e2e_menu_wait)" || e2e_fail "right click in the window opened no menu"
[ "$CL $CT" = "200 300" ] || e2e_fail "context menu at $CL $CT"
e2e_shot context-client >/dev/null
e2e_click $(((CL + CR) / 2)) "$(e2e_item_y "$CT" 1)"
e2e_box 'Лабораторная №3' 'Это пункт контекстного меню' Пунтк2 context-box

# right click on the caption: the same context menu, not the system menu
e2e_click 200 10 3
read -r CAP PL PT PR PB <<<"$(e2e_menu_wait)" || e2e_fail "right click on the caption opened no menu"
[ "$PL $PT" = "200 10" ] || e2e_fail "caption menu at $PL $PT"
[ $((PR - PL)) = $((CR - CL)) ] && [ $((PB - PT)) = $((CB - CT)) ] || e2e_fail "caption menu is not the context menu"
e2e_shot context-caption >/dev/null
e2e_key Escape
e2e_wait_gone "$CAP" 5000 || e2e_fail "caption menu did not close"

e2e_key alt+x
e2e_expect_exit 0
echo "menus e2e passed"
