#!/usr/bin/env bash
# Renews the README's pictures, docs/*.png, from the end-to-end runs of the main window and of
# each laboratory. Called by the build target docs-screenshot, with the build folder as $1.
#   docs-screenshot.sh BUILD                  runs those end-to-end scripts, then writes docs/
#   docs-screenshot.sh --from ARTIFACTS OUT   makes the pictures from a run's screenshots only
set -eu
. "$(dirname "$0")/common.sh"

# picture, end-to-end script, its screenshot
PICTURES="main-window shell_e2e main-window
menus menus_e2e master-open
wizard-background display_sheet_e2e page1-background
wizard-screensaver display_sheet_e2e page2-screensaver
wizard-settings display_sheet_e2e page3-settings
drawing drawing_e2e circle
basket basket_e2e running-late"

# The windows without the desktop around them, in at most 256 colours: an indexed PNG of a
# few kilobytes, where the classic look's flat colours lose nothing; no dates in it, so an
# unchanged screen gives the same file.
make_pictures() {
  local artifacts=$1 out=$2 picture script shot src desktop
  mkdir -p "$out"
  while read -r picture script shot; do
    src=$artifacts/$script/$shot.png
    [ -f "$src" ] || { say "no $src: run the end-to-end test $script first"; return 1; }
    # the bottom right corner is the desktop on every one of these screens
    desktop=$(/usr/bin/convert "$src" -format '%[pixel:p{w-1,h-1}]' info:)
    /usr/bin/convert "$src" -bordercolor "$desktop" -border 1 -trim +repage +dither -colors 256 -strip \
      "PNG8:$out/$picture.png"
  done <<<"$PICTURES"
}

if [ "${1:-}" = --from ]; then
  make_pictures "$2" "$3"
  exit 0
fi

VANTOREL_BUILD=$1
use_russian_locale
wine_session docs
export VANTOREL_SOURCE=$VANTOREL_ROOT VANTOREL_RUN_DIR=$VANTOREL_BUILD/run \
  VANTOREL_TEST_BIN=$VANTOREL_BUILD/bin VANTOREL_ARTIFACTS=$VANTOREL_BUILD/artifacts
for script in $(cut -d' ' -f2 <<<"$PICTURES" | sort -u); do
  say "running $script"
  (cd "$VANTOREL_RUN_DIR" && timeout 180 bash "$VANTOREL_ROOT/tests/e2e/$script.sh")
done
make_pictures "$VANTOREL_ARTIFACTS" "$VANTOREL_ROOT/docs"
say "wrote $(cut -d' ' -f1 <<<"$PICTURES" | sed 's|.*|docs/&.png|' | tr '\n' ' ')"
