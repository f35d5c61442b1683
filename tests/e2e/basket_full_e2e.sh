#!/usr/bin/env bash
# The full basket as a user meets it: "Лаба 5" from the "Работы" menu, the pushing thread's
# period clicked down to 1 on its up-down, "Старт"; the library's box "Внимание" comes once
# the basket holds 50 balls, is closed with Enter, the threads go on, the next box is closed
# with Esc.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

FULL_TEXT='Корзина заполнена до предела и будет очищена'

# The middle of a window's caption bar, between its title and its buttons: "X Y".
caption_point() {
  local h l t r b
  read -r h l t r b <<<"$(e2e_rect "$1")"
  echo "$((r - 90)) $((t + 10))"
}

# The box "Внимание" of the next full basket, its text checked; prints its handle.
full_box() {
  local box
  box=$(e2e_wait_window '#32770' 'Внимание' 60000) || e2e_fail "$1: no box came in 60 s"
  box=${box%% *}
  e2e_children "$box" | e2e_has " $FULL_TEXT" || e2e_fail "$1: the box says $(e2e_children "$box")"
  e2e_wait_active "$box" || e2e_fail "$1: the box did not become active"
  echo "$box"
}

# Waits until the total number reads a count below 50 that then grows: the pushing thread has
# emptied the basket and goes on filling it.
threads_go_on() {
  local deadline=$((SECONDS + 30)) n first=
  while [ $SECONDS -lt $deadline ]; do
    n=$(e2e_number "$DLG" "$IDC_BASKET_NUM0")
    if [ -n "$n" ] && [ "$n" -lt 50 ]; then
      [ -z "$first" ] && first=$n
      [ "$n" -gt "$first" ] && return 0
    fi
    sleep 0.1
  done
  e2e_fail "$1: the pushing thread did not go on (the total reads $(e2e_number "$DLG" "$IDC_BASKET_NUM0"))"
}

e2e_start
e2e_lab5_open
read -r DLG _ <<<"$E2E_DIALOG"

# the period of the pushing thread from 10 down to 1: a tenth of a second, 50 balls in 5 s
read -r _ sl st sr sb <<<"$(e2e_rect "$(e2e_child "$DLG" "$IDC_BASKET_SPIN0")")"
e2e_move $(((sl + sr) / 2)) $((st + (sb - st) * 3 / 4))
for i in $(seq 12); do
  xdotool click 1
  sleep 0.05
done
e2e_click_window "$(e2e_child "$DLG" "$IDC_BASKET_START")"
# the dialog's caption as the active window's, once the dialog has taken the clicks
started() { [ "$(e2e_number "$DLG" "$IDC_BASKET_NUM0")" != 0 ]; }
e2e_within 20000 started || e2e_fail "no ball after Старт"
read -r x y <<<"$(caption_point "$DLG")"
active=$(e2e_pixel "$(e2e_shot running)" "$x" "$y")

# Under Wine the box's own request for the keyboard can come a millisecond "in the future" of
# the X server's clock and be refused; the keyboard then stays on the dialog's X window, as
# it did for the user. It is put there for the first box, so that this case is always met.
box=$(full_box "the first full basket")
# drawn active, as the window that has the keyboard
read -r x y <<<"$(caption_point "$box")"
deadline=$((SECONDS + 20))
until [ "$(e2e_pixel "$(e2e_shot first-box)" "$x" "$y")" = "$active" ]; do
  [ $SECONDS -lt $deadline ] || e2e_fail "the box's caption is not drawn active"
  sleep 0.2
done
xdlg=$(xdotool search --onlyvisible --name "^$E2E_LAB5_TITLE\$" | head -n 1)
[ -n "$xdlg" ] || e2e_fail "no X window of the dialog"
xdotool windowfocus --sync "$xdlg"
e2e_key Return
e2e_wait_gone "$box" 20000 || e2e_fail "Enter did not close the first box"
threads_go_on "after Enter"

box=$(full_box "the second full basket")
e2e_key Escape
e2e_wait_gone "$box" 20000 || e2e_fail "Esc did not close the second box"
threads_go_on "after Esc"
e2e_shot going-on >/dev/null

e2e_click_window "$(e2e_child "$DLG" "$IDC_BASKET_STOP")"
e2e_click_window "$(e2e_child "$DLG" "$IDC_BASKET_END")"
e2e_wait_gone "$DLG" 20000 || e2e_fail "Конец did not close the dialog"
e2e_alt_x
echo "basket full e2e passed"
