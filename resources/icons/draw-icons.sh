#!/bin/sh
# draw-icons.sh: draws the program's icon, a small town in false perspective, as the PNGs
# vorlix-16.png, vorlix-32.png, vorlix-48.png and vorlix-256.png beside this script (ImageMagick).
# The 256-pixel picture is drawn in full and reduced for 48; 32 and 16 pixels are drawn on their own.
set -e
cd "$(dirname "$0")"
im=${CONVERT:-convert}

# One building in the program's own style: the back outline (left and top edges) shifted up and
# to the left of a front face made of window cells, the two joined by depth lines.
# building LEFT TOP COLS ROWS CELLW CELLH DEPTH OUTLINE GRID (the last two are stroke widths)
building() {
    l=$1 t=$2 c=$3 r=$4 cw=$5 ch=$6 d=$7 ow=$8 gw=$9
    w=$((c * cw)) h=$((r * ch))
    rr=$((l + w)) b=$((t + h))
    bl=$((l - d)) bt=$((t - d))
    echo "stroke black stroke-width $ow"
    echo "fill #c8c8c8 polygon $bl,$bt $((rr - d)),$bt $rr,$t $l,$t"
    echo "fill #8c8c8c polygon $bl,$bt $l,$t $l,$b $bl,$((b - d))"
    echo "stroke-width $gw"
    i=1
    while [ $i -lt $r ]; do
        y=$((t + i * ch))
        echo "line $l,$y $bl,$((y - d))"
        i=$((i + 1))
    done
    echo "fill white"
    i=0
    while [ $i -lt $c ]; do
        j=0
        while [ $j -lt $r ]; do
            x=$((l + i * cw)) y=$((t + j * ch))
            echo "rectangle $x,$y $((x + cw)),$((y + ch))"
            j=$((j + 1))
        done
        i=$((i + 1))
    done
    echo "stroke-width $ow fill none rectangle $l,$t $rr,$b"
}

town256() {
    # Sky, ground and the sun.
    echo "stroke none fill #00ffff rectangle 0,0 255,104"
    echo "fill #008000 rectangle 0,104 255,255"
    # A street that widens toward the viewer, and one across the front, with dashed centre lines.
    echo "fill black polygon 112,104 132,104 178,256 46,256"
    echo "rectangle 0,208 255,226"
    echo "fill white"
    for x in 6 38 70 150 182 214 246; do echo "rectangle $x,216 $((x + 16)),218"; done
    echo "polygon 121,110 123,110 122,118 120,118"
    echo "polygon 120,128 123,128 121,142 118,142"
    echo "polygon 118,156 122,156 120,176 116,176"
    echo "polygon 115,232 120,232 118,256 112,256"
    # Distant buildings at the far end of the street, then the near ones.
    building 84 84 2 2 10 10 6 3 2
    building 146 80 3 2 10 12 6 3 2
    building 22 42 4 9 13 16 12 3 2
    building 174 128 5 4 14 16 16 3 2
    echo "stroke black stroke-width 3 fill #ffff00 circle 212,40 212,60"
}

# 32 pixels is drawn on its own pixel grid, without anti-aliasing, so that the window cells stay
# visible.
town32() {
    echo "stroke none fill #00ffff rectangle 0,0 31,12"
    echo "fill #008000 rectangle 0,13 31,31"
    echo "fill black polygon 16,13 17,13 21,31 12,31"
    echo "rectangle 0,27 31,29"
    echo "fill white rectangle 1,28 3,28 rectangle 6,28 8,28 rectangle 27,28 29,28"
    echo "rectangle 16,15 16,16 rectangle 16,19 16,21 rectangle 16,30 17,31"
    building 3 5 2 5 4 4 2 1 1
    building 22 16 3 2 3 4 2 1 1
    echo "stroke black stroke-width 1 fill #ffff00 circle 27,5 27,8"
}

# At 16 pixels every pixel is placed by hand: c sky, g ground, k outline and street, w window
# or dash, s roof, d side wall, y sun.
town16() {
    cat <<'XPM'
/* XPM */
static const char* town16[] = {
"16 16 7 1",
"c c #00FFFF", "g c #008000", "k c #000000", "w c #FFFFFF",
"s c #C8C8C8", "d c #8C8C8C", "y c #FFFF00",
"cccccccccccccccc",
"csssssccccccyycc",
"cdkkkkkccccyyyyc",
"cdkwkwkccccyyyyc",
"cdkkkkkcccccyycc",
"cdkwkwkccccccccc",
"gdkkkkkggkgggggg",
"gdkwkwkggkgsssss",
"gdkkkkkgkkgdkkkk",
"gdkwkwkgkwgdkwkw",
"gdkkkkkgkkkdkkkk",
"gdkwkwkgkkkdkwkw",
"ggkkkkkkkwkgkkkk",
"ggggggkkkwkkgggg",
"ggggggkkkkkkgggg",
"gggggkkkkwkkkggg"};
XPM
}

$im -size 256x256 xc:white -draw "$(town256)" vorlix-256.png
$im vorlix-256.png -filter Triangle -resize 48x48 vorlix-48.png
$im -size 32x32 xc:white +antialias -draw "$(town32)" vorlix-32.png

town16 | $im xpm:- vorlix-16.png

for f in vorlix-*.png; do $im "$f" -strip -define png:exclude-chunks=date,time "$f"; done
