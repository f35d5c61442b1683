#!/usr/bin/env bash
# The program in a web browser, as a user on a machine with no display meets it: run.sh prints
# an address, headless Chromium opens it and shows the Wine desktop with the main window, a click
# on the page opens "Файл", "Выход ALT+X" ends the program and its whole session. A second run
# at the same time gets a display and a port of its own and ends with Ctrl+C; a third, opened to
# another address, asks for the password it printed.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

E2E=$VANTOREL_SOURCE/tests/e2e
export VANTOREL_BUILD=${VANTOREL_BUILD:-$(dirname "$VANTOREL_RUN_DIR")}
BACKGROUND="160 160 255"
MARK=VANTOREL_E2E_SESSION
TMP=$(mktemp -d)
SESSIONS=""

web_cleanup() {
  local s pid
  set +e
  # Ctrl+C on each session's terminal that still runs, as a user would end it
  for s in $SESSIONS; do
    eval "pid=\${${s}_TERM:-}"
    [ -n "$pid" ] && kill -USR1 "$pid" 2>/dev/null
  done
  for s in $SESSIONS; do
    eval "pid=\${${s}_TERM:-}"
    [ -n "$pid" ] && timeout 30 tail --pid="$pid" -f /dev/null
  done
  # it closes Chromium on its way out
  if [ -n "${BROWSER_PID:-}" ] && kill "$BROWSER_PID" 2>/dev/null; then
    timeout 20 tail --pid="$BROWSER_PID" -f /dev/null
  fi
  rm -rf "$TMP"
  e2e_cleanup
}
trap web_cleanup EXIT

# the page, not the suite's desktop, is what this test looks at
web_fail() {
  local s display authority
  echo "FAIL: $*" >&2
  [ -n "${BROWSER_PID:-}" ] && kill -0 "$BROWSER_PID" 2>/dev/null && page "shot $E2E_SHOTS/failure-page.png" >/dev/null 2>&1
  # and what each session's own screen shows, to tell a page that lags from a screen that did not change
  for s in $SESSIONS; do
    eval "display=\${${s}_DISPLAY:-} authority=\${${s}_XAUTHORITY:-}"
    [ -n "$display" ] && DISPLAY=$display XAUTHORITY=$authority /usr/bin/import -window root "$E2E_SHOTS/failure-screen-$s.png" 2>/dev/null || true
  done
  exit 1
}

# session NAME [run.sh arguments]: run.sh on a terminal of its own, with no display, behind
# the command in $WRAP if any
session() {
  local s=$1
  shift
  # emptied here: the job below opens it only once it runs, and until then the wait would
  # read the last run's address
  : >"$E2E_SHOTS/$s.log"
  env -u DISPLAY -u VANTOREL_SESSION_PREFIX "$MARK=$s-$$" VANTOREL_WINEPREFIX="$WINEPREFIX" \
    python3 "$E2E/terminal.py" ${WRAP:-} bash "$VANTOREL_SOURCE/scripts/run.sh" "$@" >"$E2E_SHOTS/$s.log" 2>&1 &
  eval "${s}_TERM=$!"
  SESSIONS="$SESSIONS $s"
  local deadline=$((SECONDS + 120)) want='Vantorel in the browser: http://\S+\r?\n'
  # whole lines: the terminal passes on what run.sh prints in pieces as they come
  case " $* " in *" --listen "*) want="$want"'password: \S+\r?\n' ;; esac
  until grep -qzP "$want" "$E2E_SHOTS/$s.log"; do
    eval "kill -0 \$${s}_TERM" 2>/dev/null && [ $SECONDS -lt $deadline ] || web_fail "run.sh $s printed no address: $(tail -n 5 "$E2E_SHOTS/$s.log")"
    sleep 0.2
  done
  local log
  log=$(tr -d '\r' <"$E2E_SHOTS/$s.log")
  eval "${s}_URL=\$(grep -o -m 1 'http://[^ ]*' <<<\"\$log\")"
  eval "${s}_DISPLAY=\$(grep -o 'private X display :[0-9]*' <<<\"\$log\" | grep -o ':[0-9]*')"
  eval "${s}_XAUTHORITY=\$(grep -o 'its cookie in [^)]*' <<<\"\$log\" | cut -d' ' -f4)"
}

