#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions (callgrind's Ir, which unlike time does not depend on the
# machine's load) per entry-point call, per initialisation and per start-up.
#
# Per call, over a million calls with no context current (every target is the
# GL library's no-op dispatch): the GL library directly (through the program's
# PLT) and through a pointer (the GLEW/glad way), against libqvGL's direct,
# slot and narrow-argument entry points. With PeersBench built (the peers'
# packages present) also GLEW's and libepoxy's pointers, and one
# initialisation each on a headless llvmpipe context: qvGL::initializeExtensions()
# (the process's first, and a later one) against glewInit, gladLoadGL and
# libepoxy's first use of 50 functions. Always also qvGL's first and later
# initialisation in a desktop GL program and in an EGL program without
# libGL.so.1 or X in the process.
# Start-up: StartupBench's smallest GL program from exec to exit, without a
# loader, linked to libqvGL and linked to GLEW.
#   bench/entry_point_instructions.sh [build folder]
set -euo pipefail
build=${1:-"$(cd "$(dirname "$0")/.." && pwd)/build"}
program="$build/bench/EntryPointCallLoop"
peers="$build/bench/PeersBench"
command -v valgrind >/dev/null || { echo "valgrind is missing: apt-get install valgrind" >&2; exit 1; }
[ -x "$program" ] || { echo "$program is missing: build the benchmarks first" >&2; exit 1; }
collected() { sed -n 's/.*Collected : \([0-9]*\).*/\1/p'; }
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$1" 2>&1 | collected
}
# Only what runs inside PeersBench's qvgl_measured().
count_peer() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect=qvgl_measured \
    "$peers" --instructions "$1" 2>&1 | collected
}

egl_rows() {
  local variant initialiser when total
  for variant in GL EGL; do
    initialiser="$build/bench/InitializeExtensions$variant"
    [ -x "$initialiser" ] || continue
    if [ $variant = GL ]; then
      echo "Initialisation in a desktop GL program (libqvGL, libGL.so.1 and libEGL.so.1; instructions, on llvmpipe):"
    else
      echo "Initialisation in an EGL program without libGL.so.1 (instructions, on llvmpipe):"
    fi
    for when in first later; do
      total=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect=qvgl_measured "$initialiser" "$when" 2>&1 | collected)
      awk -v k="qvGL::initializeExtensions(), $when" -v t="$total" 'BEGIN { printf "  %-44s %10d\n", k, t }'
    done
  done
}

echo "Per call (instructions, the loop's own included):"
base=$(count none)
for kind in glClear pointer_glBlendColor glColor4ub qv_glClear qv_glBlendColor qv_glColor4ub; do
  total=$(count "$kind")
  awk -v k="$kind" -v t="$total" -v b="$base" 'BEGIN { printf "  %-26s %6.2f\n", k, (t - b) / 1000000 }'
done
if [ ! -x "$peers" ]; then
  echo "(PeersBench is not built: scripts/setup --benchmarks, then rebuild, for the peers' figures)"
  egl_rows
  exit 0
fi
for kind in call_glew_glBlendColor call_epoxy_glBlendColor; do
  awk -v k="${kind#call_}" -v t="$(count_peer "$kind")" 'BEGIN { printf "  %-26s %6.2f\n", k, t / 1000000 }'
done

echo "Initialisation (instructions, on llvmpipe; but for a first, after one unmeasured run):"
qvgl=$(count_peer init_qvgl)
row() { awk -v k="$1" -v t="$2" -v q="$qvgl" 'BEGIN { printf "  %-44s %10d %7.2fx\n", k, t, t / q }'; }
row "qvGL::initializeExtensions(), first in process" "$(count_peer init_qvgl_cold)"
row "qvGL::initializeExtensions() (1491 names)" "$qvgl"
row "glewInit, glewExperimental off" "$(count_peer init_glew)"
row "glewInit, glewExperimental on" "$(count_peer init_glew_experimental)"
row "gladLoadGL (GL 4.6 compatibility, all ext.)" "$(count_peer init_glad)"
resolved=$(count_peer epoxy_resolved)
row "libepoxy, first use of 50 functions" "$(( $(count_peer epoxy_first_use) - resolved ))"
row "libepoxy, the same, first in the process" "$(( $(count_peer epoxy_first_use_cold) - resolved ))"
egl_rows

# From exec to exit, the dynamic loader's relocations and symbol lookups included.
startup="$build/bench/StartupProgram"
if [ -x "${startup}_qvgl" ] && [ -x "${startup}_glew" ]; then
  echo "Start-up (instructions from exec to exit of StartupBench's programs, and what each loader adds):"
  count_whole() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 | collected; }
  none=$(count_whole "${startup}_none")
  qvgl=$(( $(count_whole "${startup}_qvgl") - none ))
  glew=$(( $(count_whole "${startup}_glew") - none ))
  awk -v n="$none" 'BEGIN { printf "  %-30s %10d\n", "GL program, no loader", n }'
  awk -v q="$qvgl" -v g="$glew" 'BEGIN { printf "  %-30s %+10d %7.2fx of GLEW'"'"'s\n", "linked to libqvGL", q, q / g }'
  awk -v g="$glew" 'BEGIN { printf "  %-30s %+10d\n", "linked to GLEW", g }'
fi
