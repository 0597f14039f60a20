#!/usr/bin/env bash
# Builds the Debian packages of a build tree with cpack, checks their names,
# dependencies and contents, unpacks them into a scratch root (dpkg -x) and
# builds and runs the find_package and pkg-config consumers against that root.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack"; }
version=$(dpkg-deb -f "$scratch"/out/libqvgl1_*.deb Version)
for package in libqvgl1 libqvgl-dev qvgl-tools; do
  debs=("$scratch"/out/${package}_*.deb)
  [ -f "${debs[0]}" ] || fail "no $package package"
  [ "$(dpkg-deb -f "${debs[0]}" Version)" = "$version" ] || fail "$package is not version $version"
done
deb() { echo "$scratch"/out/$1_*.deb; }
field() { dpkg-deb -f "$(deb "$1")" "$2"; }

# Each dependency, alternatives in order, as the field must hold it.
depends_on() {
  local package=$1 wanted=$2
  tr ',' '\n' <<<"$(field "$package" Depends)" | sed 's/^ *//' | grep -qxF "$wanted" ||
    fail "$package does not depend on '$wanted': $(field "$package" Depends)"
}
depends_on libqvgl1 "libglx-mesa0 | libglx-vendor"
depends_on libqvgl1 "libegl-mesa0 | libegl-vendor"
depends_on libqvgl1 "libgl1"
depends_on libqvgl1 "libegl1"
# libqvGL-headless loads X only for a GLX context, so the runtime needs no X library of its own.
if tr ',' '\n' <<<"$(field libqvgl1 Depends)" | grep -q 'libx11'; then
  fail "libqvgl1 depends on X: $(field libqvgl1 Depends)"
fi
[ "$(field libqvgl1 Recommends)" = "libgl1-mesa-dri" ] || fail "libqvgl1 recommends '$(field libqvgl1 Recommends)'"
depends_on libqvgl-dev "libqvgl1 (= $version)"
depends_on libqvgl-dev "libgl-dev"
depends_on qvgl-tools "libqvgl1 (= $version)"
dpkg-deb -I "$(deb libqvgl1)" shlibs | grep -qx "libqvGL 1 libqvgl1 (>= $version)" || fail "libqvgl1 shlibs"

# Every name a dependency gives is a real package: one of each set of
# alternatives is installed here, where the library was built and tested.
for package in libqvgl1 libqvgl-dev qvgl-tools; do
  tr ',' '\n' <<<"$(field "$package" Depends), $(field libqvgl1 Recommends)" | while read -r alternatives; do
    [ -n "$alternatives" ] || continue
    found=no
    for name in $(sed 's/([^)]*)//g; s/|/ /g' <<<"$alternatives"); do
      case $name in libqvgl*) found=yes ;; esac
      dpkg-query -W -f='${Status}\n' "$name" 2>/dev/null | grep -q 'install ok installed' && found=yes
    done
    [ $found = yes ] || fail "$package: none of '$alternatives' is installed"
  done
done

# What goes where: the runtime holds only the versioned libraries.
contents() { dpkg-deb -c "$(deb "$1")" | awk '{print $6}' | sed 's|^\./||'; }
contents libqvgl1 | grep -q 'lib.*/libqvGL\.so\.1$' || fail "libqvgl1 lacks libqvGL.so.1"
contents libqvgl1 | grep -q 'lib.*/libqvGL-headless\.so\.1$' || fail "libqvgl1 lacks libqvGL-headless.so.1"
if contents libqvgl1 | grep -Eq '\.so$|include/|cmake|pkgconfig|bin/'; then fail "libqvgl1 holds development files"; fi
for file in include/qvGL/qvGL.h include/qvGL/headless/HeadlessContext.h include/qvGL/gl/DriverMessages.h \
            libqvGL.so libqvGL-headless.so qvGLConfig.cmake qvGLTargets.cmake pkgconfig/qvgl.pc \
            pkgconfig/qvgl-headless.pc; do
  contents libqvgl-dev | grep -q "$file\$" || fail "libqvgl-dev lacks $file"
done
if contents libqvgl-dev | grep -Eq '\.so\.1|/detail/'; then fail "libqvgl-dev holds runtime or internal files"; fi
[ "$(contents qvgl-tools | grep -v '/$')" = "usr/bin/qvglinfo" ] || fail "qvgl-tools holds $(contents qvgl-tools)"

# Unpacked into a scratch root, the packages build and run an application.
root="$scratch/root"
for package in libqvgl1 libqvgl-dev qvgl-tools; do dpkg -x "$(deb $package)" "$root"; done
libdir=$(find "$root" -name 'libqvGL.so.1' -printf '%h\n' | head -n 1)
cmake -S "$source_dir/consumer" -B "$scratch/cmake-consumer" -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$scratch/cmake-consumer" >/dev/null
LD_LIBRARY_PATH="$libdir" "$scratch/cmake-consumer/consumer"
LD_LIBRARY_PATH="$libdir" "$scratch/cmake-consumer/headless_consumer"
# The consumer used the unpacked libraries, not some other copy.
LD_LIBRARY_PATH="$libdir" ldd "$scratch/cmake-consumer/headless_consumer" | grep -q "$libdir/libqvGL-headless.so.1" ||
  fail "the consumer did not load the unpacked libqvGL-headless.so.1"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
c++ -std=c++17 -Wall -Wextra -Werror "$source_dir/consumer/headless.cpp" -o "$scratch/pc-headless-consumer" \
  $(pkg-config --cflags --libs qvgl qvgl-headless)
LD_LIBRARY_PATH="$libdir" "$scratch/pc-headless-consumer"
LD_LIBRARY_PATH="$libdir" "$root/usr/bin/qvglinfo" --limits >/dev/null
echo "1 passed, 0 failed"
