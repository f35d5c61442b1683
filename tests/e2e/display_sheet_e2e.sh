#!/usr/bin/env bash
# The display-properties wizard as a user meets it: the striped picture in "Лаба 3" opens it,
# Next walks its three pages, the trackbar is dragged to its right end, Cancel answers with its box.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

# The property sheet's own buttons, which no template of the program names
SHEET_NEXT=12324
SHEET_CANCEL=2

# A picture of the pages in the screenshot $1: grey motif on a black ground; WHY says what is not.
is_picture() {
  local colours c
  colours=$(e2e_colours_of "$1" "$(e2e_child "$SHEET" "$IDC_SHEET_PICTURE" Static Picture1)")
  grep -q '#000000' <<<"$colours" || { WHY="no black ground in the picture"; return 1; }
  [ "$(grep -vc '#000000' <<<"$colours")" -ge 2 ] || { WHY="no motif in the picture"; return 1; }
  for c in $(grep -v '#000000' <<<"$colours"); do
    [ "${c:1:2}" = "${c:3:2}" ] && [ "${c:3:2}" = "${c:5:2}" ] || { WHY="colour $c is not grey"; return 1; }
  done
}

# The picture's pixels in the screenshot $1, as a checksum.
picture_sum() {
  "$CONVERT" "$1" -crop "$(e2e_rect "$(e2e_child "$SHEET" "$IDC_SHEET_PICTURE" Static Picture1)" | awk '{print $4-$2 "x" $5-$3 "+" $2 "+" $3}')" +repage rgb:- | md5sum
}

# A page shows a moment after its window does, and its picture after its frame: screenshots
# NAME until one shows the picture, or one that is not other than $NOT_SUM; $shot is the last.
picture_shown() {
  shot=$(e2e_shot "$1")
  is_picture "$shot" || return 1
  [ "$(picture_sum "$shot")" != "${NOT_SUM:-}" ] || { WHY="the picture is the one before"; return 1; }
}
expect_picture() {
  e2e_within 20000 picture_shown "$1" || e2e_fail "$2: $WHY"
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
menu=$(e2e_menu_wait) || e2e_fail "Лаба 3 did not open"
read -r LAB3 L T R B <<<"$menu"
e2e_click $(((L + R) / 2)) $(((T + E2E_ITEM_TOP + E2E_ITEM_H * 3 + B) / 2))
e2e_wait_gone "$LAB3" 20000 || e2e_fail "the menu stayed open"
SHEET=$(e2e_wait_window '#32770' 'Фон' 20000) || e2e_fail "the picture item opened no sheet"
SHEET=${SHEET%% *}

expect_picture page1-background "background page"
e2e_children "$SHEET" | e2e_has ' ListBox ' || e2e_fail "no picture list on the first page"

press "$SHEET_NEXT"
e2e_wait_window '#32770' 'Заставка' 20000 >/dev/null || e2e_fail "Next did not lead to the screensaver page"
expect_picture page2-screensaver "screensaver page"
[ -n "$(e2e_child "$SHEET" "$IDC_SAVER_SPIN" msctls_updown32)" ] || e2e_fail "no interval up-down on the screensaver page"

press "$SHEET_NEXT"
e2e_wait_window '#32770' 'Параметры' 20000 >/dev/null || e2e_fail "Next did not lead to the settings page"
expect_picture page3-settings "settings page"
label=$(e2e_child "$SHEET" "$IDC_SET_RESLABEL" Static)
[ "$(e2e_text "$label")" = "1х1" ] || e2e_fail "label reads $(e2e_text "$label")"
before=$(picture_sum "$shot")

# drag the thumb (at the left end, about 7 pixels in) past the right end: the label follows,
# and the picture turns into another one
read -r _ tl tt tr tb <<<"$(e2e_rect "$(e2e_child "$SHEET" "$IDC_SET_TRACK" msctls_trackbar32)")"
e2e_drag $((tl + 7)) $(((tt + tb) / 2)) $((tr + 20)) $(((tt + tb) / 2))
label_reads() { [ "$(e2e_text "$label")" = "$1" ]; }
e2e_within 20000 label_reads 8x8 || e2e_fail "after the drag the label reads $(e2e_text "$label")"
NOT_SUM=$before expect_picture page3-dragged "settings page after the drag"

# Cancel: its box, then the sheet is gone
press "$SHEET_CANCEL"
e2e_box 'Лабораторная №3' 'Изменения не вступят в силу никогда' Cancel cancel-box
e2e_wait_gone "$SHEET" 20000 || e2e_fail "the sheet stayed open after Cancel"
e2e_shot closed >/dev/null
# no second box: Alt+H reaches the main window's loop only once the sheet's code has returned
# to it, and a message posted on the way there comes before the key; so when About opens,
# every box that code showed has come
e2e_wait_active "$MAIN" || e2e_fail "the main window did not become active again"
e2e_key alt+h
about_or_box() {
  windows=$(e2e_probe windows)
  e2e_has ' #32770 .* \(О\.\.\.\|Лабораторная №3\)$' <<<"$windows"
}
e2e_within 20000 about_or_box || e2e_fail "Alt+H opened no About"
if e2e_has ' Лабораторная №3$' <<<"$windows"; then e2e_fail "a second box"; fi
about=$(awk '$2 == "#32770" {print $1; exit}' <<<"$windows")
e2e_click_window "$(e2e_child "$about" "$IDC_ABOUT_LUCK")"
e2e_wait_gone "$about" 20000 || e2e_fail "Удачи! did not close About"

e2e_alt_x
echo "display sheet e2e passed"
