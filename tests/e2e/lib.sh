# Sourced by the end-to-end scripts: drives the built program in the run folder as a user
# would (xdotool on the Wine desktop) and looks at it (vprobe, screenshots).
set -Eeuo pipefail
# set -e ends a script without a word; this says which command did it (in the script's own
# shell only: a subshell's failure is its caller's to judge)
trap 'e2e_rc=$?; [[ $- == *e* && $BASH_SUBSHELL == 0 ]] && echo "FAIL: \"$BASH_COMMAND\" exited with $e2e_rc, line $LINENO of ${BASH_SOURCE[0]##*/}" >&2' ERR

: "${VANTOREL_RUN_DIR:?}" "${VANTOREL_TEST_BIN:?}" "${VANTOREL_ARTIFACTS:?}"
E2E_NAME=$(basename "${BASH_SOURCE[1]:-e2e}" .sh)
E2E_SHOTS=$VANTOREL_ARTIFACTS/$E2E_NAME
mkdir -p "$E2E_SHOTS"
E2E_PID=
E2E_FAILING=
CONVERT=/usr/bin/convert
# The program's identifiers, IDC_BASKET_START=118 and the like, as the build reads them from WIN32APP.h
. "$VANTOREL_TEST_BIN/ids.sh"

e2e_fail() {
  # a failure that follows a wait past its deadline names the deadline
  local waited=
  [ -s "$E2E_SHOTS/.deadline" ] && waited=" (waited $(cat "$E2E_SHOTS/.deadline") s for it)"
  rm -f "$E2E_SHOTS/.deadline"
  echo "FAIL: $*$waited" >&2
  # once: the screenshot's own trouble (no desktop, say) must not fail again
  if [ -z "$E2E_FAILING" ]; then
    E2E_FAILING=1
    e2e_shot failure >/dev/null 2>&1 || true
  fi
  exit 1
}

e2e_cleanup() {
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill "$E2E_PID" 2>/dev/null || true
    wait "$E2E_PID" 2>/dev/null || true
  fi
}
trap e2e_cleanup EXIT

# producer | e2e_has PATTERN: whether the producer printed a line with PATTERN. Not grep -q,
# which stops reading at the first match: under pipefail the producer's SIGPIPE then fails
# the pipe, so a check could fail on a match, or an "if" miss one.
e2e_has() {
  local all
  all=$(cat)
  grep -q -- "$1" <<<"$all"
}

e2e_probe() {
  wine "$VANTOREL_TEST_BIN/vprobe.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'
}

e2e_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Notes a deadline of MS milliseconds that a wait ran past, for the failure that follows it;
# a file, as waits run in $(...) too. Each wait forgets the last one's first.
e2e_wait_begins() { : >"$E2E_SHOTS/.deadline"; }
e2e_deadline_passed() {
  echo "$(($1 / 1000))" >"$E2E_SHOTS/.deadline"
  return 1
}

# e2e_within MS CHECK...: runs the check until it holds, or fails once MS milliseconds have
# passed. A deadline only costs time when the program is wrong: make it long enough for a
# machine that holds the test or the program up for seconds.
e2e_within() {
  local ms=$1 until=$(($(e2e_now_ms) + $1))
  shift
  e2e_wait_begins
  until "$@"; do
    [ "$(e2e_now_ms)" -lt "$until" ] || e2e_deadline_passed "$ms" || return 1
    sleep 0.05
  done
}

# The Wine desktop's X window; its origin turns desktop coordinates into screen ones.
e2e_desktop() {
  if [ -z "${E2E_DESK:-}" ]; then
    E2E_DESK=$(xdotool search --name 'Wine desktop' 2>/dev/null | head -n 1 || true)
    [ -n "$E2E_DESK" ] || e2e_fail "no Wine desktop window"
    eval "$(xdotool getwindowgeometry --shell "$E2E_DESK")"
    E2E_DX=$X E2E_DY=$Y
  fi
}

e2e_start() {
  e2e_desktop
  (cd "$VANTOREL_RUN_DIR" && exec wine Vantorel.exe </dev/null >"$E2E_SHOTS/stdout.log" 2>&1) &
  E2E_PID=$!
  local w
  w=$(e2e_wait_window GeneralWindow 'Лабораторные работы 2005 - ПО' 20000) || e2e_fail "main window did not appear"
  MAIN=${w%% *}
  e2e_wait_active "$MAIN" || e2e_fail "the main window did not become active"
}

