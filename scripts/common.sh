# Shared by scripts/run.sh and scripts/test.sh: install what is missing, prepare Wine, build.
# Sourced, not run.

VANTOREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VANTOREL_BUILD=${VANTOREL_BUILD:-$VANTOREL_ROOT/build}
# The ready prefix; a command works in a copy of it (session_start), which it exports as
# WINEPREFIX and VANTOREL_SESSION_PREFIX to all it runs: a script of the session that sources
# this file again (a test's verdict, a test's own driver) keeps that copy.
export WINEPREFIX=${VANTOREL_SESSION_PREFIX:-${VANTOREL_WINEPREFIX:-${HOME:-/root}/.cache/vantorel/wine-prefix}}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

VANTOREL_PACKAGES="wine wine32:i386 fonts-wine gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix
 binutils-mingw-w64-i686 cmake ninja-build googletest python3 xvfb xauth xdotool imagemagick
 x11-utils locales zip"
# The browser view of run.sh: a VNC server on its display, and noVNC served by websockify.
VANTOREL_WEB_PACKAGES="x11vnc novnc websockify"
# Only the test command needs these: a browser, which is large, a tracer of commands, the formatter.
VANTOREL_TEST_PACKAGES="chromium strace clang-format"
# and these locales beside Russian: the program on systems of other languages
VANTOREL_TEST_LOCALES="en_US.UTF-8 de_DE.UTF-8 ja_JP.UTF-8"

