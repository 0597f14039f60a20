#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages with scripts/package (dpkg-buildpackage, which
# also checks the exports against debian/libqvgl1.symbols), runs lintian on
# them, checks their names, versions, dependencies and contents, unpacks them
# into a scratch root (dpkg -x) and builds and runs the find_package and
# pkg-config consumers against that root.
#   check_debian_packages.sh <project version>
set -euo pipefail
project_version=$1
source_dir=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$source_dir/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out="$scratch/out"
"$top/scripts/package" "$out" >/dev/null || fail "scripts/package"
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
[ "$version" = "$project_version" ] ||
  fail "debian/changelog is at $version, the CMake project at $project_version: add a changelog entry"
for package in libqvgl1 libqvgl-dev qvgl-tools libqvgl-doc libqvgl1-dbgsym qvgl-tools-dbgsym; do
  debs=("$out"/${package}_*.deb)
  [ -f "${debs[0]}" ] || fail "no $package package"
  [ "$(dpkg-deb -f "${debs[0]}" Version)" = "$version" ] || fail "$package is not version $version"
done
deb() { echo "$out"/$1_*.deb; }
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
# The API reference, with its page of the entry points.
doc_files=$(dpkg-deb -c "$(deb libqvgl-doc)")
for page in index.html md_entry_points.html; do
  grep -q "/usr/share/doc/libqvgl-doc/html/$page\$" <<<"$doc_files" || fail "libqvgl-doc lacks html/$page"
done

# Debian's own checker (the release's lintian, its Debian profile): no error,
# no warning.
lintian --profile debian --fail-on error,warning \
  "$out"/*.changes >"$scratch/lintian.log" 2>&1 || { cat "$scratch/lintian.log"; fail "lintian"; }

# Each relation, alternatives in order, as the field must hold it.
has() {
  local package=$1 name=$2 wanted=$3
  tr ',' '\n' <<<"$(field "$package" "$name")" | sed 's/^ *//' | grep -qxF "$wanted" ||
    fail "$package: $name lacks '$wanted': $(field "$package" "$name")"
}
has libqvgl1 Depends "libegl1"
has libqvgl1 Depends "libegl-mesa0 | libegl-vendor"
# libqvGL-headless loads X only for a GLX context, so the runtime needs no X library of its own.
if tr ',' '\n' <<<"$(field libqvgl1 Depends)" | grep -q 'libx11'; then
  fail "libqvgl1 depends on X: $(field libqvgl1 Depends)"
fi
has libqvgl1 Recommends "libglx0"
has libqvgl1 Recommends "libglx-mesa0 | libglx-vendor"
has libqvgl1 Recommends "libgl1-mesa-dri"
has libqvgl-dev Depends "libqvgl1 (= $version)"
for dev in libgl-dev libopengl-dev libegl-dev; do has libqvgl-dev Depends "$dev"; done
has qvgl-tools Depends "libqvgl1 (= $version)"
[ "$(field libqvgl1 Multi-Arch)" = same ] || fail "libqvgl1 is not Multi-Arch: same"
[ "$(field libqvgl-dev Multi-Arch)" = same ] || fail "libqvgl-dev is not Multi-Arch: same"
[ "$(field qvgl-tools Multi-Arch)" = foreign ] || fail "qvgl-tools is not Multi-Arch: foreign"
for library in libqvGL libqvGL-headless; do
  dpkg-deb -I "$(deb libqvgl1)" shlibs | grep -x "$library 1 libqvgl1 (>= $version)" >/dev/null || fail "libqvgl1 shlibs: $library"
  dpkg-deb -I "$(deb libqvgl1)" symbols | grep -x "$library.so.1 libqvgl1 #MINVER#" >/dev/null || fail "libqvgl1 symbols: $library"
done
dpkg-deb -I "$(deb libqvgl1)" triggers | grep -x 'activate-noawait ldconfig' >/dev/null || fail "libqvgl1 has no ldconfig trigger"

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
# Listed once into files: grep -q on dpkg-deb's own output would cut its pipe.
for package in libqvgl1 libqvgl-dev qvgl-tools; do
  dpkg-deb -c "$(deb $package)" | awk '{print $6}' | sed 's|^\./||' >"$scratch/$package.files"
