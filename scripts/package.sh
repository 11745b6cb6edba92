#!/usr/bin/env bash
# Builds the Debian package out/ring-modulator_<version>_<arch>.deb with the ordinary Debian
# tools: a release tree configured for /usr (build-deb/), every install component staged with
# DESTDIR, the documentation Debian asks for, dpkg-shlibdeps for the library dependencies and
# dpkg-deb for the archive. Prints the package's path last.
#   ORVANE_PACKAGE_MAINTAINER   the Maintainer field (default "Quenfel <packages@quenfel.example>")
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
tree=build-deb
maintainer=${ORVANE_PACKAGE_MAINTAINER:-Quenfel <packages@quenfel.example>}

# Hardened as Debian builds its packages (all of it: bind-now too); no debug information, as the
# binaries are stripped. Given on the command line, so that they hold for a tree configured before.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1" | sed 's/ *-g\b//'; }
ldflags=$(flags LDFLAGS)
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF -DORVANE_UNITY=ON \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$tree"

cache() { sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt"; }
version=$(cache CMAKE_PROJECT_VERSION)
homepage=$(cache ORVANE_VENDOR_URL)
arch=$(dpkg --print-architecture)
name=ring-modulator
deb="out/${name}_${version}_${arch}.deb"

# Every install component: the VST3 bundle, the host tool with its page, and whatever other
# bundles the project installs.
stage="$tree/package"
rm -rf "$stage"
DESTDIR="$root/$stage" cmake --install "$tree" >/dev/null

isElf() { [[ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" == 177ELF ]]; }

# Stripped as Debian ships binaries; shared objects are not executable.
while IFS= read -r -d '' file; do
  if isElf "$file"; then
    strip --strip-unneeded --remove-section=.comment --remove-section=.note "$file"
    [[ "$file" == *.so ]] && chmod 0644 "$file"
  fi
done < <(find "$stage" -type f -print0)

# The documentation: README, changelog and the machine-readable copyright file, which carries the
# licence of the embedded Liberation Sans fonts from the paragraph of fonts-liberation2 that covers
# the font files.
doc="$stage/usr/share/doc/$name"
install -d "$doc"
gzip -9nc README.md >"$doc/README.md.gz"
date=$(git log -1 --format=%cD 2>/dev/null || date -R)
fill() {
  sed -e "s|@VERSION@|$version|g" -e "s|@MAINTAINER@|$maintainer|g" -e "s|@HOMEPAGE@|$homepage|g" \
    -e "s|@DATE@|$date|g" -e "s|@ARCH@|$arch|g" "$@"
}
fill packaging/deb/changelog.in | gzip -9n >"$doc/changelog.gz"
fonts=/usr/share/doc/fonts-liberation2/copyright
{
  fill packaging/deb/copyright.in
  echo
  awk -v RS= '/^Files: \*/ { print; exit }' "$fonts" |
    sed -e 's/^Files: \*$/Files: LiberationSans-Regular.ttf LiberationSans-Bold.ttf/' \
      -e '1a Comment: Embedded in the module from the fonts-liberation2 package at build time: its\n caption glyphs are rendered from them and they are its fallback fonts.'
} >"$doc/copyright"
chmod -R u=rwX,go=rX "$stage"

# The control file, with the libraries the binaries need as dpkg-shlibdeps finds them.
elves=()
while IFS= read -r -d '' file; do
  isElf "$file" && elves+=("-e$root/$file")
done < <(find "$stage" -type f -print0)
shlibs=$(mktemp -d)
mkdir "$shlibs/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" >"$shlibs/debian/control"
depends=$(cd "$shlibs" && dpkg-shlibdeps -O "${elves[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
rm -rf "$shlibs"
install -d "$stage/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
fill packaging/deb/control.in | sed -e "s|@DEPENDS@|$depends|" -e "s|@INSTALLED_SIZE@|$size|" \
  >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)

mkdir -p out
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
