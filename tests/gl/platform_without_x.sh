#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Desktop GL on a machine without X: in a private mount namespace, /dev/null
# is bound over libGL.so.1, libGLX.so.0 and libX11.so.6, so that none of them
# can be loaded, and the EGL programs run there. Needs unshare and the right
# to mount (root); skips with the reason otherwise (exit 77).
#   tests/gl/platform_without_x.sh <build folder>
set -euo pipefail
build=$(cd "${1:?usage: platform_without_x.sh <build folder>}" && pwd)
if ! unshare --mount --propagation private true 2>/dev/null; then
  echo "platform_without_x: skipped: no private mount namespace here (unshare --mount needs root)"
  exit 77
fi
if [ "${QVGL_WITHOUT_X_INSIDE:-}" != 1 ]; then
  exec unshare --mount --propagation private env QVGL_WITHOUT_X_INSIDE=1 "$0" "$build"
fi

hidden=()
for name in libGL.so.1 libGLX.so.0 libX11.so.6; do
  for dir in /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib64 /usr/lib; do
    [ -e "$dir/$name" ] || continue
    target=$(readlink -f "$dir/$name")
    [[ " ${hidden[*]} " == *" $target "* ]] && continue  # /lib may be /usr/lib
    mount --bind /dev/null "$target"
    hidden+=("$target")
  done
done
echo "platform_without_x: hidden: ${hidden[*]}"

failed=0
# run <label> [--refused <text>] <command...>: must pass, or with --refused
# fail with a line that names the cause.
run() {
  local label=$1 output status=0 refusal=""
  shift
  if [ "$1" = --refused ]; then refusal=$2; shift 2; fi
  output=$("$@" 2>&1) || status=$?
  if [ -n "$refusal" ]; then
    if [ "$status" -ne 0 ] && grep -q "$refusal" <<<"$output"; then
      echo "platform_without_x: passed: $label: $(grep -m1 "$refusal" <<<"$output")"
    else
      echo "platform_without_x: FAILED: $label (status $status, no line with \"$refusal\")"
      echo "$output" | tail -20
      failed=1
    fi
    return
  fi
  if [ "$status" -ne 0 ]; then
    echo "platform_without_x: FAILED: $label (status $status)"
    echo "$output" | tail -20
    failed=1
  else
    echo "platform_without_x: passed: $label"
  fi
}

# The EGL tests: every real-GL entry but the GLX ones (labelled glx, run
# under Xvfb) and this one.
selection=(-L gl -LE glx -E '^platform_without_x$')
# Every program they run, the libraries and the tools, needs no X library:
# none of them names one (a hidden one would not load anyway, but this says
# which program still asks for which).
programs=("$build/libqvGL.so.1" "$build/libqvGL-headless.so.1" "$build/tools/qvglinfo")
[ -x "$build/examples/qvgl_demo" ] && programs+=("$build/examples/qvgl_demo")
while IFS= read -r file; do programs+=("$file"); done < <(
  ctest --test-dir "$build" --show-only=json-v1 "${selection[@]}" | python3 -c '
import json, os, sys
build = sys.argv[1]
seen = set()
for test in json.load(sys.stdin)["tests"]:
    for argument in test.get("command", []):
        if argument.startswith(build + "/") and os.path.isfile(argument) and argument not in seen:
            with open(argument, "rb") as f:
                if f.read(4) == b"\x7fELF":
                    seen.add(argument)
                    print(argument)
' "$build")
needing=0
for file in "${programs[@]}"; do
  names=$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(lib\(X11\|GLX\|GL\)\.so[.0-9]*\)\]/\1/p' | tr '\n' ' ')
  if [ -n "$names" ]; then
    echo "platform_without_x: FAILED: ${file#"$build/"} needs $names"
    needing=1
  fi
done
[ "$needing" -eq 0 ] && echo "platform_without_x: passed: ${#programs[@]} programs and libraries need no X library"
[ "$needing" -eq 0 ] || failed=1

# libqvGL alone: the shared library loads, and draws with a libEGL that the
# program loads itself.
# A sanitizer's runtime cannot come first in the interpreter; there the demo
# and the tests that link libqvGL.so.1 show that it loads.
if ldd "$build/libqvGL.so.1" | grep -Eq 'lib(a|t)san\.so'; then
  echo "platform_without_x: libqvGL.so.1 loads: not tried from python3 in a sanitizer build"
else
  run "libqvGL.so.1 loads" python3 -c 'import ctypes, sys; ctypes.CDLL(sys.argv[1])' "$build/libqvGL.so.1"
fi
run "libqvGL with EGL" "$build/tests/gl/platformPrivateEGLGLTest"
run "qvglinfo" "$build/tools/qvglinfo"
run "qvglinfo --glx says GLX is absent" --refused "no GL context: GLX is absent: " "$build/tools/qvglinfo" --glx
if [ -x "$build/examples/qvgl_demo" ]; then
  scratch=$(mktemp -d)
  run "the demo" bash -c 'cd "$1" && "$0/examples/qvgl_demo"' "$build" "$scratch"
  rm -rf "$scratch"
fi
# The tests that make a GLX context expect the refusal for the absent GLX.
# The apitrace test's programs are checked above, but it does not run here:
# Debian's eglretrace, which replays the trace, links libX11 itself.
run "the EGL tests" env QVGL_TEST_WITHOUT_X=1 \
  ctest --test-dir "$build" -L gl -LE glx -E '^(platform_without_x|platformApitraceTest)$' \
        -j "$(nproc)" --output-on-failure
exit "$failed"
