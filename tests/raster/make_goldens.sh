#!/bin/sh
# make_goldens.sh: redraws the golden images of the raster tests with the reference GDI
# renderer (gdi-oracle, which needs Wine) and stores them as PNG beside their scripts.
# Not run by CI. Usage: tests/raster/make_goldens.sh RASTER_SCRIPT [ORACLE]
#   RASTER_SCRIPT  the raster-script helper of a build (it converts the images to PNG)
#   ORACLE         the gdi-oracle command (default: the one in the shared tools beside the repo)
set -e
here=$(cd "$(dirname "$0")" && pwd)
tool=${1:?usage: make_goldens.sh RASTER_SCRIPT [ORACLE]}
oracle=${2:-$here/../../../shared/tools/gdi-oracle/gdi-oracle}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
set --
for script in "$here"/golden/*.txt; do
  set -- "$@" "$script" "$work/$(basename "$script" .txt).ppm"
done
"$oracle" "$@" >/dev/null
for image in "$work"/*.ppm; do
  "$tool" png "$image" "$here/golden/$(basename "$image" .ppm).png"
done
echo "made $(ls "$work"/*.ppm | wc -l) golden images"
