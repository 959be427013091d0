#!/usr/bin/env bash
# Draws every frame of every room picture (StageSet…) into one contact sheet: the picture area
# of each frame, small, labelled with its question and frame, in question order.
#
# Usage: tools/room_contact_sheet.sh [BUILD_DIR] [OUT.jpg]
#   BUILD_DIR  a build with bin/kabemi (default build/release)
#   OUT.jpg    the sheet (default docs/screens/rooms.jpg)
# Needs ImageMagick (KABEMI_DEV_TOOLS=1 scripts/deps.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
out=${2:-$here/docs/screens/rooms.jpg}
kabemi=$build/bin/kabemi
[[ -x "$kabemi" ]] || { echo "no $kabemi: build a release first" >&2; exit 1; }
command -v montage >/dev/null || { echo "montage (ImageMagick) is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The library's room pictures, in question order (1_1, 1_2 … 2_1 … 16_5).
mapfile -t pictures < <("$kabemi" --check-assets 2>/dev/null | sed -n 's/^symbols: //p' | tr ' ' '\n' |
  sed -n 's/^StageSet//p' | sort -t_ -k1,1n -k2,2n)
[[ ${#pictures[@]} -gt 0 ]] || { echo "the library has no room pictures" >&2; exit 1; }

tiles=()
for id in "${pictures[@]}"; do
  frame=1
  # Frames are drawn until the previewer says the picture has no more.
  while "$kabemi" --preview "StageSet$id" --frame "$frame" --out "$work/full.png" >/dev/null 2>&1; do
    tile=$(printf '%s/%03d_%03d_%02d.png' "$work" "${id%_*}" "${id#*_}" "$frame")
    convert "$work/full.png" -crop 640x760+0+180 +repage -resize 240x285 "$tile"
    tiles+=(-label "$id  frame $frame" "$tile")
    frame=$((frame + 1))
  done
done

mkdir -p "$(dirname "$out")"
montage "${tiles[@]}" -tile 8x -geometry 240x285+8+8 -font IPAexGothic -pointsize 15 \
  -background '#3B2A20' -fill '#F3E6C8' -quality 82 "$out"
echo "wrote $out: $(( ${#tiles[@]} / 3 )) frames of ${#pictures[@]} pictures"
