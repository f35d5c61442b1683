#!/usr/bin/env bash
# The display-properties wizard as a user meets it: the striped picture in "Лаба 3" opens it,
# Next walks its three pages, the trackbar is dragged to its right end, Cancel answers with its box.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

# The property sheet's own buttons, which no template of the program names
SHEET_NEXT=12324
SHEET_CANCEL=2

# A picture of the pages: grey motif on a black ground
expect_picture() {
  local colours
  colours=$(e2e_colours_of "$1" "$(e2e_child "$SHEET" "$IDC_SHEET_PICTURE" Static Picture1)")
  grep -q '#000000' <<<"$colours" || e2e_fail "$2: no black ground in the picture"
  [ "$(grep -vc '#000000' <<<"$colours")" -ge 2 ] || e2e_fail "$2: no motif in the picture"
  grep -v '#000000' <<<"$colours" | while read -r c; do
    [ "${c:1:2}" = "${c:3:2}" ] && [ "${c:3:2}" = "${c:5:2}" ] || e2e_fail "$2: colour $c is not grey"
  done
}

press() {
  local b
  b=$(e2e_child "$SHEET" "$1" Button)
  [ -n "$b" ] || e2e_fail "no button $1 on the sheet"
  e2e_click_window "$b"
}

e2e_start

# "Лаба 3", then its last entry: the striped picture
e2e_click 70 31
read -r LAB3 L T R B <<<"$(e2e_menu_wait)" || e2e_fail "Лаба 3 did not open"
e2e_click $(((L + R) / 2)) $(((T + E2E_ITEM_TOP + E2E_ITEM_H * 3 + B) / 2))
e2e_wait_gone "$LAB3" 5000 || e2e_fail "the menu stayed open"
SHEET=$(e2e_wait_window '#32770' 'Фон' 10000) || e2e_fail "the picture item opened no sheet"
SHEET=${SHEET%% *}

shot=$(e2e_shot page1-background)
expect_picture "$shot" "background page"
e2e_children "$SHEET" | e2e_has ' ListBox ' || e2e_fail "no picture list on the first page"

press "$SHEET_NEXT"
e2e_wait_window '#32770' 'Заставка' 5000 >/dev/null || e2e_fail "Next did not lead to the screensaver page"
shot=$(e2e_shot page2-screensaver)
expect_picture "$shot" "screensaver page"
[ -n "$(e2e_child "$SHEET" "$IDC_SAVER_SPIN" msctls_updown32)" ] || e2e_fail "no interval up-down on the screensaver page"

press "$SHEET_NEXT"
e2e_wait_window '#32770' 'Параметры' 5000 >/dev/null || e2e_fail "Next did not lead to the settings page"
shot=$(e2e_shot page3-settings)
expect_picture "$shot" "settings page"
label=$(e2e_child "$SHEET" "$IDC_SET_RESLABEL" Static)
[ "$(e2e_text "$label")" = "1х1" ] || e2e_fail "label reads $(e2e_text "$label")"
before=$("$CONVERT" "$shot" -crop "$(e2e_rect "$(e2e_child "$SHEET" "$IDC_SHEET_PICTURE" Static Picture1)" | awk '{print $4-$2 "x" $5-$3 "+" $2 "+" $3}')" +repage rgb:- | md5sum)

# drag the thumb (at the left end, about 7 pixels in) past the right end
read -r _ tl tt tr tb <<<"$(e2e_rect "$(e2e_child "$SHEET" "$IDC_SET_TRACK" msctls_trackbar32)")"
e2e_drag $((tl + 7)) $(((tt + tb) / 2)) $((tr + 20)) $(((tt + tb) / 2))
sleep 0.3
[ "$(e2e_text "$label")" = "8x8" ] || e2e_fail "after the drag the label reads $(e2e_text "$label")"
shot=$(e2e_shot page3-dragged)
expect_picture "$shot" "settings page after the drag"
after=$("$CONVERT" "$shot" -crop "$(e2e_rect "$(e2e_child "$SHEET" "$IDC_SHEET_PICTURE" Static Picture1)" | awk '{print $4-$2 "x" $5-$3 "+" $2 "+" $3}')" +repage rgb:- | md5sum)
[ "$before" != "$after" ] || e2e_fail "the picture did not change with the trackbar"

# Cancel: its box, then the sheet is gone
press "$SHEET_CANCEL"
e2e_box 'Лабораторная №3' 'Изменения не вступят в силу никогда' Cancel cancel-box
e2e_wait_gone "$SHEET" 5000 || e2e_fail "the sheet stayed open after Cancel"
if e2e_wait_window '#32770' 'Лабораторная №3' 700 >/dev/null; then e2e_fail "a second box"; fi
e2e_shot closed >/dev/null

e2e_key alt+x
e2e_expect_exit 0
echo "display sheet e2e passed"
