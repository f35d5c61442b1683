#!/usr/bin/env bash
# Builds what is stale and starts the program from its run folder under Wine,
# so that file\N.avi resolves. Uses the current display, or a private Xvfb if there is none.
set -eu
. "$(dirname "$0")/common.sh"

prepare

if [ -z "${DISPLAY:-}" ]; then
  start_display
  say "no display: running on the virtual X display $DISPLAY"
  trap 'stop_wineserver; stop_display' EXIT
fi
ensure_prefix
start_wineserver
start_desktop

cd "$VANTOREL_BUILD/run"
wine Vantorel.exe "$@"
