#!/usr/bin/env bash
# The release ZIP as a user meets it: what it holds, unpacked into a folder whose path has a
# space and Cyrillic letters, started in a fresh Wine prefix on a display of its own; "Старт" in
# "Лаба 5" fills the basket through the library loaded from that folder; Alt+X ends it with 0.
set -euo pipefail
: "${VANTOREL_SOURCE:?}" "${VANTOREL_RUN_DIR:?}" "${VANTOREL_PACKAGE:?}"
. "$VANTOREL_SOURCE/scripts/common.sh"
use_russian_locale
VANTOREL_BUILD=$(dirname "$VANTOREL_RUN_DIR")
WORK=$VANTOREL_BUILD/package-e2e
FOLDER="$WORK/Мои программы"
NAME=$(basename "$VANTOREL_PACKAGE" .zip)

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$VANTOREL_PACKAGE" ] || fail "no $VANTOREL_PACKAGE: cmake --build build --target package"
# made from today's sources: the ZIP is no older than the run folder's program
[ ! "$VANTOREL_RUN_DIR/Vantorel.exe" -nt "$VANTOREL_PACKAGE" ] || fail "$VANTOREL_PACKAGE is older than the build"

listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/"))))' "$VANTOREL_PACKAGE")
want=$(printf "$NAME/%s\n" Quorrel.dll README.txt Vantorel.exe file/1.avi file/2.avi file/3.avi file/4.avi file/5.avi file/6.avi)
[ "$listing" = "$want" ] || fail "the ZIP holds:
$listing"

rm -rf "$WORK"
mkdir -p "$FOLDER"
python3 -m zipfile -e "$VANTOREL_PACKAGE" "$FOLDER"
APP="$FOLDER/$NAME"

for f in Vantorel.exe Quorrel.dll; do
  # stripped: no debugging sections, no symbol table (read whole: grep -q in a pipe under
  # pipefail could make the tool's SIGPIPE hide a match)
  sections=$(LC_ALL=C i686-w64-mingw32-objdump -h "$APP/$f")
  if grep -q ' \.debug' <<<"$sections"; then fail "$f has debugging sections"; fi
  symbols=$(LC_ALL=C i686-w64-mingw32-nm "$APP/$f" 2>&1 || true)
  grep -q 'no symbols' <<<"$symbols" || fail "$f has a symbol table"
done
# as the build's own: the GUI subsystem, the system's C runtime, Russian resources
python3 "$VANTOREL_SOURCE/tests/e2e/pe_images.py" --no-debug "$APP/Vantorel.exe" "$APP/Quorrel.dll" || fail "the ZIP's images"
readme=$(tr -d '\r' <"$APP/README.txt")
for word in Vantorel.exe Quorrel.dll 'file\1.avi' 'Запуск в Windows' 'Запуск в Linux' 'To start it on Windows' \
  'To start it on Linux' 'LANG=ru_RU.UTF-8 wine Vantorel.exe'; do
  grep -qF "$word" <<<"$readme" || fail "README.txt does not mention $word"
done

# a fresh prefix and display, stopped and removed at the end
export WINEPREFIX=$WORK/prefix
end() { stop_wineserver; stop_display; rm -rf "$WINEPREFIX"; }
trap end EXIT
start_display
started=$SECONDS
ensure_prefix
echo "fresh prefix made in $((SECONDS - started)) s"
start_wineserver
start_desktop

export VANTOREL_RUN_DIR=$APP
# the loader names each library it loads, with the folder it came from
export WINEDEBUG=+loaddll
. "$VANTOREL_SOURCE/tests/e2e/lib.sh"
trap 'e2e_cleanup; end' EXIT

e2e_start
e2e_shot main-window >/dev/null
e2e_lab5_open
read -r DLG dl dt dr db <<<"$E2E_DIALOG"
e2e_click_window "$(e2e_child "$DLG" "$IDC_BASKET_START")"
started() { [ "$(e2e_number "$DLG" "$IDC_BASKET_NUM0")" -ge 1 ]; }
e2e_within 20000 started || e2e_fail "no ball after Старт: the library did not load"
e2e_shot running >/dev/null
# the path as Wine's trace writes it: backslashes doubled, letters beyond ASCII as \XXXX
from_folder=$(python3 -c 'import sys; p = "Z:" + sys.argv[1].replace("/", "\\\\") + "\\\\Quorrel.dll"
print("".join(c if ord(c) < 128 else "\\%04x" % ord(c) for c in p))' "$APP")
grep -qF "Loaded L\"$from_folder\" at " "$E2E_SHOTS/stdout.log" ||
  e2e_fail "Quorrel.dll not loaded from $APP: $(grep -i 'quorrel' "$E2E_SHOTS/stdout.log" | head -n 1)"
e2e_click_window "$(e2e_child "$DLG" "$IDC_BASKET_STOP")"
# the close box, at the right end of the dialog's caption
e2e_click $((dr - 12)) $((dt + 12))
e2e_wait_gone "$DLG" 20000 || e2e_fail "the close box did not close the dialog"
e2e_alt_x
echo "package e2e passed"
