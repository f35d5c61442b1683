#!/usr/bin/env bash
# Keeps the C++ sources to .clang-format: `bash scripts/format.sh` rewrites them, `--check`
# only reports what differs (the suite's format test). Installs clang-format when missing.
set -eu
. "$(dirname "$0")/common.sh"
ensure_packages clang-format
cd "$VANTOREL_ROOT"
mapfile -t files < <(git ls-files -- 'vantorel/*.cpp' 'vantorel/*.h' 'quorrel/*.cpp' 'quorrel/*.h' \
  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
if [ "${1:-}" = --check ]; then
  clang-format --dry-run --Werror "${files[@]}"
  echo "format: ${#files[@]} files as .clang-format has them"
else
  clang-format -i "${files[@]}"
fi
