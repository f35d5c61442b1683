#!/usr/bin/env bash
# The basket laboratory as a user runs it: "Лаба 5" from the "Работы" menu, "Старт", the
# bars and numbers moving, "Стоп", "Синхронизировать всё" checked, the dialog's close box, the
# dialog again with the box still checked, Alt+X.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

# Numbers of both blocks, on one line.
watched() {
  local id
  for id in $IDC_BASKET_NUM0 $IDC_BASKET_NUM1 $IDC_BASKET_CELL1_0 $IDC_BASKET_CELL3_2; do
    printf '%s ' "$(e2e_number "$DLG" "$id")"
  done
}

# How far the total bar of the screenshot $1 is filled, in pixels of its middle row: those
# inside its frame not of the colour its empty right end has. -1 while the bar is not drawn
# there (its frame is not another colour than its inside).
bar_fill() {
  local h l t r b
  read -r h l t r b <<<"$(e2e_rect "$(e2e_child "$DLG" "$IDC_BASKET_BAR0")")"
  e2e_box_pixels "$1" "$l" $(((t + b) / 2)) $((r - l)) 1 | awk '{ px[NR - 1] = $0 } END {
    e = px[NR - 3]
    if (NR < 8 || px[0] == e || px[NR - 1] == e) { print -1; exit }
    for (x = 2; x < NR - 2; x++) f += px[x] != e
    print f + 0 }'
}

e2e_start
e2e_lab5_open works-menu
read -r DLG dl dt dr db <<<"$E2E_DIALOG"
# the bar empty, once it is drawn
bar_is() {
  shot=$(e2e_shot "$1")
  fill=$(bar_fill "$shot")
  [ "$fill" "$2" "$3" ]
}
e2e_within 20000 bar_is dialog-open = 0 || e2e_fail "the total bar, at $fill, is not drawn empty at the opening"
for id in $IDC_BASKET_NUM0 $IDC_BASKET_NUM1 $IDC_BASKET_NUM2 $IDC_BASKET_NUM3 $IDC_BASKET_CELL1_0 $IDC_BASKET_CELL2_1 $IDC_BASKET_CELL3_2; do
  [ "$(e2e_number "$DLG" "$id")" = 0 ] || e2e_fail "number $id reads $(e2e_number "$DLG" "$id") before Старт"
done

threads=$(e2e_threads "$DLG")
e2e_click_window "$(e2e_child "$DLG" "$IDC_BASKET_START")"
# the periods stand at 10: a pass a second; the pushing thread's first comes at once. What the
# threads wrote shows a moment later on the screen: each look waits for it.
balls_at_least() { [ "$(e2e_number "$DLG" "$IDC_BASKET_NUM0")" -ge "$1" ]; }
row_counted() {
  [ $(($(e2e_number "$DLG" "$IDC_BASKET_CELL1_0") + $(e2e_number "$DLG" "$IDC_BASKET_CELL1_1") +
    $(e2e_number "$DLG" "$IDC_BASKET_CELL1_2"))) -ge 1 ]
}
e2e_within 20000 balls_at_least 1 || e2e_fail "no ball after Старт"
e2e_within 20000 bar_is running-early -gt 0 || e2e_fail "the total bar did not move at Старт"
early=$fill
e2e_within 30000 balls_at_least 4 || e2e_fail "only $(e2e_number "$DLG" "$IDC_BASKET_NUM0") balls after 30 s"
e2e_within 20000 bar_is running-late -gt "$early" || e2e_fail "the total bar did not grow from $early"
e2e_within 20000 row_counted || e2e_fail "the counting thread's row shows no ball"

# Стоп: each thread ends after its pass, and the numbers stay
shown=$(e2e_number "$DLG" "$IDC_BASKET_NUM0")
e2e_click_window "$(e2e_child "$DLG" "$IDC_BASKET_STOP")"
threads_back() { [ "$(e2e_threads "$DLG")" = "$threads" ]; }
e2e_within 20000 threads_back || e2e_fail "$(e2e_threads "$DLG") threads run 20 s after Стоп, $threads before Старт"
stopped=$(watched)
[ "$(e2e_number "$DLG" "$IDC_BASKET_NUM0")" -ge "$shown" ] || e2e_fail "the total went from $shown to $(e2e_number "$DLG" "$IDC_BASKET_NUM0") at Стоп"
[ "$stopped" = "$(watched)" ] || e2e_fail "the numbers still move after Стоп"
e2e_shot stopped >/dev/null

# "Синхронизировать всё" checked, the dialog closed and opened again: the box shows the mode
# still in force. Its square, at the left of the control, read from the screen each time.
square() {
  local h l t r b
  read -r h l t r b <<<"$(e2e_rect "$(e2e_child "$DLG" "$IDC_BASKET_SYNCH")")"
  e2e_box_pixels "$(e2e_shot "$1")" "$l" "$t" 16 $((b - t))
}
unchecked=$(square unchecked)
e2e_click_window "$(e2e_child "$DLG" "$IDC_BASKET_SYNCH")"
square_changed() {
  checked=$(square checked)
  [ "$checked" != "$unchecked" ]
}
e2e_within 20000 square_changed || e2e_fail "the check box does not show the click"

# the close box, at the right end of the dialog's caption
e2e_click $((dr - 12)) $((dt + 12))
e2e_wait_gone "$DLG" 20000 || e2e_fail "the close box did not close the dialog"
e2e_shot closed >/dev/null

e2e_wait_active "$MAIN" || e2e_fail "the main window did not become active again"
e2e_lab5_open
read -r DLG dl dt dr db <<<"$E2E_DIALOG"
square_checked() {
  again=$(square reopened)
  [ "$again" = "$checked" ]
}
if ! e2e_within 20000 square_checked; then
  [ "$again" = "$unchecked" ] && e2e_fail "after the reopening the box shows unchecked"
  e2e_fail "after the reopening the box is drawn neither checked nor unchecked"
fi
e2e_click $((dr - 12)) $((dt + 12))
e2e_wait_gone "$DLG" 20000 || e2e_fail "the close box did not close the reopened dialog"
e2e_alt_x
echo "basket e2e passed"