# "Лаба 5", the second of the Работы menu's two items, opened with the mouse as a user opens it;
# the open menu kept as the screenshot SHOT when one is named. The dialog's line (handle and
# rectangle) is left in E2E_DIALOG rather than printed, so that a failure here ends the script
# itself, not a subshell; a failure names the opening it was.
E2E_LAB5_TITLE='Лабораторная работа №5'
E2E_LAB5_OPENINGS=0
e2e_lab5_open() {
  local menu ml mt mr mb
  E2E_LAB5_OPENINGS=$((E2E_LAB5_OPENINGS + 1))
  e2e_click 128 31
  menu=$(e2e_wait_window '#32768' '*' 20000) || e2e_fail "the Работы menu did not open (opening $E2E_LAB5_OPENINGS of Лаба 5)"
  read -r _ ml mt mr mb <<<"$menu"
  [ -z "${1:-}" ] || e2e_shot "$1" >/dev/null
  e2e_click $(((ml + mr) / 2)) $((mt + (mb - mt) * 3 / 4))
  E2E_DIALOG=$(e2e_wait_window '#32770' "$E2E_LAB5_TITLE" 20000) ||
    e2e_fail "Лаба 5 opened no dialog (opening $E2E_LAB5_OPENINGS)"
}

e2e_wait_window() {
  local out
  e2e_wait_begins
  out=$(e2e_probe wait "$1" "$2" "${3:-20000}") || e2e_deadline_passed "${3:-20000}" || return 1
  [ -n "$out" ] || e2e_deadline_passed "${3:-20000}" || return 1
  echo "$out"
}

e2e_wait_gone() {
  e2e_wait_begins
  e2e_probe gone "$1" "${2:-20000}" >/dev/null || e2e_deadline_passed "${2:-20000}"
}
# Whether the window is the active one of its thread, and of its input when threads share one
# (a box of the library's on a worker thread).
e2e_is_active() {
  local active
  read -r _ active _ <<<"$(e2e_probe gui "$1")"
  [ "$active" = "$1" ]
}
# A window shows a moment before it is made active: keys sent in between go to the window
# active before. Waits until it is.
e2e_wait_active() { e2e_within "${2:-20000}" e2e_is_active "$1"; }
# How many threads the process of a window has, "gone" once the window is.
e2e_threads() { e2e_probe threads "$1"; }
e2e_text() { e2e_probe text "$1"; }
e2e_rect() { e2e_probe rect "$1"; }
# Clicks the middle of a window (a control, say) given by its handle.
e2e_click_window() {
  local h l t r b
  read -r h l t r b <<<"$(e2e_rect "$1")"
  e2e_click $(((l + r) / 2)) $(((t + b) / 2))
}
e2e_children() { e2e_probe children "$1"; }
# The handle of the first descendant of PARENT with this ID, and CLASS and TEXT where given.
e2e_child() {
  e2e_children "$1" | awk -v id="$2" -v cls="${3:-}" -v txt="${4:-}" \
    '$2 == id && (cls == "" || $3 == cls) && (txt == "" || substr($0, index($0, $4)) == txt) {print $1; exit}'
}
# The text of the descendant of PARENT with this ID (a number of the basket dialog, say).
e2e_number() { e2e_text "$(e2e_child "$1" "$2")"; }

# "hwnd left top right bottom" of a visible popup menu that is none of the given ones.
e2e_menu_wait() {
  local deadline=$((SECONDS + 20)) line
  e2e_wait_begins
  while :; do
    line=$(e2e_probe windows | awk -v skip=" $* " '$2 == "#32768" && index(skip, " " $1 " ") == 0 {print $1, $3, $4, $5, $6; exit}')
    [ -n "$line" ] && { echo "$line"; return 0; }
    [ "$SECONDS" -ge "$deadline" ] && { e2e_deadline_passed 20000; return 1; }
  done
}
# Wine's popup menus here: text items 17 pixels high, the first one centred 10 pixels below the top.
E2E_ITEM_H=17
E2E_ITEM_TOP=10
# The middle row of item N of a popup menu whose top is TOP.
e2e_item_y() { echo $(($1 + E2E_ITEM_TOP + E2E_ITEM_H * $2)); }

