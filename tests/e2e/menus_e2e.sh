#!/usr/bin/env bash
# The menu laboratory as a user meets it: "Лаба 3" with its picture item, graying an item
# from "Управляющие", an item added to the system menu, the context menu in the window and on the caption.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

open_lab3() {
  e2e_click 70 31
  menu=$(e2e_menu_wait) || e2e_fail "Лаба 3 did not open"
  read -r LAB3 L T R B <<<"$menu"
}

# Hovers item $1 of "Лаба 3" and waits for its sub-menu: SUB, SL, ST, SR, SB. The sub-menu
# open before may still show for a while: it is not the one.
open_sub() {
  e2e_move $(((L + R) / 2)) "$(e2e_item_y "$T" "$1")"
  menu=$(e2e_menu_wait "$LAB3" ${SUB:-}) || e2e_fail "sub-menu $1 of Лаба 3 did not open"
  read -r SUB SL ST SR SB <<<"$menu"
}

close_menus() {
  e2e_key Escape Escape Escape
  e2e_wait_gone "$LAB3" 20000 || e2e_fail "Лаба 3 did not close"
}

e2e_start

# A menu's window shows a moment before its items are drawn: each look at one waits until it
# shows what it must, and fails with what the last look saw.
picture_drawn() {
  local c
  shot=$(e2e_shot lab3-open)
  pic=$(e2e_colours "$shot" "$L" "$(e2e_item_y "$T" 3)" "$R" "$B")
  for c in FF0000 FFFF00 0000FF 00FF00 800000 00FFFF 800080; do
    grep -q "#$c" <<<"$pic" || { lacks=$c; return 1; }
  done
}
red_check_drawn() {
  shot=$(e2e_shot master-open)
  y=$(e2e_item_y "$ST" 2)
  e2e_colours "$shot" "$SL" $((y - 5)) $((SL + 20)) $((y + 5)) | e2e_has '#FF0000'
}
# black text on the item of row N of the sub-menu in $shot
item_black() {
  local y
  y=$(e2e_item_y "$ST" "$1")
  e2e_colours "$shot" $((SL + 15)) $((y - 6)) $((SR - 5)) $((y + 6)) | e2e_has '#000000'
}
slave_drawn() {
  shot=$(e2e_shot slave-grayed)
  item_black 1
}

# "Лаба 3": three sub-menus and the striped picture as its last entry
open_lab3
e2e_within 20000 picture_drawn || e2e_fail "picture item lacks #$lacks"

# "Управляющие": "Выключить" shows the red check picture; choose "Запретить"
open_sub 1
e2e_within 20000 red_check_drawn || e2e_fail "no red check picture on Выключить"
e2e_click $(((SL + SR) / 2)) "$(e2e_item_y "$ST" 0)"
e2e_wait_gone "$LAB3" 20000 || e2e_fail "choosing Запретить did not close the menu"

# reopened: the controlling item reads "Разрешить", "Запрещаемый" is gray while "Отмечаемый" is black
open_lab3
open_sub 1
e2e_shot master-after >/dev/null
open_sub 0
# the items are drawn top down in one go: with the second one drawn, the first one is too
e2e_within 20000 slave_drawn || e2e_fail "Отмечаемый is not black"
if item_black 0; then e2e_fail "Запрещаемый is drawn in black"; fi

# "Добавляемые" -> "Добавить"; the system menu shows the separator and the added item
open_sub 2
e2e_click $(((SL + SR) / 2)) "$(e2e_item_y "$ST" 1)"
e2e_wait_gone "$LAB3" 20000 || e2e_fail "choosing Добавить did not close the menu"
e2e_key alt+space
menu=$(e2e_menu_wait) || e2e_fail "Alt+Space opened no system menu"
read -r SYS _ <<<"$menu"
e2e_shot system-menu >/dev/null
e2e_key Escape Escape
e2e_wait_gone "$SYS" 20000 || e2e_fail "system menu did not close"

# right click in the window: the context menu at the pointer; "Пунтк2" shows its box
e2e_click 200 300 3
menu=$(e2e_menu_wait) || e2e_fail "right click in the window opened no menu"
read -r CTX CL CT CR CB <<<"$menu"
[ "$CL $CT" = "200 300" ] || e2e_fail "context menu at $CL $CT"
e2e_shot context-client >/dev/null
e2e_click $(((CL + CR) / 2)) "$(e2e_item_y "$CT" 1)"
e2e_box 'Лабораторная №3' 'Это пункт контекстного меню' Пунтк2 context-box

# right click on the caption: the same context menu, not the system menu
e2e_click 200 10 3
menu=$(e2e_menu_wait) || e2e_fail "right click on the caption opened no menu"
read -r CAP PL PT PR PB <<<"$menu"
[ "$PL $PT" = "200 10" ] || e2e_fail "caption menu at $PL $PT"
[ $((PR - PL)) = $((CR - CL)) ] && [ $((PB - PT)) = $((CB - CT)) ] || e2e_fail "caption menu is not the context menu"
e2e_shot context-caption >/dev/null
e2e_key Escape
e2e_wait_gone "$CAP" 20000 || e2e_fail "caption menu did not close"

e2e_alt_x
echo "menus e2e passed"
