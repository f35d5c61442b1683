#!/usr/bin/env bash
# The basket laboratory as a user runs it: "Лаба 5" from the "Работы" menu, "Старт", the
# bars and numbers moving, "Стоп", the dialog's close box, Alt+X.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

DIALOG_TITLE='Лабораторная работа №5'

# Numbers of both blocks, on one line.
watched() {
  local id
  for id in $IDC_BASKET_NUM0 $IDC_BASKET_NUM1 $IDC_BASKET_CELL1_0 $IDC_BASKET_CELL3_2; do
    printf '%s ' "$(e2e_number "$DLG" "$id")"
  done
}

# The pixels of a control in a screenshot, as a checksum of its crop.
crop_sum() {
  local h l t r b
  read -r h l t r b <<<"$(e2e_rect "$(e2e_child "$DLG" "$2")")"
  "$CONVERT" "$1" -crop "$((r - l))x$((b - t))+$l+$t" +repage rgb:- | md5sum | cut -d' ' -f1
}

e2e_start
e2e_click 128 31
menu=$(e2e_wait_window '#32768' '*' 5000) || e2e_fail "the Работы menu did not open"
read -r _ ml mt mr mb <<<"$menu"
e2e_shot works-menu >/dev/null
# "Лаба 5" is the second of its two items
e2e_click $(((ml + mr) / 2)) $((mt + (mb - mt) * 3 / 4))
dlg=$(e2e_wait_window '#32770' "$DIALOG_TITLE" 10000) || e2e_fail "Лаба 5 opened no dialog"
read -r DLG dl dt dr db <<<"$dlg"
before=$(e2e_shot dialog-open)
for id in $IDC_BASKET_NUM0 $IDC_BASKET_NUM1 $IDC_BASKET_NUM2 $IDC_BASKET_NUM3 $IDC_BASKET_CELL1_0 $IDC_BASKET_CELL2_1 $IDC_BASKET_CELL3_2; do
  [ "$(e2e_number "$DLG" "$id")" = 0 ] || e2e_fail "number $id reads $(e2e_number "$DLG" "$id") before Старт"
done

e2e_click_window "$(e2e_child "$DLG" "$IDC_BASKET_START")"
# the periods stand at 10: a pass a second; the pushing thread's first comes at once
for i in $(seq 50); do [ "$(e2e_number "$DLG" "$IDC_BASKET_NUM0")" != 0 ] && break; sleep 0.1; done
[ "$(e2e_number "$DLG" "$IDC_BASKET_NUM0")" -ge 1 ] || e2e_fail "no ball after Старт"
early=$(e2e_shot running-early)
sleep 3.5
late=$(e2e_shot running-late)
balls=$(e2e_number "$DLG" "$IDC_BASKET_NUM0")
[ "$balls" -ge 4 ] || e2e_fail "only $balls balls after 3.5 s"
[ "$(crop_sum "$before" "$IDC_BASKET_BAR0")" != "$(crop_sum "$early" "$IDC_BASKET_BAR0")" ] || e2e_fail "the total bar did not move at Старт"
[ "$(crop_sum "$early" "$IDC_BASKET_BAR0")" != "$(crop_sum "$late" "$IDC_BASKET_BAR0")" ] || e2e_fail "the total bar did not grow"
row=$(( $(e2e_number "$DLG" "$IDC_BASKET_CELL1_0") + $(e2e_number "$DLG" "$IDC_BASKET_CELL1_1") + $(e2e_number "$DLG" "$IDC_BASKET_CELL1_2") ))
[ "$row" -ge 1 ] || e2e_fail "the counting thread's row shows no ball"

e2e_click_window "$(e2e_child "$DLG" "$IDC_BASKET_STOP")"
sleep 1.2
stopped=$(watched)
sleep 1.5
[ "$stopped" = "$(watched)" ] || e2e_fail "the numbers still move after Стоп"
e2e_shot stopped >/dev/null

# the close box, at the right end of the dialog's caption
e2e_click $((dr - 12)) $((dt + 12))
e2e_wait_gone "$DLG" 5000 || e2e_fail "the close box did not close the dialog"
e2e_shot closed >/dev/null
e2e_key alt+x
e2e_expect_exit 0
echo "basket e2e passed"
