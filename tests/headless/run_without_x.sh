#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# libqvGL-headless on a machine without X: it needs no X or GLX library to
# load, EGL contexts draw, and a GLX context says GLX is absent. The X and GL
# libraries are hidden in a private mount namespace where unshare works (as
# root), otherwise by unloadable stand-ins first on the library path.
# Usage: run_without_x.sh <libqvGL-headless.so.1> <no_x_probe>
set -euo pipefail
library=$1
probe=$2
fail() { echo "FAIL: $*"; exit 1; }
hidden=(libX11.so.6 libGLX.so.0 libGL.so.1)

for file in "$library" "$probe"; do
  if readelf -d "$file" | grep NEEDED | grep -Eq 'libX11|libGLX|libGL\.so'; then
    fail "$file needs $(readelf -d "$file" | grep NEEDED | grep -Eo 'lib(X11|GLX|GL)\.so[.0-9]*' | tr '\n' ' ')"
  fi
done

if unshare --mount true 2>/dev/null; then
  echo "hiding ${hidden[*]} in a private mount namespace"
  # shellcheck disable=SC2016
  unshare --mount bash -c '
    set -e
    for name in '"${hidden[*]}"'; do
      for path in $(ldconfig -p | awk -v n="$name" "\$1 == n {print \$NF}"); do
        mount --bind /dev/null "$(readlink -f "$path")"
      done
    done
    exec "$0"' "$probe"
else
  echo "unshare --mount is not permitted here: hiding ${hidden[*]} behind stand-ins on LD_LIBRARY_PATH"
  stand_ins=$(mktemp -d)
  trap 'rm -rf "$stand_ins"' EXIT
  for name in "${hidden[@]}"; do : >"$stand_ins/$name"; done
  LD_LIBRARY_PATH="$stand_ins${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$probe"
fi
