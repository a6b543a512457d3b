#!/bin/sh
# package_check.sh: builds the Debian package with `cpack -G DEB`, unpacks it with `dpkg -x` into
# a throw-away root and checks its control fields and files: both programs, the .desktop file,
# the icon in every hicolor size, the AppStream metainfo (which must pass appstreamcli validate)
# and the licence as the copyright file. Usage: package_check.sh BUILD_DIR SOURCE_DIR VERSION WORKDIR
set -eu
build=$1
source=$2
version=$3
work=$4
id=org.brenvale.Brenvale
fail() {
  echo "package: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/cpack" > "$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
set -- "$work"/cpack/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single .deb: $*"
deb=$1
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "brenvale_${version}_$arch.deb" ] || fail "the package is named $(basename "$deb")"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = brenvale ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Maintainer)" = "the Brenvale authors" ] || fail "Maintainer: $(field Maintainer)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libpng16-16; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$library\( \|$\)" ||
    fail "Depends names no $library (dpkg-shlibdeps finds it): $depends"
done

# The files, unpacked as dpkg would install them.
root="$work/root"
dpkg -x "$deb" "$root"
for program in brenvale brenvale-replay; do
  [ -x "$root/usr/bin/$program" ] || fail "no /usr/bin/$program"
done
[ "$("$root/usr/bin/brenvale" --version | head -n 1)" = "brenvale $version" ] ||
  fail "the packaged brenvale does not say its version"
entry="$root/usr/share/applications/$id.desktop"
[ -f "$entry" ] || fail "no /usr/share/applications/$id.desktop"
grep -qxF 'Exec=brenvale' "$entry" || fail "$id.desktop does not start brenvale"
for size in 16 22 24 32 48 64 128 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/brenvale.png" ] || fail "no icon of $size pixels"
done
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no /usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" > "$work/validate.log" 2>&1 ||
  fail "the metainfo does not pass appstreamcli validate: $(cat "$work/validate.log")"
grep -qF '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo names no MIT licence"
grep -qF '<metadata_license>CC0-1.0</metadata_license>' "$metainfo" || fail "the metainfo names no CC0-1.0 metadata licence"
cmp -s "$root/usr/share/doc/brenvale/copyright" "$source/LICENSE" ||
  fail "/usr/share/doc/brenvale/copyright is not the LICENSE"

# Nothing else, and nothing outside /usr.
count=$(find "$root" -type f | wc -l)
[ "$count" -eq 13 ] || fail "the package holds $count files, not 13: $(cd "$root" && find . -type f | sort)"
echo "package: $(basename "$deb") holds both programs, the desktop entry, 8 icons, valid metainfo and the licence"