# A message box with CAPTION saying TEXT: waits for it, keeps a screenshot SHOT if given,
# answers it with Enter as a user would and waits until it is gone; WHAT names it in a failure.
e2e_box() {
  local caption=$1 text=$2 what=$3 shot=${4:-} box
  box=$(e2e_wait_window '#32770' "$caption" 20000) || e2e_fail "$what showed no box"
  box=${box%% *}
  e2e_children "$box" | awk -v t=" $text" 'substr($0, length($0) - length(t) + 1) == t {f = 1} END {exit !f}' ||
    e2e_fail "$what: the box says $(e2e_children "$box")"
  e2e_wait_active "$box" || e2e_fail "$what: the box did not become active"
  [ -n "$shot" ] && e2e_shot "$shot" >/dev/null
  e2e_key Return
  e2e_wait_gone "$box" 20000 || e2e_fail "$what: the box did not close"
}

e2e_move() {
  e2e_desktop
  xdotool mousemove $((E2E_DX + $1)) $((E2E_DY + $2))
}

e2e_click() {
  e2e_move "$1" "$2"
  xdotool click "${3:-1}"
}

e2e_dblclick() {
  e2e_move "$1" "$2"
  xdotool click --repeat 2 --delay 80 1
}

e2e_drag() {
  e2e_move "$1" "$2"
  xdotool mousedown 1
  local i
  for i in 1 2 3 4 5 6 7 8; do
    e2e_move $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
    sleep 0.03
  done
  xdotool mouseup 1
}

e2e_key() {
  e2e_desktop
  xdotool key --delay 60 "$@"
}

# A screenshot of the Wine desktop; prints the file's path.
e2e_shot() {
  e2e_desktop
  local f=$E2E_SHOTS/$1.png
  /usr/bin/import -window "$E2E_DESK" "$f"
  echo "$f"
}

# The colours (#RRGGBB) of the rectangle LEFT TOP RIGHT BOTTOM of a screenshot, one a line.
e2e_colours() {
  "$CONVERT" "$1" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}'
}
# The same, of a window's rectangle, the window given by its handle.
e2e_colours_of() {
  local h l t r b
  read -r h l t r b <<<"$(e2e_rect "$2")"
  e2e_colours "$1" "$l" "$t" "$r" "$b"
}
# How many colours the W x H box at X,Y of a screenshot holds.
e2e_colour_count() {
  "$CONVERT" "$1" -crop "${4}x${5}+${2}+${3}" +repage -unique-colors -format '%w' info:
}
# "R G B" of each pixel of the W x H box at X,Y of a screenshot, row by row.
e2e_box_pixels() {
  "$CONVERT" "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 txt:- |
    awk 'NR > 1 { v = $2; gsub(/[()]/, "", v); split(v, c, ","); print c[1], c[2], c[3] }'
}

e2e_pixel() {
  "$CONVERT" "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]\n" info:
}

# Alt+X once the main window is active again (a dialog that closed hands it back a moment
# later, and a key sent in between reaches no window), and the program's end with 0.
e2e_alt_x() {
  e2e_wait_active "$MAIN" || e2e_fail "the main window did not become active again"
  e2e_key alt+x
  e2e_expect_exit 0
}

e2e_program_ended() { ! kill -0 "$E2E_PID" 2>/dev/null; }
# Waits for the program to end and checks its exit code.
e2e_expect_exit() {
  local want=$1 limit=${2:-30} rc
  e2e_within $((limit * 1000)) e2e_program_ended || e2e_fail "program still running after ${limit}s"
  set +e
  wait "$E2E_PID"
  rc=$?
  set -e
  E2E_PID=
  [ "$rc" = "$want" ] || e2e_fail "exit code $rc, expected $want"
  # under Wine a crash can end the program with 0 too
  if grep -qE 'Unhandled (page fault|exception)|wine: Unhandled' "$E2E_SHOTS/stdout.log"; then
    e2e_fail "the program crashed: $(grep -m1 -E 'Unhandled' "$E2E_SHOTS/stdout.log")"
  fi
}