done
contents() { grep -Ev '^$|/$|^usr/share/doc/' "$scratch/$1.files"; }
contents libqvgl1 | grep -q 'lib.*/libqvGL\.so\.1$' || fail "libqvgl1 lacks libqvGL.so.1"
contents libqvgl1 | grep -q 'lib.*/libqvGL-headless\.so\.1$' || fail "libqvgl1 lacks libqvGL-headless.so.1"
if contents libqvgl1 | grep -Eq '\.so$|include/|cmake|pkgconfig|bin/'; then fail "libqvgl1 holds development files"; fi
for file in include/qvGL/qvGL.h include/qvGL/headless/HeadlessContext.h include/qvGL/gl/DriverMessages.h \
            libqvGL.so libqvGL-headless.so qvGLConfig.cmake qvGLConfigVersion.cmake qvGLTargets.cmake \
            pkgconfig/qvgl.pc pkgconfig/qvgl-headless.pc; do
  contents libqvgl-dev | grep -q "$file\$" || fail "libqvgl-dev lacks $file"
done
if contents libqvgl-dev | grep -Eq '\.so\.1|/detail/'; then fail "libqvgl-dev holds runtime or internal files"; fi
[ "$(contents qvgl-tools | tr '\n' ' ')" = "usr/bin/qvglinfo usr/share/man/man1/qvglinfo.1.gz " ] ||
  fail "qvgl-tools holds $(contents qvgl-tools)"
for package in libqvgl1 libqvgl-dev qvgl-tools; do
  grep -qx "usr/share/doc/$package/copyright" "$scratch/$package.files" || fail "$package has no copyright file"
done

# Unpacked into a scratch root, the packages build and run an application.
root="$scratch/root"
for package in libqvgl1 libqvgl-dev qvgl-tools; do dpkg -x "$(deb $package)" "$root"; done
libdir=$(find "$root" -name 'libqvGL.so.1' -printf '%h\n' | head -n 1)
grep -q "PACKAGE_VERSION \"$version\"" "$libdir/cmake/qvGL/qvGLConfigVersion.cmake" || fail "CMake package version"
cmake -S "$source_dir/consumer" -B "$scratch/cmake-consumer" -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$scratch/cmake-consumer" >/dev/null
LD_LIBRARY_PATH="$libdir" "$scratch/cmake-consumer/consumer"
LD_LIBRARY_PATH="$libdir" "$scratch/cmake-consumer/headless_consumer"
# The consumer used the unpacked libraries, not some other copy.
LD_LIBRARY_PATH="$libdir" ldd "$scratch/cmake-consumer/headless_consumer" | grep "$libdir/libqvGL-headless.so.1" >/dev/null ||
  fail "the consumer did not load the unpacked libqvGL-headless.so.1"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion qvgl)" = "$version" ] || fail "qvgl.pc is not version $version"
c++ -std=c++17 -Wall -Wextra -Werror "$source_dir/consumer/headless.cpp" -o "$scratch/pc-headless-consumer" \
  $(pkg-config --cflags --libs qvgl qvgl-headless)
LD_LIBRARY_PATH="$libdir" "$scratch/pc-headless-consumer"
# The packaged qvglinfo finds the unpacked libraries beside it by itself.
found=$(env -u LD_LIBRARY_PATH ldd "$root/usr/bin/qvglinfo" | awk '$1 == "libqvGL-headless.so.1" {print $3}')
[ "$(realpath -ms "$found")" = "$libdir/libqvGL-headless.so.1" ] ||
  fail "the unpacked qvglinfo loads '$found', not the unpacked libqvGL-headless.so.1"
[ "$(env -u LD_LIBRARY_PATH "$root/usr/bin/qvglinfo" --version)" = "qvglinfo $version" ] || fail "qvglinfo --version"
env -u LD_LIBRARY_PATH "$root/usr/bin/qvglinfo" --limits >/dev/null
echo "1 passed, 0 failed"
