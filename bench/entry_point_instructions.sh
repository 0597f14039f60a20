#!/usr/bin/env bash
# Instructions per call of an entry point against calling the GL library
# directly (glClear, through the program's PLT) and through a pointer
# (glBlendColor, the GLEW/glad way), counted by callgrind over a million calls
# with no context current (every target is the GL library's no-op dispatch).
#   bench/entry_point_instructions.sh [build folder]
set -euo pipefail
build=${1:-"$(cd "$(dirname "$0")/.." && pwd)/build"}
program="$build/bench/EntryPointCallLoop"
command -v valgrind >/dev/null || { echo "valgrind is missing: apt-get install valgrind" >&2; exit 1; }
[ -x "$program" ] || { echo "$program is missing: build the benchmarks first" >&2; exit 1; }
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$1" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
base=$(count none)
for kind in glClear qv_glClear pointer_glBlendColor qv_glBlendColor; do
  total=$(count "$kind")
  awk -v k="$kind" -v t="$total" -v b="$base" 'BEGIN { printf "%-22s %6.2f instructions per call\n", k, (t - b) / 1000000 }'
done
