#!/bin/sh
# install_check.sh: `cmake --install` puts the program, its .desktop file, its AppStream metainfo
# and its icon in the hicolor theme sizes in place. Usage: install_check.sh BUILD_DIR PREFIX
set -eu
build=$1
prefix=$2
fail() {
  echo "install: $*" >&2
  exit 1
}
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
[ -x "$prefix/bin/brenvale" ] || fail "no bin/brenvale"
id=org.brenvale.Brenvale
entry="$prefix/share/applications/$id.desktop"
[ -f "$entry" ] || fail "no share/applications/$id.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Exec=brenvale' 'Icon=brenvale'; do
  grep -qxF "$line" "$entry" || fail "$id.desktop lacks \"$line\""
done
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no share/metainfo/$id.metainfo.xml"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/brenvale.png"
  [ -f "$icon" ] || fail "no icon of $size pixels"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the $size-pixel icon is $(identify -format '%wx%h' "$icon")"
done
echo "install: the program, its .desktop file, its metainfo and 8 icon sizes are in place"
