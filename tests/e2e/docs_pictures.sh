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

all=$(grep -o '](docs/[^)]*\.png)' "$VANTOREL_SOURCE/README.md" | sed 's|^](docs/||; s|)$||' | sort -u)
[ -n "$all" ] || fail "the README shows no picture"
for p in $all; do
  [ -f "$VANTOREL_SOURCE/docs/$p" ] || fail "the README shows docs/$p, which is missing"
  small_indexed "$VANTOREL_SOURCE/docs/$p"
done
# the pictures in docs/ itself are today's; a folder below keeps an earlier look for comparison
shown=$(grep -v / <<<"$all")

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
