#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# apitrace traces a program that calls GL through the entry points exactly as
# it traces the same program calling GL directly: the same GL calls, in the
# same order, and the trace replays. Skips (exit 77) without apitrace.
#   tests/gl/platform_apitrace.sh <direct program> <entry-point program>
set -euo pipefail
direct=$1 entry=$2
command -v apitrace >/dev/null || { echo "platform_apitrace: skipped: apitrace is missing (apt-get install apitrace)"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for kind in direct entry; do
  program=${!kind}
  apitrace trace --api egl --output "$scratch/$kind.trace" "$program" > "$scratch/$kind.out" 2> "$scratch/$kind.log" ||
    { echo "platform_apitrace: tracing the $kind program failed"; cat "$scratch/$kind.log"; exit 1; }
  # The GL calls only: the window system's own (egl...) differ in what the
  # initialisation asks, and call numbers and stack addresses with them.
  apitrace dump --color=never "$scratch/$kind.trace" | sed -n 's/^[0-9]* \(gl[A-Z].*\)/\1/p' |
    sed 's/0x[0-9a-f]*/0x?/g' > "$scratch/$kind.calls"
done
if ! diff -u "$scratch/direct.calls" "$scratch/entry.calls"; then
  echo "platform_apitrace: the traces differ"
  exit 1
fi
if [ ! -s "$scratch/entry.calls" ] || ! grep -q '^glActiveTexture(' "$scratch/entry.calls" || ! grep -q '^glBlendColor(' "$scratch/entry.calls"; then
  echo "platform_apitrace: the slot calls are missing from the trace:"; cat "$scratch/entry.calls"; exit 1
fi
cmp -s "$scratch/direct.out" "$scratch/entry.out" || { echo "platform_apitrace: the pictures differ"; exit 1; }
# Replayed without a window system: waffle's surfaceless EGL.
WAFFLE_PLATFORM=surfaceless_egl apitrace replay --headless "$scratch/entry.trace" > "$scratch/replay.log" 2>&1 ||
  { echo "platform_apitrace: the trace does not replay"; cat "$scratch/replay.log"; exit 1; }
echo "platform_apitrace: $(wc -l < "$scratch/entry.calls") GL calls, the same in both traces; read back $(cat "$scratch/entry.out"); replayed"
