#!/usr/bin/env bash
# The basket laboratory as a user runs it: "Лаба 5" from the "Работы" menu, "Старт", the
# bars and numbers moving, "Стоп", the dialog's close box, Alt+X.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

DIALOG_TITLE='Лабораторная работа №5'

child() { e2e_children "$DLG" | awk -v id="$1" '$2 == id {print $1}'; }
number() { e2e_text "$(child "$1")"; }
# The pixels of a control in a screenshot, as a checksum of its crop.
crop_sum() {
  local h l t r b
  read -r h l t r b <<<"$(e2e_rect "$(child "$2")")"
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
for id in 560 561 562 563 1560 2561 3562; do
  [ "$(number $id)" = 0 ] || e2e_fail "number $id reads $(number $id) before Старт"
done

e2e_click_window "$(child 118)"
# the periods stand at 10: a pass a second; the pushing thread's first comes at once
for i in $(seq 50); do [ "$(number 560)" != 0 ] && break; sleep 0.1; done
[ "$(number 560)" -ge 1 ] || e2e_fail "no ball after Старт"
early=$(e2e_shot running-early)
sleep 3.5
late=$(e2e_shot running-late)
balls=$(number 560)
[ "$balls" -ge 4 ] || e2e_fail "only $balls balls after 3.5 s"
[ "$(crop_sum "$before" 102)" != "$(crop_sum "$early" 102)" ] || e2e_fail "the total bar did not move at Старт"
[ "$(crop_sum "$early" 102)" != "$(crop_sum "$late" 102)" ] || e2e_fail "the total bar did not grow"
row=$(( $(number 1560) + $(number 1561) + $(number 1562) ))
[ "$row" -ge 1 ] || e2e_fail "the counting thread's row shows no ball"

e2e_click_window "$(child 119)"
sleep 1.2
stopped="$(number 560) $(number 561) $(number 1560) $(number 3562)"
sleep 1.5
[ "$stopped" = "$(number 560) $(number 561) $(number 1560) $(number 3562)" ] || e2e_fail "the numbers still move after Стоп"
e2e_shot stopped >/dev/null

# the close box, at the right end of the dialog's caption
e2e_click $((dr - 12)) $((dt + 12))
e2e_wait_gone "$DLG" 5000 || e2e_fail "the close box did not close the dialog"
e2e_shot closed >/dev/null
e2e_key alt+x
e2e_expect_exit 0
echo "basket e2e passed"
