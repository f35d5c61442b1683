#!/usr/bin/env bash
# The drawing laboratory as a user meets it: "Лаба 4" from the menu with the mouse, figures
# coming in, the disc button, figures kept inside the circle, the close box, Alt+X.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

LAB4_TITLE='Лабораторная №4'

# Pixels that differ between two shots inside a rectangle, leaving out a disc (cx cy r; r 0: none).
changed() {
  local a=$1 b=$2 x=$3 y=$4 w=$5 h=$6 cx=$7 cy=$8 r=$9
  "$CONVERT" "$a" "$b" -compose difference -composite -colorspace gray -threshold 0 \
    -fill black -draw "circle $cx,$cy $((cx + r)),$cy" \
    -crop "${w}x${h}+${x}+${y}" +repage -format '%[fx:int(mean*w*h+0.5)]' info:
}

e2e_start

# "Работы", then "Лаба 4"
e2e_click 129 31
e2e_wait_window '#32768' '*' 3000 >/dev/null || e2e_fail "the Работы menu did not open"
e2e_shot works-menu >/dev/null
e2e_click 140 51
w=$(e2e_wait_window '#32770' "$LAB4_TITLE" 10000) || e2e_fail "Лаба 4 opened no dialog"
read -r dlg l t r b <<<"$w"
# let the dialog's own loop settle, then it covers the desktop
sleep 0.5
read -r _ l t r b <<<"$(e2e_rect "$dlg")"
[ "$l" -le 0 ] && [ "$r" -ge 1024 ] || e2e_fail "dialog at $l $t $r $b, not maximised"

# the client's origin on the desktop: the toolbar sits at (-1, -1) of it with its border
toolbar=$(e2e_children "$dlg" | awk '$2 == 2 && $3 == "ToolbarWindow32" {print $1}')
status=$(e2e_children "$dlg" | awk '$2 == 1 && $3 == "msctls_statusbar32" {print $1}')
[ -n "$toolbar" ] && [ -n "$status" ] || e2e_fail "no toolbar or status bar"
read -r _ tl tt tr tb <<<"$(e2e_rect "$toolbar")"
read -r _ sl st sr sb <<<"$(e2e_rect "$status")"
ox=$((tl + 1)) oy=$((tt + 1))
width=$((sr - sl)) height=$((sb - oy))
band_top=$((oy + 28)) band_h=$((height - 44))

# figures come in on their own
sleep 1.5
shot1=$(e2e_shot figures)
colours=$("$CONVERT" "$shot1" -crop "${width}x${band_h}+${ox}+${band_top}" +repage -unique-colors -format '%w' info:)
[ "$colours" -ge 8 ] || e2e_fail "only $colours colours in the drawing band"

# the disc button: from now on figures land inside the circle only
e2e_click $((tl + 12)) $((tt + 13))
sleep 0.3
shot2=$(e2e_shot circle-start)
sleep 2.5
shot3=$(e2e_shot circle)
ry=$(((height - 16 - 28) / 2))
cx=$((ox + width / 2)) cy=$((band_top + ry))
outside=$(changed "$shot2" "$shot3" "$ox" "$band_top" "$width" "$band_h" "$cx" "$cy" $((ry + 2)))
[ "$outside" = 0 ] || e2e_fail "$outside pixels changed outside the circle"
inside=$(changed "$shot2" "$shot3" $((cx - ry / 2)) $((cy - ry / 2)) "$ry" "$ry" 0 0 0)
[ "$inside" -gt 1000 ] || e2e_fail "only $inside pixels changed inside the circle"

# Maximised under Wine the caption lies above the screen: restore it from the system menu,
# then its close box shows
e2e_key alt+space
e2e_wait_window '#32768' '*' 3000 >/dev/null || e2e_fail "no system menu"
sleep 0.3
e2e_shot system-menu >/dev/null
# the menu opens on its first item, "Восстановить"
e2e_key Return
sleep 0.5
read -r _ l t r b <<<"$(e2e_rect "$dlg")"
[ "$t" -ge 0 ] || e2e_fail "still maximised after Восстановить: $l $t $r $b"
e2e_shot restored >/dev/null
e2e_click $((r - 15)) $((t + 12))
e2e_wait_gone "$dlg" 5000 || e2e_fail "the close box did not close the dialog"

e2e_key alt+x
e2e_expect_exit 0
echo "drawing e2e passed"
