#!/usr/bin/env bash
# The soak: the random user at length with a fresh seed, then every dialog opened and closed a
# thousand times; both print their figures. `soak.sh monkey` or `soak.sh cycles` runs one of
# them; VANTOREL_SOAK_EVENTS, VANTOREL_SOAK_SEED and VANTOREL_SOAK_CYCLES change the amounts.
set -eu
. "$(dirname "$0")/common.sh"

what=${1:-all}
case $what in
  all|monkey|cycles) ;;
  *) say "usage: soak.sh [all|monkey|cycles]"; exit 2 ;;
esac
events=${VANTOREL_SOAK_EVENTS:-10000}
cycles=${VANTOREL_SOAK_CYCLES:-1000}
seed=${VANTOREL_SOAK_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}

prepare
wine_session soak

failed=0
if [ "$what" != cycles ]; then
  say "random user: $events events, seed $seed"
  python3 "$VANTOREL_ROOT/tests/soak/monkey.py" --events "$events" --seed "$seed" \
    --run-dir "$VANTOREL_BUILD/run" --probe "$VANTOREL_BUILD/bin/vprobe.exe" \
    --artifacts "$VANTOREL_BUILD/artifacts/soak-monkey" || failed=1
fi
if [ "$what" != monkey ]; then
  say "open/close cycles: $cycles"
  # about a second a cycle, with room to spare
  (cd "$VANTOREL_BUILD/bin" &&
    VANTOREL_SOAK_CYCLES=$cycles VANTOREL_WINE_TIMEOUT=$((cycles * 3 + 300)) \
      bash "$VANTOREL_ROOT/scripts/gtest-verdict" ./cycles_test.exe) || failed=1
fi
exit "$failed"
