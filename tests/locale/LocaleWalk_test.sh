#!/usr/bin/env bash
# Runs LocaleWalk_test.exe (the argument) under Russian, English, German and Japanese, all at
# once, each in a copy of the suite's prefix with an X display, a wineserver and a Wine desktop
# of its own, all started in that language: the Russian run leaves what it read in a folder
# that the other runs hold their own walks against. The verdict is that of the four runs, each
# judged by gtest-verdict from its own process; nothing it starts outlives it.
# A prefix of its own for each: every process started under another LANG writes that locale
# into the registry of its wineserver (HKCU\Control Panel\International: Locale, LocaleName,
# sLanguage), where every other process of that server reads it, the suite's among them. A
# display of its own: the main window's pixels are compared, and a Wine desktop on the suite's
# display takes the X focus (DpiFit_test.sh).
set -uo pipefail
EXE=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/common.sh"
# the prefix the suite runs in is the base of the copies
: "${WINEPREFIX:?}"
use_russian_locale
LOCALES=(ru_RU.UTF-8 en_US.UTF-8 de_DE.UTF-8 ja_JP.UTF-8)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-locale.XXXXXX")
REF=$WORK/reference
mkdir -p "$REF"
SHOTS=$(cd .. && pwd)/artifacts/locale
# the four runs share the time this script has, with room for the copies and desktops
export VANTOREL_WINE_TIMEOUT=$((${VANTOREL_WINE_TIMEOUT:-230} - 40))

# a Windows path of the Z: drive, which is the Unix root
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

trap 'side_sessions_end "$WORK" "${LOCALES[@]}"' EXIT
trap 'exit 124' TERM INT

# under LOCALE: the copy, its display, then its server, desktop and test in that language.
# Its output and verdict go to out-LOCALE.log.
at() {
  local loc=$1 role=compare rc
  [ "$loc" = "${LOCALES[0]}" ] && role=reference
  side_session "$WORK" "$loc" || return 1
  export LANG=$loc LC_ALL=$loc
  start_wineserver
  side_desktop "$WORK" "$loc" || return 1
  VANTOREL_TEST_LANG=$loc VANTOREL_LOCALE_NAME=${loc%%.*} VANTOREL_LOCALE_ROLE=$role \
    VANTOREL_LOCALE_REFERENCE=$(windows_path "$REF") VANTOREL_LOCALE_SHOTS=$(windows_path "$SHOTS") \
    bash "$HERE/../../scripts/gtest-verdict" "$EXE"
  rc=$?
  # the others stop waiting for a record it did not leave
  [ "$role" = reference ] && touch "$REF/reference.ended"
  return "$rc"
}

# only this run's pictures
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
side_runs "$WORK" at "${LOCALES[@]}"
# a Russian run that never started leaves no mark of its end: the others have ended by now
touch "$REF/reference.ended"

side_outputs "$WORK" '%s' "${LOCALES[@]}"

# What the platform wrote itself, in each language: shown, not judged.
echo
echo "the platform's own texts (not judged):"
for loc in "${LOCALES[@]}"; do
  printf '  %-12s %s\n' "$loc" "$(tr -d '\r' <"$WORK/out-$loc.log" | sed -n 's/^\[platform\] [^\t]*\t[^\t]*\t//p' |
    awk '!seen[$0]++' | paste -sd '|' | sed 's/|/ | /g')"
done

side_verdict "$WORK" 'under %s' "$SHOTS"