say() { printf '[vantorel] %s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# ensure_packages [PACKAGES]: the build's and tests' list by default
ensure_packages() {
  local missing="" p
  for p in ${1:-$VANTOREL_PACKAGES}; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  say "installing:$missing"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing </dev/null >/dev/null
}

# ensure_locale [LOCALES]: the C library's locales, ru_RU.UTF-8 if none is named, generated
# where missing. Wine takes the system's language from LANG even without them, but its Unix
# side then falls back to ASCII and cannot open a folder whose name has other letters.
ensure_locale() {
  local loc missing=
  for loc in ${1:-ru_RU.UTF-8}; do
    locale -a 2>/dev/null | grep -qix "${loc%%.*}\.utf-\?8" || missing="$missing $loc"
  done
  if [ -n "$missing" ]; then
    say "generating the locales$missing"
    for loc in $missing; do
      as_root sed -i "s/^# *\($loc UTF-8\)/\1/" /etc/locale.gen
      grep -q "^$loc UTF-8" /etc/locale.gen || echo "$loc UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    done
    # the locales there stay in place meanwhile: a program starting under one finds it
    as_root locale-gen --keep-existing >/dev/null
  fi
  use_russian_locale
}

# Wine takes its ANSI code page from the locale: ru_RU gives 1251.
use_russian_locale() {
  export LANG=ru_RU.UTF-8
  export LC_ALL=ru_RU.UTF-8
}

# Xvfb must be up before the wineserver: a Wine desktop started against a dead display stays dead.
# start_display [WxHxDEPTH]
# The display takes only clients that show its cookie, kept in a folder only this user may read:
# without it any local user could watch the screen and type into the program.
start_display() {
  local n= screen=${1:-1280x1024x24} cookie dir deadline=$((SECONDS + 20))
  dir=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-x.XXXXXX")
  VANTOREL_XAUTH_DIR=$dir
  export XAUTHORITY=$dir/authority
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server takes every cookie of its file whatever display the entry names; the clients'
  # entry needs the number, known only once the server listens.
  xauth -q -f "$dir/server" add :0 . "$cookie" 2>/dev/null
  # -displayfd: the server takes the first number no other server holds, on every transport,
  # and writes it once it listens; choosing it here instead raced with servers starting at
  # the same moment. In a session of its own: an X server quits on SIGINT, and Ctrl+C on the
  # terminal would take the display from under the program before the clean-up ran.
  : >"$dir/display"
  setsid Xvfb -displayfd 3 -auth "$dir/server" -screen 0 "$screen" -nolisten tcp \
    3>"$dir/display" </dev/null >/dev/null 2>&1 &
  VANTOREL_XVFB_PID=$!
  while [ $SECONDS -lt $deadline ] && kill -0 "$VANTOREL_XVFB_PID" 2>/dev/null; do
    n=$(sed -n 's/^\([0-9][0-9]*\)$/\1/p' "$dir/display" || true)
    [ -n "$n" ] && break
    sleep 0.1
  done
  if [ -n "$n" ]; then
    xauth -q -f "$XAUTHORITY" add ":$n" . "$cookie" 2>/dev/null
    export DISPLAY=:$n
    xdpyinfo >/dev/null 2>&1 && return 0
  fi
  say "could not start Xvfb"
  stop_display
  return 1
}

stop_display() {
  if [ -n "${VANTOREL_XVFB_PID:-}" ]; then
    kill "$VANTOREL_XVFB_PID" 2>/dev/null || true
  fi
  VANTOREL_XVFB_PID=
  if [ -n "${VANTOREL_XAUTH_DIR:-}" ]; then
    rm -rf "$VANTOREL_XAUTH_DIR"
  fi
  VANTOREL_XAUTH_DIR=
}

# Long-lived Wine processes inherit our streams; give them none, or callers wait on the pipe.
start_wineserver() {
  wineserver -p </dev/null >/dev/null 2>&1
}

# The desktop process is started by the first program that opens a window and would hold
# that program's output pipe open after it ends; start it here with no streams instead.
# start_desktop [LOG]: what Wine reports of its errors goes to LOG, and is shown if the
# desktop does not come. It did not come once in a CI run, for a reason nobody saw: the
# second try has a wineserver of its own.
start_desktop() {
  local log=${1:-$(mktemp)} pid try deadline
  for try in 1 2; do
    WINEDEBUG=-all,err+all wine explorer.exe /desktop=Default,1024x768 </dev/null >>"$log" 2>&1 &
    pid=$!
    deadline=$((SECONDS + 30))
    while [ $SECONDS -lt $deadline ]; do
      if xdotool search --name 'Wine desktop' >/dev/null 2>&1; then
        [ -n "${1:-}" ] || rm -f "$log"
        return 0
      fi
      sleep 0.2
    done
    say "the Wine desktop did not appear in 30 s on $DISPLAY: explorer $(kill -0 "$pid" 2>/dev/null && echo runs || echo ended), the display $(xdpyinfo >/dev/null 2>&1 && echo answers || echo does not answer)"
    [ -s "$log" ] && say "Wine said: $(tail -n 5 "$log")"
    [ "$try" = 2 ] && break
    say "once more, with a fresh wineserver"
    stop_wineserver
    start_wineserver
  done
  [ -n "${1:-}" ] || rm -f "$log"
  return 1
}

stop_wineserver() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  # gone for good before the next command's `wineserver -p`, which fails while one still runs
  timeout 20 wineserver -w </dev/null >/dev/null 2>&1 || true
  # A Wine process that lost its display or its server may linger out of the server's reach
  # (a desktop and two device processes did, after a run in which tests had timed out):
  # nothing of this prefix outlives the command.
  local d
  for d in /proc/[0-9]*; do
    case $(readlink "$d/exe" 2>/dev/null) in /usr/lib/wine/*) ;; *) continue ;; esac
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "$d/environ" 2>/dev/null && kill -KILL "${d#/proc/}" 2>/dev/null
  done
  return 0
}

ensure_prefix() {
  local stamp=$WINEPREFIX/.vantorel-ready
  if [ -f "$stamp" ]; then
    ensure_classic_look
    return 0
  fi
  say "creating the Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1
  # A virtual desktop draws captions without a window manager, and wine then
  # returns the program's own exit code.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f </dev/null >/dev/null 2>&1
  # A crash exits with a backtrace instead of hanging in the debugger dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1
  # Without Marlett the caption buttons show as letters.
  cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  ensure_classic_look
  touch "$stamp"
}

# The classic look: what Windows gives a program without a common-controls manifest, as this
# one is. Wine's default theme paints every control through a slow halftone stretch (a
# progress bar's repaint costs about 3 ms themed, 0.2 ms classic). Wine reads it at process start.
ensure_classic_look() {
  grep -q '"ThemeActive"="0"' "$WINEPREFIX/user.reg" 2>/dev/null && return 0
  wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive /d 0 /f \
    </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1
}

# The test command builds first, then names its build folder here for all that its tests run:
# a command a test runs in turn (run.sh in the browser test, test.sh in the test command's own
# test) builds nothing into it. An edit made while the suite runs is not built in half-way,
# under programs other tests are running and the ZIP the package test reads.
build_in_use() {
  [ -n "${VANTOREL_BUILD_IN_USE:-}" ] && [ -d "$VANTOREL_BUILD" ] &&
    [ "$(cd "$VANTOREL_BUILD" && pwd -P)" = "$VANTOREL_BUILD_IN_USE" ]
}

# The suite's tests use the build as it is from here on.
build_hold() {
  VANTOREL_BUILD_IN_USE=$(cd "$VANTOREL_BUILD" && pwd -P)
  export VANTOREL_BUILD_IN_USE
}

# The preset "mingw" of CMakePresets.json, in $VANTOREL_BUILD. A build with nothing to do says
# nothing: Ninja's dry run tells first, and only a real build shows its progress and errors.
build() {
  build_in_use && return 0
  if [ ! -f "$VANTOREL_BUILD/build.ninja" ]; then
    (cd "$VANTOREL_ROOT" && cmake --preset mingw -B "$VANTOREL_BUILD" >/dev/null)
  fi
  [ "$(cmake --build "$VANTOREL_BUILD" -- -n 2>&1)" = "ninja: no work to do." ] && return 0
  cmake --build "$VANTOREL_BUILD"
}

# What every command needs first: the packages, the locale and a fresh build.
prepare() {
  ensure_packages
  ensure_locale
  build
}

# Wine closes a virtual desktop about 2 s after the last program using it has ended. A test
# that brings its own prefix and display leaves this one idle for longer, and the next test
# would find no desktop: a console program waiting on a pipe that nobody writes holds it.
hold_desktop() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo -m 600 "$fifo"
  exec {VANTOREL_HOLD_FD}<>"$fifo"
  rm -f "$fifo"
  wine cmd.exe /c pause <&"$VANTOREL_HOLD_FD" >/dev/null 2>&1 &
}

# All processes of one prefix share one wineserver and one desktop, and stop_wineserver ends
# every one of them: each command that runs Wine works in a copy of the ready prefix of its
# own, $WINEPREFIX.KIND.XXXXXX/prefix (about 0.6 GB, copied in about half a second), so that it
# never shows its windows on another one's desktop nor ends another one's programs, a program
# the user started by hand in the ready prefix among them.
# session_start KIND: the copy, which WINEPREFIX then names; VANTOREL_SESSION is its folder,
# which session_end removes.
session_start() {
  remove_stale_sessions "$1"
  VANTOREL_SESSION=$(mktemp -d "$WINEPREFIX.$1.XXXXXX")
  echo $$ >"$VANTOREL_SESSION/pid"
  cp -a "$WINEPREFIX" "$VANTOREL_SESSION/prefix"
  export WINEPREFIX=$VANTOREL_SESSION/prefix VANTOREL_SESSION_PREFIX=$VANTOREL_SESSION/prefix
}

# A command that was killed outright leaves its copy behind, and perhaps its wineserver.
remove_stale_sessions() {
  local d pid
  for d in "$WINEPREFIX.$1".*; do
    [ -f "$d/pid" ] || continue
    pid=$(cat "$d/pid")
    kill -0 "$pid" 2>/dev/null && continue
    WINEPREFIX=$d/prefix wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$d"
  done
}

# Every Wine process of the session's prefix ends, then the copy goes.
session_end() {
  [ -n "${VANTOREL_SESSION:-}" ] || return 0
  WINEPREFIX=$VANTOREL_SESSION/prefix stop_wineserver
  rm -rf "$VANTOREL_SESSION"
  VANTOREL_SESSION=
}

# A test that needs a system of its own beside the suite's (another DPI, another language)
# runs in copies of the suite's prefix, each with an X display, a wineserver and a Wine desktop
# of its own, in a folder WORK that it owns. Not on the suite's display: a Wine desktop there
# takes the X focus, and leaves it nowhere when it closes.
# side_session WORK NAME: a copy of the prefix WINEPREFIX names (the suite's) in
# WORK/prefix-NAME, which WINEPREFIX then names, and its display; the caller starts the
# wineserver once it has set what the server must read first.
side_session() {
  local base=${WINEPREFIX:?}
  export WINEPREFIX=$1/prefix-$2 VANTOREL_SESSION_PREFIX=$1/prefix-$2
  cp -a "$base" "$WINEPREFIX" || return 1
  start_display || return 1
  echo "$VANTOREL_XVFB_PID $VANTOREL_XAUTH_DIR" >"$1/display-$2"
}

# side_desktop WORK NAME: its desktop, held open, since it would close 2 s after its last
# program, perhaps before the test's first window; what Wine said of it in WORK/desktop-NAME.log
side_desktop() {
  start_desktop "$1/desktop-$2.log" || return 1
  hold_desktop
}

# side_sessions_end WORK NAME...: every Wine process of each copy, then its display (a Wine
# process that loses its display first may hang), then WORK
side_sessions_end() {
  local work=$1 name pid dir
  shift
  for name in "$@"; do
    [ -d "$work/prefix-$name" ] && WINEPREFIX=$work/prefix-$name stop_wineserver
    if [ -f "$work/display-$name" ]; then
      read -r pid dir <"$work/display-$name"
      VANTOREL_XVFB_PID=$pid VANTOREL_XAUTH_DIR=$dir stop_display
    fi
  done
  rm -rf "$work"
}

# side_runs WORK FUNCTION NAME...: FUNCTION NAME for every NAME at once, each run's output in
# WORK/out-NAME.log; leaves in SIDE_FAILED the names whose runs failed. PLACE, below, is a printf
# format that says where a run was ("at %s DPI").
side_runs() {
  local work=$1 fn=$2 name
  local -A pid
  shift 2
  for name in "$@"; do
    "$fn" "$name" >"$work/out-$name.log" 2>&1 &
    pid[$name]=$!
  done
  SIDE_FAILED=()
  for name in "$@"; do
    wait "${pid[$name]}" || SIDE_FAILED+=("$name")
  done
}

# side_outputs WORK PLACE NAME...: each run's output, in UTF-8 already (gtest-verdict's)
side_outputs() {
  local work=$1 place=$2 name
  shift 2
  for name in "$@"; do
    echo "---- $(printf "$place" "$name") ----"
    tr -d '\r' <"$work/out-$name.log"
  done
}

# side_verdict WORK PLACE SHOTS: each failed run named with the last of what its desktop said,
# the pictures the runs kept in SHOTS made PNG for the eye; fails when a run failed.
side_verdict() {
  local work=$1 place=$2 shots=$3 name f
  for name in "${SIDE_FAILED[@]}"; do
    echo "FAIL: $(printf "$place" "$name")"
    [ -s "$work/desktop-$name.log" ] && echo "its desktop said: $(tail -n 3 "$work/desktop-$name.log")"
  done
  for f in "$shots"/*.bmp; do
    [ -f "$f" ] && /usr/bin/convert "$f" "${f%.bmp}.png" 2>/dev/null && rm -f "$f"
  done
  [ "${#SIDE_FAILED[@]}" = 0 ]
}

# wine_session KIND: a private X display and a session's prefix with its wineserver and
# desktop, all stopped and removed when the script ends.
wine_session() {
  start_display
  trap 'session_end; stop_display' EXIT
  ensure_prefix
  session_start "$1"
  start_wineserver
  start_desktop
  hold_desktop
}
