#!/usr/bin/env bash
# Runs DpiFit_test.exe (the argument) at 96, 120 and 144 DPI, each in a copy of the suite's
# prefix with LogPixels set, with an X display, a wineserver and a Wine desktop of its own, and
# prints one table of the windows by DPI. The verdict is that of the three runs, each judged by
# gtest-verdict from its own process; nothing it starts outlives it.
# Not on the suite's display: a Wine desktop there takes the X focus, and leaves it nowhere when
# it closes; the suite's tests running then and after hung in menus and sheets or ended at once
# with nothing said (three runs in three after the end-to-end tests, none without this test).
set -uo pipefail
EXE=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/common.sh"
# the prefix the suite runs in is the base of the copies
: "${WINEPREFIX:?}"
use_russian_locale
DPIS=(96 120 144)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-dpi.XXXXXX")
# the three runs share the time this script has, with room for the copies and desktops
export VANTOREL_WINE_TIMEOUT=$((${VANTOREL_WINE_TIMEOUT:-170} - 40))

trap 'side_sessions_end "$WORK" "${DPIS[@]}"' EXIT
trap 'exit 124' TERM INT

# at DPI: the copy and its display; its LogPixels, then, since Wine reads the value at process
# start and setting it started processes of its own, a fresh server, the desktop and the test.
# Its output and verdict go to out-DPI.log.
at() {
  local dpi=$1 key
  side_session "$WORK" "$dpi" || return 1
  start_wineserver
  for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1 || return 1
  done
  stop_wineserver
  start_wineserver
  side_desktop "$WORK" "$dpi" || return 1
  VANTOREL_DPI=$dpi bash "$HERE/../../scripts/gtest-verdict" "$EXE"
}

# only this run's pictures
rm -rf ../artifacts/dpi
side_runs "$WORK" at "${DPIS[@]}"

side_outputs "$WORK" '%s DPI' "${DPIS[@]}"

# the table: a row a window, in the order the first run met them
python3 - "$WORK" "${DPIS[@]}" <<'EOF'
import sys
work, dpis = sys.argv[1], sys.argv[2:]
rows, cells = [], {}
for dpi in dpis:
    with open(f"{work}/out-{dpi}.log", encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.startswith("[fit] ") and "\t" in line:
                name, verdict = line[6:].split("\t", 1)
                if name not in rows:
                    rows.append(name)
                cells[(name, dpi)] = verdict
width = max([len(r) for r in rows] + [6])
print("\n" + "window".ljust(width) + "".join(f"  {d + ' DPI':>12}" for d in dpis))
for r in rows:
    print(r.ljust(width) + "".join(f"  {cells.get((r, d), 'not run'):>12}" for d in dpis))
EOF

side_verdict "$WORK" 'at %s DPI' ../artifacts/dpi
