#!/usr/bin/env bash
# Fails when a C++ source of the project differs from .clang-format; prints the files to fix.
# With --fix it formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
[ "${1:-}" = "--fix" ] && fix=1
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
                                     'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'tools/*.cpp' 'tools/*.h' \
                     2>/dev/null || find src tests bench fuzz tools -name '*.cpp' -o -name '*.h')
if ((fix)); then
  clang-format -i "${files[@]}"
  exit 0
fi
# One formatter run over every file; its warnings name the files that differ.
if ! out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  echo "Not formatted (run scripts/check-format.sh --fix):"
  printf '%s\n' "$out" | grep -oE '^[^:]+\.(cpp|h):' | sort -u | sed 's/:$//; s/^/  /'
  exit 1
fi
echo "All ${#files[@]} sources formatted."