procs() { python3 "$E2E/session_procs.py" "$MARK=$1-$$" "${@:2}"; }

# session_end NAME [SECONDS]: waits for run.sh to end; RC holds its exit code
session_end() {
  local pid
  eval "pid=\$${1}_TERM"
  timeout "${2:-60}" tail --pid="$pid" -f /dev/null || web_fail "run.sh $1 still runs after ${2:-60} s"
  set +e
  wait "$pid"
  RC=$?
  set -e
  eval "${1}_TERM="
}

# The browser answers each line with "ok ..." or "error ..."; PAGE holds the text after "ok".
mkfifo "$TMP/to-browser" "$TMP/from-browser"
python3 "$E2E/browser.py" <"$TMP/to-browser" >"$TMP/from-browser" 2>"$E2E_SHOTS/browser.log" &
BROWSER_PID=$!
exec {TO_BROWSER}>"$TMP/to-browser" {FROM_BROWSER}<"$TMP/from-browser"
page() {
  local reply
  echo "$*" >&"$TO_BROWSER"
  IFS= read -r -t 120 reply <&"$FROM_BROWSER" || { echo "FAIL: the browser did not answer: $*" >&2; exit 1; }
  case $reply in
    ok*) PAGE=${reply#ok}; PAGE=${PAGE# } ;;
    *) PAGE=$reply; return 1 ;;
  esac
}

# Pixels that differ between two pictures inside W x H at X,Y by more than noVNC's JPEG
# leaves around letters (up to 35 % of a channel, measured): a different picture differs by more.
differing() {
  "$CONVERT" "$1" "$2" -alpha off -compose difference -composite -separate -evaluate-sequence max \
    -threshold 40% -crop "${3}x${4}+${5}+${6}" +repage -format '%[fx:int(mean*w*h+0.5)]' info:
}

# What the page shows: the session's own screen, pixel for pixel inside W x H at X,Y, once
# both have settled (the caption turns active a moment after the window shows)
expect_screen() {
  local s=$1 what=$2 display authority n deadline=$((SECONDS + 30))
  eval "display=\$${s}_DISPLAY authority=\$${s}_XAUTHORITY"
  while :; do
    page "canvas $TMP/canvas.png" || web_fail "no canvas: $PAGE"
    DISPLAY=$display XAUTHORITY=$authority /usr/bin/import -window root "$TMP/screen.png"
    n=$(differing "$TMP/canvas.png" "$TMP/screen.png" "${@:3}")
    [ "$n" = 0 ] && return 0
    [ $SECONDS -lt $deadline ] || web_fail "$what: $n pixels of the page differ from the screen of $display"
    sleep 0.3
  done
}

main_window_shown() {
  page "wait-pixel 380 380 ${BACKGROUND// / } 60000" || web_fail "$1: no main window on the page: $PAGE"
  # the caption as the screen has it (the page matches it, save JPEG noise): the title's
  # dark letters on the caption colour
  expect_screen "$1" "$1's main window" 400 400 0 0
  local colours
  colours=$("$CONVERT" "$TMP/screen.png" -crop 300x16+20+3 +repage -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}')
  grep -q '#000000' <<<"$colours" && [ "$(wc -l <<<"$colours")" -ge 3 ] || web_fail "$1: no title on the caption"
}

