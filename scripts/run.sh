#!/usr/bin/env bash
# Builds what is stale and starts the program under Wine from build/stripped/, the run folder
# with the program and the library stripped of their debugging information (the tests keep
# theirs), so that file\N.avi resolves. On the current display; with no display, or with
# --web, on a private Xvfb shown in a web page (x11vnc on the display, noVNC served by
# websockify).
#   bash scripts/run.sh [--web] [--listen ADDR]
# --listen ADDR serves the page on ADDR instead of 127.0.0.1, behind a random password.
# Each run has a Wine prefix of its own, a copy of the ready one: a prefix's processes share
# one wineserver and one desktop, which would put this program on the desktop of whatever
# else runs there (the test suite, another run) and stop with it.
set -eu
. "$(dirname "$0")/common.sh"

usage() { say "usage: bash scripts/run.sh [--web] [--listen ADDR]"; exit 2; }

web=0
listen=127.0.0.1
while [ $# -gt 0 ]; do
  case $1 in
    --web) web=1 ;;
    --listen) [ $# -ge 2 ] || usage; listen=$2; web=1; shift ;;
    --listen=*) listen=${1#--listen=}; web=1 ;;
    -h|--help) usage ;;
    --) shift; break ;;
    *) break ;;
  esac
  shift
done
[ -n "${DISPLAY:-}" ] || web=1
# The address ends up in websockify's arguments: a name or a numeric address, no option.
case $listen in
  ''|-*|*[!0-9A-Za-z.:-]*) say "not an address: $listen"; exit 2 ;;
esac

prepare
[ "$web" = 1 ] && ensure_packages "$VANTOREL_WEB_PACKAGES"

VANTOREL_SESSION=
WEB_VNC_PID=
WEB_PROXY_PID=
PROGRAM_PID=

end_session() {
  local rc=$?
  # A second Ctrl+C must not cut the clean-up short and leave half the session running.
  # Caught, not ignored: the commands below would inherit an ignored signal, timeout's too.
  trap - EXIT
  trap : INT TERM HUP
  # the session's own server, even when the run ends before it took the copy for its prefix
  [ -n "${VANTOREL_SESSION:-}" ] && WINEPREFIX=$VANTOREL_SESSION/prefix stop_wineserver
  # stop_wineserver has also ended a program left out of its server's reach
  if [ -n "$PROGRAM_PID" ]; then
    wait "$PROGRAM_PID" 2>/dev/null || true
  fi
  if [ -n "$WEB_PROXY_PID" ]; then
    # websockify serves each connection from a child of its own group
    kill -- "-$WEB_PROXY_PID" 2>/dev/null || true
    wait "$WEB_PROXY_PID" 2>/dev/null || true
  fi
  if [ -n "$WEB_VNC_PID" ]; then
    kill "$WEB_VNC_PID" 2>/dev/null || true
    wait "$WEB_VNC_PID" 2>/dev/null || true
  fi
  if [ -n "${VANTOREL_XVFB_PID:-}" ]; then
    local xvfb=$VANTOREL_XVFB_PID
    stop_display
    wait "$xvfb" 2>/dev/null || true
  fi
  [ -n "$VANTOREL_SESSION" ] && rm -rf "$VANTOREL_SESSION"
  exit "$rc"
}

# The VNC server answers on a socket in the session's private folder only; websockify,
# the one listener, tries ports from 6080 on until one is free on that address.
start_web_view() {
  local vnc_auth=-nopw port password= origin="--auth-plugin loopback_origin.LoopbackOrigin"
  if [ "$listen" != 127.0.0.1 ]; then
    # VNC uses the first 8 characters; passed in a file that x11vnc deletes once read
    password=$(head -c 6 /dev/urandom | base64 | tr '+/' 'xy')
    (umask 077; printf '%s\n' "$password" >"$VANTOREL_SESSION/passwd")
    vnc_auth="-passwdfile rm:$VANTOREL_SESSION/passwd"
    # a page from any name of this machine may ask; the password decides
    origin=
  fi
  # -rfbport 0 alone still listens on TCP6 port 5900, -rfbportv6 -1 closes that; -localhost
  # would refuse the socket's clients, which it takes for "localhost", not 127.0.0.1
  # in a session of its own, as the display: Ctrl+C is the program's to answer
  setsid x11vnc -display "$DISPLAY" -unixsock "$VANTOREL_SESSION/vnc" -rfbport 0 -rfbportv6 -1 -noipv6 \
    -forever -shared $vnc_auth -o "$VANTOREL_SESSION/x11vnc.log" </dev/null >/dev/null 2>&1 &
  WEB_VNC_PID=$!
  local deadline=$((SECONDS + 20))
  until [ -S "$VANTOREL_SESSION/vnc" ]; do
    kill -0 "$WEB_VNC_PID" 2>/dev/null && [ $SECONDS -lt $deadline ] || {
      say "x11vnc did not start: $(tail -n 3 "$VANTOREL_SESSION/x11vnc.log" 2>/dev/null)"; return 1; }
    sleep 0.1
  done

  for port in $(seq 6080 6179); do
    # made here, so that the wait below never looks before the job has opened it
    : >"$VANTOREL_SESSION/websockify.log"
    PYTHONPATH=$VANTOREL_ROOT/tools/webview setsid websockify --web /usr/share/novnc \
      --unix-target="$VANTOREL_SESSION/vnc" $origin "$listen:$port" </dev/null >"$VANTOREL_SESSION/websockify.log" 2>&1 &
    WEB_PROXY_PID=$!
    deadline=$((SECONDS + 20))
    # it says where it proxies from only once it listens; it exits when the port is taken
    while kill -0 "$WEB_PROXY_PID" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
      if grep -q 'proxying from' "$VANTOREL_SESSION/websockify.log"; then
        local host=$listen
        case $host in
          0.0.0.0|::) host=$(hostname) ;;
          *:*) host="[$host]" ;;
        esac
        echo "Vantorel in the browser: http://$host:$port/vnc.html?autoconnect=1&resize=scale"
        [ -z "$password" ] || echo "password: $password"
        return 0
      fi
      sleep 0.1
    done
    kill -- "-$WEB_PROXY_PID" 2>/dev/null || true
    wait "$WEB_PROXY_PID" 2>/dev/null || true
    WEB_PROXY_PID=
  done
  say "websockify found no free port on $listen: $(tail -n 3 "$VANTOREL_SESSION/websockify.log")"
  return 1
}

trap end_session EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

if [ "$web" = 1 ]; then
  # the Wine desktop's size, so that the page shows nothing else
  start_display 1024x768x24
  say "the program runs on the private X display $DISPLAY (its cookie in $XAUTHORITY), shown in the browser"
fi
ensure_prefix
session_start run
start_wineserver
start_desktop "$VANTOREL_SESSION/desktop.log"
[ "$web" = 1 ] && start_web_view

cd "$VANTOREL_BUILD/stripped"
# in the background, so that a signal ends the wait at once and the session with it
wine Vantorel.exe "$@" &
PROGRAM_PID=$!
set +e
wait "$PROGRAM_PID"
rc=$?
set -e
PROGRAM_PID=
exit "$rc"
