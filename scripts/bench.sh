#!/usr/bin/env bash
# Builds what is stale and runs the named benchmarks (all of them without arguments) under Wine.
# Benchmarks print figures; they are not tests and assert nothing.
set -eu
. "$(dirname "$0")/common.sh"

prepare
wine_session bench

# The basket benchmark counts the processor time of the session's wineserver and X server too.
for d in /proc/[0-9]*; do
  case $(readlink "$d/exe" 2>/dev/null) in */wineserver*) ;; *) continue ;; esac
  grep -qzxF "WINEPREFIX=$WINEPREFIX" "$d/environ" 2>/dev/null && export VANTOREL_WINESERVER_PID=${d#/proc/}
done
export VANTOREL_XSERVER_PID=$VANTOREL_XVFB_PID

cd "$VANTOREL_BUILD/bin"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in *_bench.exe; do [ -e "$f" ] && names+=("${f%.exe}"); done
fi
for n in "${names[@]}"; do
  say "benchmark $n"
  timeout -k 5 600 wine "$n.exe"
done