# Two sessions at once: each its own display and port, all of it on 127.0.0.1
session A
session B
[ "$A_DISPLAY" != "$B_DISPLAY" ] || web_fail "both sessions on display $A_DISPLAY"
[ "${A_URL%%/vnc.html*}" != "${B_URL%%/vnc.html*}" ] || web_fail "both sessions at ${A_URL%%/vnc.html*}"
case $A_URL in http://127.0.0.1:*/vnc.html\?autoconnect=1\&resize=scale) ;; *) web_fail "address $A_URL" ;; esac
grep -q '^password' "$E2E_SHOTS/A.log" && web_fail "a password on 127.0.0.1"
# the display takes the session's own programs, and no other local client
[ -n "$A_XAUTHORITY" ] || web_fail "A named no cookie for its display"
DISPLAY=$A_DISPLAY XAUTHORITY=$A_XAUTHORITY xdpyinfo >/dev/null 2>&1 || web_fail "A's display refuses its own cookie"
if DISPLAY=$A_DISPLAY XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1; then
  web_fail "A's display takes a client without its cookie"
fi

page "open $A_URL" || web_fail "could not open $A_URL: $PAGE"
main_window_shown A
page "shot $E2E_SHOTS/page.png"
# the program run.sh started is the one without debugging information
pid=$(procs A | awk '$2 == "Vantorel.exe" { print $1; exit }')
[ -n "$pid" ] || web_fail "no Vantorel.exe in session A: $(procs A)"
[ "$(readlink "/proc/$pid/cwd")" = "$VANTOREL_BUILD/stripped" ] ||
  web_fail "session A's program runs in $(readlink "/proc/$pid/cwd"), not $VANTOREL_BUILD/stripped"
for s in A B; do
  procs $s --listening >"$TMP/listening"
  port=$(eval "echo \$${s}_URL" | sed 's|^http://[^:]*:\([0-9]*\)/.*|\1|')
  grep -q " tcp 127.0.0.1 $port\$" "$TMP/listening" || web_fail "$s: nothing listens on 127.0.0.1:$port"
  if grep -v ' tcp 127.0.0.1 ' "$TMP/listening"; then web_fail "$s listens on another address"; fi
done

# The status line of a WebSocket opened to PORT by a page from ORIGIN
websocket_status() {
  python3 - "$1" "$2" <<'PY'
import socket, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10)
s.sendall(("GET /websockify HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nUpgrade: websocket\r\n"
           "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
           "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: binary\r\nOrigin: %s\r\n\r\n"
           % (sys.argv[1], sys.argv[2])).encode())
print(s.recv(4096).split(b"\r\n")[0].decode())
PY
}
# without a password, only pages from this machine's loopback may connect, on any port (a tunnel)
port=$(sed 's|^http://[^:]*:\([0-9]*\)/.*|\1|' <<<"$A_URL")
case $(websocket_status "$port" http://elsewhere.example) in
  *' 403 '*) ;; *) web_fail "a page from elsewhere may connect: $(websocket_status "$port" http://elsewhere.example)" ;;
esac
case $(websocket_status "$port" http://localhost:7000) in
  *' 101 '*) ;; *) web_fail "a tunnelled page may not connect: $(websocket_status "$port" http://localhost:7000)" ;;
esac

page "open $B_URL" || web_fail "could not open $B_URL: $PAGE"
main_window_shown B

# "Файл" clicked on the page opens on the screen and on the page; "Выход ALT+X" ends session A
page "open $A_URL"
main_window_shown A
page "canvas $TMP/before.png"
page "click 25 31"
deadline=$((SECONDS + 30))
while :; do
  page "canvas $TMP/canvas.png"
  [ "$(differing "$TMP/before.png" "$TMP/canvas.png" 120 40 2 40)" -gt 200 ] && break
  [ $SECONDS -lt $deadline ] || web_fail "the Файл menu did not open on the page"
  sleep 0.2
done
expect_screen A "the Файл menu" 200 100 0 20
page "shot $E2E_SHOTS/page-menu.png"
[ -n "$(procs A)" ] || web_fail "no process of session A"
page "click 45 50"
session_end A
[ "$RC" = 0 ] || web_fail "run.sh A did not end with 0 after Выход ALT+X"
left=$(procs A)
[ -z "$left" ] || web_fail "left of session A: $left"
procs B | e2e_has 'Vantorel.exe' || web_fail "session B ended with A"

