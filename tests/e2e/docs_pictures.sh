#!/usr/bin/env bash
# The README's pictures: each one it shows is in docs/ as a small indexed PNG, and the
# docs-screenshot target renews exactly those from this run's end-to-end screenshots.
set -euo pipefail
: "${VANTOREL_SOURCE:?}" "${VANTOREL_ARTIFACTS:?}"
# what a repository keeps without growing fat: a few kilobytes a picture today
LIMIT=65536
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# PNG colour type 3: a palette
small_indexed() {
  [ "$(od -An -j25 -N1 -tu1 "$1" | tr -d ' ')" = 3 ] || fail "$1 is not an indexed PNG"
  [ "$(stat -c %s "$1")" -le "$LIMIT" ] || fail "$1 has $(stat -c %s "$1") bytes"
}

# pictures as a page links them, relative to its own folder: "docs/x.png" in the README, "x.png"
# or "light-theme/x.png" in docs/theme.md
pictures() { grep -o '](\([^):]*\)\.png)' "$1" | sed 's|^](||; s|)$||' | sort -u; }

shown=$(pictures "$VANTOREL_SOURCE/README.md")
[ -n "$shown" ] || fail "the README shows no picture"
for page in "$VANTOREL_SOURCE/README.md" "$VANTOREL_SOURCE"/docs/*.md; do
  dir=$(dirname "$page")
  for p in $(pictures "$page"); do
    [ -f "$dir/$p" ] || fail "${page#"$VANTOREL_SOURCE"/} shows $p, which is missing"
    small_indexed "$dir/$p"
  done
done
# the pictures in docs/ itself are today's; a folder below keeps an earlier look for comparison
shown=$(sed -n 's|^docs/\([^/]*\)$|\1|p' <<<"$shown")

bash "$VANTOREL_SOURCE/scripts/docs-screenshot.sh" --from "$VANTOREL_ARTIFACTS" "$TMP/docs"
made=$(cd "$TMP/docs" && ls ./*.png | sed 's|^\./||' | sort)
[ "$made" = "$shown" ] || fail "the target renews
$made
while the README shows
$shown"
for p in $made; do
  small_indexed "$TMP/docs/$p"
done
echo "docs pictures passed"
