#!/usr/bin/env bash
# The drawing laboratory as a user meets it: "Лаба 4" from the menu with the mouse, maximised
# with its caption on the screen, figures coming in, the disc button, figures kept inside the
# circle, a few seconds recorded and played back, the close box of the maximised dialog, Alt+X.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

LAB4_TITLE='Лабораторная №4'

# Pixels that differ between two shots inside a rectangle, leaving out a disc (cx cy r; r 0: none).
changed() {
  local a=$1 b=$2 x=$3 y=$4 w=$5 h=$6 cx=$7 cy=$8 r=$9
  "$CONVERT" "$a" "$b" -compose difference -composite -colorspace gray -threshold 0 \
    -fill black -draw "circle $cx,$cy $((cx + r)),$cy" \
    -crop "${w}x${h}+${x}+${y}" +repage -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Maximised as Windows maximises: the same frame off each edge of the 1024 x 768 desktop.
placed_as_windows() {
  read -r _ l t r b <<<"$(e2e_rect "$dlg")"
  [ "$l" -lt 0 ] && [ "$t" = "$l" ] && [ $((r - 1024)) = $((-l)) ] && [ $((b - 768)) = $((-t)) ]
}

# The drawing band, once the dialog's layout is known.
band_colours() { e2e_colour_count "$1" "$ox" "$band_top" "$width" "$band_h"; }

# Figures have come in since the last time the system erased the dialog.
figures_in() {
  shot=$(e2e_shot figures)
  [ "$(band_colours "$shot")" -ge 8 ]
}

# Where the wheel stands: the left end of the black in the status band.
wheel_x() {
  local x
  x=$("$CONVERT" "$1" -crop "${width}x14+${ox}+$((oy + height - 15))" +repage \
    -fill white +opaque black -trim -format '%X' info: 2>/dev/null)
  echo "${x#+}"
}

# A tick has moved the wheel since the shot $from.
wheel_moved() {
  shot=$(e2e_shot "$1")
  [ "$(wheel_x "$shot")" != "$(wheel_x "$from")" ]
}

# The disc button's picture against its picture before the press.
button_shot() { "$CONVERT" "$1" -crop 24x24+"$tl"+"$tt" +repage "$2"; }
button_is() {
  button_shot "$(e2e_shot button)" "$E2E_SHOTS/button-now.png"
  local n
  n=$("$CONVERT" "$E2E_SHOTS/button-up.png" "$E2E_SHOTS/button-now.png" -compose difference -composite \
    -colorspace gray -threshold 0 -format '%[fx:int(mean*w*h+0.5)]' info:)
  if [ "$1" = down ]; then [ "$n" -gt 0 ]; else [ "$n" = 0 ]; fi
}

# An item of "Метафайл" from the keyboard: F10 opens the menu bar on "Файл", Right goes to
# "Метафайл", Down opens it on "Проиграть"; $1 more Down, then Enter.
meta_item() {
  e2e_key F10 Right Down
  local menu downs=""
  menu=$(e2e_wait_window '#32768' '*' 20000) || e2e_fail "Метафайл did not open"
  [ "$1" -gt 0 ] && downs=$(printf 'Down %.0s' $(seq "$1"))
  # shellcheck disable=SC2086
  e2e_key $downs Return
  e2e_wait_gone "${menu%% *}" 20000 || e2e_fail "Метафайл did not close"
}

e2e_start

# the main window's caption, while its menu is open, shows the colour of an active caption
read -r _ ml mt mr mb <<<"$(e2e_rect "$MAIN")"
e2e_click 129 31
e2e_wait_window '#32768' '*' 20000 >/dev/null || e2e_fail "the Работы menu did not open"
works=$(e2e_shot works-menu)
caption=$(e2e_pixel "$works" $((ml + (mr - ml) * 3 / 4)) $((mt + 8)))
e2e_click 140 51
w=$(e2e_wait_window '#32770' "$LAB4_TITLE" 20000) || e2e_fail "Лаба 4 opened no dialog"
dlg=${w%% *}
e2e_within 20000 placed_as_windows || e2e_fail "dialog at $l $t $r $b, not maximised as Windows maximises"

# the client's origin on the desktop: the toolbar sits at (-1, -1) of it with its border
toolbar=$(e2e_child "$dlg" "$IDC_LAB4_TOOLBAR" ToolbarWindow32)
status=$(e2e_child "$dlg" "$IDC_LAB4_STATUS" msctls_statusbar32)
[ -n "$toolbar" ] && [ -n "$status" ] || e2e_fail "no toolbar or status bar"
read -r _ tl tt tr tb <<<"$(e2e_rect "$toolbar")"
read -r _ sl st sr sb <<<"$(e2e_rect "$status")"
ox=$((tl + 1)) oy=$((tt + 1))
width=$((sr - sl)) height=$((sb - oy))
band_top=$((oy + 28)) band_h=$((height - 44))

# figures come in on their own; Wine's modal loop restores the dialog once after its first
# tick and the dialog maximises itself again, which erases them: by now that is done
e2e_within 20000 figures_in || e2e_fail "only $(band_colours "$shot") colours in the drawing band"
placed_as_windows || e2e_fail "dialog at $l $t $r $b once the figures came"

# its caption is the screen's top row, in the colour of an active caption
for x in 100 400 700 900; do
  [ "$(e2e_pixel "$shot" "$x" 0)" = "$caption" ] ||
    e2e_fail "the screen's top row at $x is $(e2e_pixel "$shot" "$x" 0), not the caption's $caption"
done
cp "$shot" "$E2E_SHOTS/maximised.png"

# the disc button: held down it looks pressed, released it is up again once its command ran;
# from then on figures land inside the circle only
button_shot "$shot" "$E2E_SHOTS/button-up.png"
e2e_move $((tl + 12)) $((tt + 13))
xdotool mousedown 1
e2e_within 20000 button_is down || e2e_fail "the disc button did not go down"
xdotool mouseup 1
e2e_within 20000 button_is up || e2e_fail "the disc button did not come up"
ry=$(((height - 16 - 28) / 2))
cx=$((ox + width / 2)) cy=$((band_top + ry))
# The picture to compare with is one whose part outside the circle has settled: a figure drawn
# just before the command may reach the screen a moment after it. Wine puts on the display only
# the bounds of each drawing, and one figure of the first ticks sets a pixel outside its own
# (at 22,51 of the client): that pixel waited for a later figure's bounds and came out after the
# circle, every run. The figure is the tenth tick's round rectangle, 9 wide from row 51, whose
# region Wine makes with its first and last rows outside the box. An Expose makes Wine show all it has drawn, without a repaint; the dialog
# answering a message twice means its thread has read it. With the clip lost the outside never
# settles.
outside_settled() {
  local next
  next=$(e2e_shot circle-start-next)
  [ "$(changed "$shot2" "$next" "$ox" "$band_top" "$width" "$band_h" "$cx" "$cy" $((ry + 2)))" = 0 ] && return 0
  cp "$next" "$shot2"
  return 1
}
python3 "$VANTOREL_SOURCE/tests/e2e/x_expose.py" || e2e_fail "could not expose the display"
e2e_text "$dlg" >/dev/null && e2e_text "$dlg" >/dev/null
shot2=$(e2e_shot circle-start)
e2e_within 20000 outside_settled || e2e_fail "the band outside the circle kept changing"
inside_changed() {
  shot3=$(e2e_shot circle)
  inside=$(changed "$shot2" "$shot3" $((cx - ry / 2)) $((cy - ry / 2)) "$ry" "$ry" 0 0 0)
  [ "$inside" -gt 1000 ]
}
e2e_within 20000 inside_changed || e2e_fail "only $inside pixels changed inside the circle"
outside=$(changed "$shot2" "$shot3" "$ox" "$band_top" "$width" "$band_h" "$cx" "$cy" $((ry + 2)))
[ "$outside" = 0 ] || e2e_fail "$outside pixels changed outside the circle"

# "Запись", a few seconds of ticks (the wheel rolls a pixel a tick), "Запись" again
meta_item 1
from=$(e2e_shot recording)
start=$(wheel_x "$from")
rolled() {
  shot=$(e2e_shot recording-on)
  local x
  x=$(wheel_x "$shot")
  [ $((x > start ? x - start : start - x)) -ge 20 ]
}
e2e_within 20000 rolled || e2e_fail "the wheel did not roll while recording"
meta_item 1

# the blob button stops the figures (no figures while a polygon is entered): from then on only
# the wheel moves, and what changes on "Проиграть" is the playback
e2e_click $((tl + 35)) $((tt + 13))
still_band() {
  from=$(e2e_shot band-a)
  e2e_within 10000 wheel_moved band-b || return 1
  [ "$(changed "$from" "$shot" "$ox" "$band_top" "$width" "$band_h" 0 0 0)" = 0 ]
}
e2e_within 20000 still_band || e2e_fail "figures still come in while a polygon is entered"
before=$(e2e_shot before-play)

# "Проиграть": the playback rectangle (38 below the client's top, 26 above its bottom) changes;
# its right half, which the menu never covered, is compared
play_x=$((ox + width / 2)) play_y=$((oy + 38)) play_w=$((width / 2)) play_h=$((height - 64))
meta_item 0
played() {
  shot=$(e2e_shot played)
  [ "$(changed "$before" "$shot" "$play_x" "$play_y" "$play_w" "$play_h" 0 0 0)" -gt 5000 ]
}
e2e_within 20000 played || e2e_fail "Проиграть showed nothing of the recording"
cp "$shot" "$E2E_SHOTS/played-picture.png"
# and then it stays: no figure, and the wheel stands still, for ten periods of the timer and
# at least three looks
frozen=$shot
end=$(($(e2e_now_ms) + 1000)) looks=0
while [ "$looks" -lt 3 ] || [ "$(e2e_now_ms)" -lt "$end" ]; do
  shot=$(e2e_shot played-later)
  n=$(changed "$frozen" "$shot" "$play_x" "$play_y" "$play_w" "$play_h" 0 0 0)
  [ "$n" = 0 ] || e2e_fail "$n pixels of the played picture changed"
  [ "$(wheel_x "$shot")" = "$(wheel_x "$frozen")" ] || e2e_fail "the wheel rolled on over the played picture"
  looks=$((looks + 1))
done
# "Проиграть" again: the ticks resume
meta_item 0
from=$frozen
e2e_within 20000 wheel_moved resumed || e2e_fail "the ticks did not resume after the second Проиграть"

# maximised, the close box is on the screen
read -r _ l t r b <<<"$(e2e_rect "$dlg")"
e2e_click $((r - 15)) $((t + 12))
e2e_wait_gone "$dlg" 20000 || e2e_fail "the close box did not close the dialog"

e2e_alt_x
echo "drawing e2e passed"
