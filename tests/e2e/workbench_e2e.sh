#!/usr/bin/env bash
# The workbench as a user meets it: a tooltip on hover, an icon dragged with the mouse,
# the rows set with the arrows, the icon's clip played by a double-click, then Alt+X.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

BACKGROUND="160 160 255"

background_count() { e2e_box_pixels "$@" | grep -c "^$BACKGROUND\$" || true; }

# The clip and frame shown in the animation control of a screenshot, "CLIP FRAME", from the
# marks of every frame: a bar in the clip's colour on top, eight black/white cells at the
# bottom holding the frame number (cell 0 = bit 0, at the left). "0 -1" when none shows.
# Read from the control's pixels in one go: a look at the playing clip must take little time.
decoded_frame() {
  "$CONVERT" "$1" -crop "${ANIM_W}x${ANIM_H}+${ANIM_L}+${ANIM_T}" +repage -depth 8 ppm:- | python3 -c '
import sys
magic, size, depth, px = sys.stdin.buffer.read().split(b"\n", 3)
w, h = map(int, size.split())
colours = {(1, 0, 0): 1, (0, 1, 0): 2, (0, 0, 1): 3, (1, 1, 0): 4, (1, 0, 1): 5, (0, 1, 1): 6}
def level(x, y):
    """each channel as 0 or 1 when within 40 of 0 or 255, None otherwise; None off the picture"""
    if not (0 <= x < w and 0 <= y < h):
        return None
    rgb = px[3 * (y * w + x):3 * (y * w + x) + 3]
    if any(40 < v < 215 for v in rgb):
        return None
    return tuple(int(v >= 215) for v in rgb)
def clip(x, y):
    return colours.get(level(x, y), 0)
def frame():
    x = w // 2
    y = next((y for y in range(h) if clip(x, y)), None)
    if y is None:
        return 0, -1
    n = clip(x, y)
    x0 = x
    while x0 > 0 and clip(x0 - 1, y) == n:
        x0 -= 1
    if clip(x0 + 1, y + 3) != n or clip(x0 + 118, y + 3) != n:
        return 0, -1
    f = 0
    for b in range(8):
        cell = level(x0 + b * 15 + 7, y + 85)
        if cell not in ((0, 0, 0), (1, 1, 1)):
            return n, -1
        f += cell[0] << b
    return n, f
print(*frame())
'
}

e2e_start

# where the client area and the controls are, from the windows themselves
anim=$(e2e_children "$MAIN" | awk '$3 == "SysAnimate32" {print $1}')
[ -n "$anim" ] || e2e_fail "no animation control"
for q in 0 1 2 3; do
  [ -n "$(e2e_child "$MAIN" $((IDC_PARAM_SPIN0 + q)) msctls_updown32)" ] || e2e_fail "no up-down of row $q"
done
read -r _ l t r b <<<"$(e2e_rect "$anim")"
# the control sits at 7,75 of the client area
OX=$((l - 7)) OY=$((t - 75))
ANIM_L=$l ANIM_T=$t ANIM_W=$((r - l)) ANIM_H=$((b - t))
[ "$ANIM_W $ANIM_H" = "270 270" ] || e2e_fail "animation control is ${ANIM_W}x$ANIM_H"

# hovering icon 5 shows its title centred under it
e2e_move $((OX + 316)) $((OY + 191))
tip=$(e2e_wait_window tooltips_class32 '*' 20000) || e2e_fail "no tooltip over icon 5"
read -r tiph tl tt tr tb <<<"$tip"
centre=$(((tl + tr) / 2))
[ $((centre - (OX + 316))) -ge -3 ] && [ $((centre - (OX + 316))) -le 3 ] || e2e_fail "tooltip centred at $centre, icon at $((OX + 316))"
[ "$tt" -ge $((OY + 207)) ] && [ "$tt" -le $((OY + 240)) ] || e2e_fail "tooltip top $tt, icon bottom $((OY + 207))"
e2e_shot tooltip
e2e_move 900 700
e2e_wait_gone "$tiph" 20000 || e2e_fail "the tooltip stays after the mouse left"

# icon 3 dragged from the column into free space, pressed at its centre
before=$(e2e_shot before-drag)
[ "$(background_count "$before" $((OX + 300)) $((OY + 105)) 32 32)" -lt 512 ] || e2e_fail "icon 3 is not in its place"
[ "$(background_count "$before" $((OX + 344)) $((OY + 284)) 32 32)" = 1024 ] || e2e_fail "the drop place is not free"
e2e_drag $((OX + 316)) $((OY + 121)) $((OX + 360)) $((OY + 300))
e2e_move 900 700
dropped() {
  dragged=$(e2e_shot dragged)
  [ "$(background_count "$dragged" $((OX + 300)) $((OY + 105)) 32 32)" = 1024 ] &&
    [ "$(background_count "$dragged" $((OX + 344)) $((OY + 284)) 32 32)" -lt 512 ]
}
if ! e2e_within 20000 dropped; then
  [ "$(background_count "$dragged" $((OX + 300)) $((OY + 105)) 32 32)" = 1024 ] || e2e_fail "icon 3 is still in the column"
  e2e_fail "icon 3 is not at the drop place"
fi

# stop frame 31 and one repeat, with the arrows (the edits' texts cannot be read from outside:
# the clip shows what the rows hold)
for n in $(seq 31); do e2e_click $((OX + 290)) $((OY + 21)); done
e2e_click $((OX + 290)) $((OY + 39))
e2e_shot rows-set >/dev/null

# a double-click on the icon at its new place plays its clip (yellow, clip 4), frames 0 to 31
# once, in 3.2 s. A look takes a few tenths of a second, and longer on a busy machine, so the
# looks see some of the frames, never all: each look must show clip 4 and no frame before the
# one the last look showed, some look a frame between 0 and 31 (it plays), and once 31 shows
# it stays (it played once). Before the double-click the control shows nothing.
e2e_dblclick $((OX + 360)) $((OY + 300))
e2e_move 900 700
frames="" between="" last=-1 until=$(($(e2e_now_ms) + 30000))
while [ "$last" != 31 ]; do
  [ "$(e2e_now_ms)" -lt "$until" ] || e2e_fail "frames$frames on show, then no frame 31"
  shot=$(e2e_shot clip-now)
  read -r clip frame <<<"$(decoded_frame "$shot")"
  [ "$frame" = -1 ] && continue
  [ "$clip" = 4 ] || e2e_fail "clip $clip on show, not icon 3's, after frames$frames"
  [ "$frame" = "$last" ] && continue
  frames="$frames $frame"
  [ "$frame" -ge "$last" ] || e2e_fail "frames$frames: back to an earlier frame"
  if [ -z "$between" ] && [ "$frame" -gt 0 ] && [ "$frame" -lt 31 ]; then
    between=$frame
    cp "$shot" "$E2E_SHOTS/clip-playing.png"
  fi
  last=$frame
done
[ -n "$between" ] || e2e_fail "frames$frames: none between the first and the last, the clip did not play"
echo "clip 4 played: frames$frames"
stays=0 until=$(($(e2e_now_ms) + 1000))
while [ "$stays" -lt 3 ] || [ "$(e2e_now_ms)" -lt "$until" ]; do
  last=$(e2e_shot clip-stopped)
  read -r clip frame <<<"$(decoded_frame "$last")"
  [ "$clip $frame" = "4 31" ] || e2e_fail "clip $clip frame $frame on show after frame 31: more than one pass"
  stays=$((stays + 1))
done

e2e_alt_x
echo "workbench e2e passed"
