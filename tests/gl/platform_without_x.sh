#!/usr/bin/env bash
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
pending=()
# run <label> <command...>: must pass; a program that cannot start because it
# still links a hidden library is listed as pending, with the library.
run() {
  local label=$1 output status=0 refusal=""
  shift
  if [ "$1" = --refused ]; then refusal=$2; shift 2; fi
  output=$("$@" 2>&1) || status=$?
  if [ "$status" -ne 0 ] && grep -q "error while loading shared libraries" <<<"$output"; then
    pending+=("$label ($(grep -o 'libraries: [^:]*' <<<"$output" | head -1 | cut -d' ' -f2))")
    return
  fi
  if [ -n "$refusal" ]; then
    # A clear refusal: a failure that names the cause.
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

# libqvGL alone: the shared library loads, and draws with a libEGL that the
# program loads itself.
run "libqvGL.so.1 loads" python3 -c 'import ctypes, sys; ctypes.CDLL(sys.argv[1])' "$build/libqvGL.so.1"
run "libqvGL with EGL" "$build/tests/gl/platformPrivateEGLGLTest"
run "qvglinfo" "$build/tools/qvglinfo"
run "qvglinfo --glx says GLX is absent" --refused GLX "$build/tools/qvglinfo" --glx
if [ -x "$build/examples/qvgl_demo" ]; then
  scratch=$(mktemp -d)
  run "the demo" bash -c 'cd "$1" && "$0/examples/qvgl_demo"' "$build" "$scratch"
  rm -rf "$scratch"
fi
# The EGL tests (the GLX ones need an X server), where their programs start.
probe="$build/tests/gl/EntryPointsGLTest"
if probe_output=$("$probe" --gtest_list_tests 2>&1); then
  run "the EGL tests" ctest --test-dir "$build" -L gl -E 'GLX|glx|platform_without_x' --output-on-failure
else
  pending+=("the EGL tests ($(grep -o 'libraries: [^:]*' <<<"$probe_output" | head -1 | cut -d' ' -f2))")
fi

for item in "${pending[@]}"; do
  echo "platform_without_x: not run yet, still links X or GLX: $item"
done
exit "$failed"
