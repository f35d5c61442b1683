#!/usr/bin/env bash
# Builds what is stale and runs every test under Wine in a private Xvfb, in a copy of the ready
# prefix of its own: a program the user started in the ready prefix is not touched.
set -eu
. "$(dirname "$0")/common.sh"

prepare
# the browser test runs run.sh's web view in Chromium (and traces what it starts); the ZIP test
# unpacks the release ZIP
ensure_packages "$VANTOREL_WEB_PACKAGES $VANTOREL_TEST_PACKAGES"
ensure_locale "ru_RU.UTF-8 $VANTOREL_TEST_LOCALES"
build_in_use || cmake --build "$VANTOREL_BUILD" --target package
build_hold
wine_session test

jobs=${VANTOREL_TEST_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
ctest --test-dir "$VANTOREL_BUILD" --output-on-failure -j "$jobs" --timeout 300 "$@"
