#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows install: installs the cross-built DLLs into a scratch prefix,
# cross-builds the consumers with find_package(qvGL CONFIG) against it, and
# runs them under Wine (the emulator given): main.cpp without a context,
# headless.cpp a smoke test of every public class, with classes derived from
# the library's, on a headless WGL context.
#   check_install_windows.sh <build folder> <toolchain file> <objdump> <wine>
set -euo pipefail
build=$1 toolchain=$2 objdump=$3 wine=$4
source_dir=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/qvGL.dll bin/qvGL-headless.dll bin/qvglinfo.exe lib/libqvGL.dll.a lib/libqvGL-headless.dll.a \
            lib/cmake/qvGL/qvGLConfig.cmake include/qvGL/gl/entry_points.h include/qvGL/headless/HeadlessContext.h; do
  [ -f "$prefix/$file" ] || { echo "FAIL: $file is not installed"; exit 1; }
done
if [ -n "$(find "$prefix/include" -path '*/detail*')" ]; then echo "FAIL: a detail/ header is installed"; exit 1; fi
# The compiler's runtime is inside the DLLs: they need only system DLLs.
for dll in qvGL.dll qvGL-headless.dll; do
  foreign=$("$objdump" -p "$prefix/bin/$dll" | sed -n 's/^\s*DLL Name: //p' |
            grep -viE '^(kernel32|user32|gdi32|msvcrt|opengl32|advapi32)\.dll$' || true)
  [ -z "$foreign" ] || { echo "FAIL: $dll needs $foreign"; exit 1; }
done

cmake -S "$source_dir/consumer" -B "$scratch/consumer" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
# Windows finds a program's DLLs beside it.
cp "$prefix"/bin/*.dll "$scratch/consumer/"
"$wine" "$scratch/consumer/consumer.exe"
"$wine" "$scratch/consumer/headless_consumer.exe" 2>/dev/null
# qvglinfo.exe runs where it is installed, beside the DLL it loads.
report=$("$wine" "$prefix/bin/qvglinfo.exe")
case $report in "context:     WGL hidden window"*) ;; *) echo "FAIL: installed qvglinfo.exe: $report"; exit 1 ;; esac
echo "1 passed, 0 failed"
