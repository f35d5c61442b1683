#!/usr/bin/env bash
# The random user in its short form: a fixed seed and about a thousand events, bounded in time.
# scripts/soak.sh runs the long form with a fresh seed.
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"

exec python3 "$VANTOREL_SOURCE/tests/soak/monkey.py" --events 1000 --seed 20050601 --time-limit 130 \
  --run-dir "$VANTOREL_RUN_DIR" --probe "$VANTOREL_TEST_BIN/vprobe.exe" --artifacts "$E2E_SHOTS"
