#!/usr/bin/env bash
# Builds what is stale and runs the named benchmarks (all of them without arguments) under Wine.
# Benchmarks print figures; they are not tests and assert nothing.
set -eu
. "$(dirname "$0")/common.sh"

prepare
wine_session bench

cd "$VANTOREL_BUILD/bin"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in *_bench.exe; do [ -e "$f" ] && names+=("${f%.exe}"); done
fi
for n in "${names[@]}"; do
  say "benchmark $n"
  timeout -k 5 600 wine "$n.exe"
done