# Ctrl+C on B's terminal ends B whole. It signals the program and run.sh, not the
# display nor its viewer, which an X server and x11vnc would answer by quitting at once: the
# program would lose its display before the clean-up ran, and might hang on its way out.
procs B --ctrl-c >"$TMP/ctrl-c"
if grep -E ' (Xvfb|x11vnc)$' "$TMP/ctrl-c"; then web_fail "Ctrl+C on B's terminal would reach the above"; fi
grep -q ' bash$' "$TMP/ctrl-c" || web_fail "Ctrl+C on B's terminal would not reach run.sh: $(cat "$TMP/ctrl-c")"
eval "kill -USR1 \$B_TERM"
# 4 s beside a busy loop on each of two cores; a program that hangs on its way out never ends
session_end B
if grep -a 'X connection' "$E2E_SHOTS/B.log"; then web_fail "B's program lost its display before it ended"; fi
[ "$RC" = 130 ] || web_fail "run.sh B did not end with 130 after Ctrl+C"
left=$(procs B)
[ -z "$left" ] || web_fail "left of session B: $left"

# Another address: a password, printed once, asked by the page, and in the arguments and
# environment of no command the session runs (x11vnc would hide it from ps only once started)
WRAP="strace -f --seccomp-bpf -qq -e trace=execve -e signal=none -v -s 4096 -o $TMP/C.exec" session C --listen 127.0.0.2
case $C_URL in http://127.0.0.2:*) ;; *) web_fail "address $C_URL for --listen 127.0.0.2" ;; esac
password=$(tr -d '\r' <"$E2E_SHOTS/C.log" | sed -n 's/^password: //p')
[ "${#password}" = 8 ] || web_fail "no password of 8 characters: $(tail -n 3 "$E2E_SHOTS/C.log")"
grep -q 'execve("/usr/bin/x11vnc"' "$TMP/C.exec" || web_fail "no x11vnc among the commands traced"
if grep -F -- "$password" "$TMP/C.exec"; then web_fail "a command got the password"; fi
held=$(procs C --grep "$password")
[ -z "$held" ] || web_fail "the password is in the command line or environment of: $held"
procs C --listening >"$TMP/listening"
if grep -v ' tcp 127.0.0.2 ' "$TMP/listening"; then web_fail "C listens on another address than 127.0.0.2"; fi
# sends PASSWORD on the page's prompt, once the prompt shows
send_password() {
  page "eval new Promise(r => { const t = Date.now(), f = () => document.querySelector('#noVNC_credentials_dlg.noVNC_open') ? r(true) : Date.now() - t > 30000 ? r(false) : setTimeout(f, 200); f(); })"
  [ "$PAGE" = true ] || web_fail "the page asked for no password"
  page "pixel 380 380" && [ "$PAGE" = "$BACKGROUND" ] && web_fail "the main window shows before the password"
  page "shot $E2E_SHOTS/page-password.png"
  page "eval document.querySelector('#noVNC_password_input').focus()"
  page "type $1"
  page "eval document.querySelector('#noVNC_credentials_button').click()"
}
page "open $C_URL"
send_password "${password:4}${password:0:4}"
page "eval new Promise(r => { const t = Date.now(), f = () => /fail/i.test(document.querySelector('#noVNC_status').textContent) ? r(true) : Date.now() - t > 30000 ? r(false) : setTimeout(f, 200); f(); })"
[ "$PAGE" = true ] || web_fail "a wrong password was not refused"
page "pixel 380 380" && [ "$PAGE" = "$BACKGROUND" ] && web_fail "the main window shows after a wrong password"
page "open $C_URL"
send_password "$password"
main_window_shown C
eval "kill -USR1 \$C_TERM"
# traced, 9 s beside a busy loop on each of two cores
session_end C
[ "$RC" = 130 ] || web_fail "run.sh C did not end with 130 after Ctrl+C"
left=$(procs C)
[ -z "$left" ] || web_fail "left of session C: $left"

echo quit >&"$TO_BROWSER"
timeout 20 tail --pid="$BROWSER_PID" -f /dev/null || web_fail "the browser did not quit"
BROWSER_PID=
echo "web e2e passed"
