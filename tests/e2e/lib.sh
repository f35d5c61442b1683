# Sourced by the end-to-end scripts: drives the built program in the run folder as a user
# would (xdotool on the Wine desktop) and looks at it (vprobe, screenshots).
set -euo pipefail

: "${VANTOREL_RUN_DIR:?}" "${VANTOREL_TEST_BIN:?}" "${VANTOREL_ARTIFACTS:?}"
E2E_NAME=$(basename "${BASH_SOURCE[1]:-e2e}" .sh)
E2E_SHOTS=$VANTOREL_ARTIFACTS/$E2E_NAME
mkdir -p "$E2E_SHOTS"
E2E_PID=
CONVERT=/usr/bin/convert

e2e_fail() {
  echo "FAIL: $*" >&2
  e2e_shot failure >/dev/null 2>&1 || true
  exit 1
}

e2e_cleanup() {
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill "$E2E_PID" 2>/dev/null || true
    wait "$E2E_PID" 2>/dev/null || true
  fi
}
trap e2e_cleanup EXIT

e2e_probe() {
  wine "$VANTOREL_TEST_BIN/vprobe.exe" "$@" </dev/null 2>/dev/null | tr -d '\r'
}

# The Wine desktop's X window; its origin turns desktop coordinates into screen ones.
e2e_desktop() {
  if [ -z "${E2E_DESK:-}" ]; then
    E2E_DESK=$(xdotool search --name 'Wine desktop' | head -n 1)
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
}

e2e_wait_window() {
  local out
  out=$(e2e_probe wait "$1" "$2" "${3:-10000}") || return 1
  [ -n "$out" ] || return 1
  echo "$out"
}

e2e_wait_gone() { e2e_probe gone "$1" "${2:-10000}" >/dev/null; }
e2e_text() { e2e_probe text "$1"; }
e2e_rect() { e2e_probe rect "$1"; }
# Clicks the middle of a window (a control, say) given by its handle.
e2e_click_window() {
  local h l t r b
  read -r h l t r b <<<"$(e2e_rect "$1")"
  e2e_click $(((l + r) / 2)) $(((t + b) / 2))
}
e2e_children() { e2e_probe children "$1"; }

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

e2e_pixel() {
  "$CONVERT" "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]\n" info:
}

# Waits for the program to end and checks its exit code.
e2e_expect_exit() {
  local want=$1 limit=${2:-20} i rc
  for i in $(seq $((limit * 10))); do
    kill -0 "$E2E_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$E2E_PID" 2>/dev/null && e2e_fail "program still running after ${limit}s"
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
