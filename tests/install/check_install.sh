#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the built libraries into a scratch prefix, then builds consumers of
# libqvGL and of libqvGL-headless with find_package(qvGL CONFIG) and with
# pkg-config, and runs them: main.cpp without a context, headless.cpp a smoke
# test of every public class on a headless context. Only the exported surface
# is reachable from them, so a missing export fails their link.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
libdir=$(find "$scratch/prefix" -name 'libqvGL.so.1' -printf '%h\n' | head -n 1)

cmake -S "$source_dir/consumer" -B "$scratch/cmake-consumer" -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/cmake-consumer" >/dev/null
LD_LIBRARY_PATH="$libdir" "$scratch/cmake-consumer/consumer"
LD_LIBRARY_PATH="$libdir" "$scratch/cmake-consumer/headless_consumer"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
c++ -std=c++17 -Wall -Wextra -Werror "$source_dir/consumer/main.cpp" -o "$scratch/pc-consumer" $(pkg-config --cflags --libs qvgl)
LD_LIBRARY_PATH="$libdir" "$scratch/pc-consumer"
c++ -std=c++17 -Wall -Wextra -Werror "$source_dir/consumer/headless.cpp" -o "$scratch/pc-headless-consumer" \
  $(pkg-config --cflags --libs qvgl qvgl-headless)
LD_LIBRARY_PATH="$libdir" "$scratch/pc-headless-consumer"

# The installed qvglinfo finds the installed libraries by itself, from a
# prefix the loader does not search.
env -u LD_LIBRARY_PATH "$scratch/prefix/bin/qvglinfo" >/dev/null
readelf -d "$scratch/prefix/bin/qvglinfo" | grep -q 'RUNPATH.*\$ORIGIN/\.\./' || { echo "FAIL: qvglinfo has no \$ORIGIN RUNPATH"; exit 1; }

# libqvGL itself never links EGL; only the headless library does.
if readelf -d "$libdir/libqvGL.so.1" | grep -q 'libEGL'; then echo "FAIL: libqvGL.so.1 links libEGL"; exit 1; fi
readelf -d "$libdir/libqvGL-headless.so.1" | grep -q 'SONAME.*libqvGL-headless.so.1'

# Internal headers stay out of the installed tree.
if [ -n "$(find "$scratch/prefix/include" -path '*/detail*')" ]; then echo "FAIL: a detail/ header is installed"; exit 1; fi
echo "1 passed, 0 failed"
