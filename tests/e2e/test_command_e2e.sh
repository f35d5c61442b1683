#!/usr/bin/env bash
# The test command keeps to a prefix of its own: a program that a user started by hand in the
# ready prefix (as two copies sharing the semaphore must be) is still running, and answering,
# after `bash scripts/test.sh` against that prefix has ended, no test ran beside it there, and
# the command leaves no copy of the prefix behind. The "ready" prefix is a scratch copy of the
# suite's, on a display of its own: no program of a real user is within reach of this test.
set -euo pipefail
: "${VANTOREL_SOURCE:?}" "${VANTOREL_RUN_DIR:?}"
. "$VANTOREL_SOURCE/scripts/common.sh"
use_russian_locale
export VANTOREL_BUILD=$(dirname "$VANTOREL_RUN_DIR")
WORK=$(mktemp -d "$VANTOREL_BUILD/test-command.XXXXXX")
READY=$WORK/ready

cp -a "$WINEPREFIX" "$READY"
export WINEPREFIX=$READY
end() { stop_wineserver; stop_display; rm -rf "$WORK"; }
trap end EXIT
start_display 1024x768x24
start_wineserver
start_desktop

. "$VANTOREL_SOURCE/tests/e2e/lib.sh"
trap 'e2e_cleanup; end' EXIT

answers() {
  printf 'null %s 5000\nquit\n' "$MAIN" | wine "$VANTOREL_TEST_BIN/vprobe.exe" serve 2>/dev/null | tr -d '\r' | e2e_has '^ok '
}

# as the README has it: wine Vantorel.exe from the run folder, in the ready prefix
e2e_start
answers || e2e_fail "the program started by hand does not answer"
shell_pid=$E2E_PID

# What the suite's build folder holds now: the command run from a test builds nothing into
# it, not even the ZIP, which the command's own first step writes afresh.
built() {
  stat -c '%n %s %Y' "$VANTOREL_BUILD/.ninja_log" "$VANTOREL_BUILD"/Vantorel-*-win32.zip
}
before=$(built)

# At most three minutes of its own. As a user starts it, from no session; with a test that
# runs under Wine, which must run in the command's copy, not in the ready prefix beside the
# user's program, and one that reads only what the build made, not the sources, which may be
# being edited while the suite runs.
set +e
env -u DISPLAY -u XAUTHORITY -u VANTOREL_SESSION_PREFIX VANTOREL_WINEPREFIX="$READY" \
  VANTOREL_VERDICT_PREFIXES="$WORK/prefixes" timeout -k 5 180 \
  bash "$VANTOREL_SOURCE/scripts/test.sh" -R '^(pe_images|BasketCalc_test)$' </dev/null >"$E2E_SHOTS/test.log" 2>&1
rc=$?
set -e
[ "$rc" = 0 ] || e2e_fail "test.sh ended with $rc: $(tail -n 5 "$E2E_SHOTS/test.log")"
e2e_has '100% tests passed, 0 tests failed out of 2' <"$E2E_SHOTS/test.log" ||
  e2e_fail "test.sh did not run both tests: $(tail -n 5 "$E2E_SHOTS/test.log")"
[ "$(built)" = "$before" ] || e2e_fail "test.sh run from the suite wrote into its build folder: $(built)"
[ "$(cat "$WORK/prefixes" 2>/dev/null)" != "" ] || e2e_fail "the test under Wine said nothing of its prefix"
while read -r prefix; do
  case $prefix in "$READY".test.*/prefix) ;; *) e2e_fail "a test ran in $prefix, not in the command's copy" ;; esac
done <"$WORK/prefixes"

kill -0 "$shell_pid" 2>/dev/null || e2e_fail "test.sh ended the program started by hand in its prefix"
answers || e2e_fail "the program started by hand no longer answers after test.sh"
left=$(compgen -G "$READY.test.*" || true)
[ -z "$left" ] || e2e_fail "test.sh left its copy behind: $left"

# and the program still ends as a user ends it
e2e_alt_x
echo "test command e2e passed"
