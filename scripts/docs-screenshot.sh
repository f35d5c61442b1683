#!/usr/bin/env bash
# Regenerates docs/main-window.png from the end-to-end run of the main window.
# Called by the build target docs-screenshot, with the build folder as $1.
set -eu
. "$(dirname "$0")/common.sh"
VANTOREL_BUILD=$1
use_russian_locale
wine_session
export VANTOREL_SOURCE=$VANTOREL_ROOT VANTOREL_RUN_DIR=$VANTOREL_BUILD/run \
  VANTOREL_TEST_BIN=$VANTOREL_BUILD/bin VANTOREL_ARTIFACTS=$VANTOREL_BUILD/artifacts
(cd "$VANTOREL_RUN_DIR" && timeout 120 bash "$VANTOREL_ROOT/tests/e2e/shell_e2e.sh")
/usr/bin/convert "$VANTOREL_ARTIFACTS/shell_e2e/main-window.png" -crop 400x400+0+0 +repage \
  "$VANTOREL_ROOT/docs/main-window.png"
say "wrote docs/main-window.png"
