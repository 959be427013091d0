#!/usr/bin/env bash
# Draws the title, the select screen and a question in play on every device profile, margins and
# side bars included, into one picture a profile: docs/screens/device-NAME.jpg.
#
# Usage: tools/device_screens.sh [BUILD_DIR] [OUT_DIR]
#   BUILD_DIR  a build with bin/kabemi (default build/release)
#   OUT_DIR    where the pictures go (default docs/screens)
# Needs ImageMagick (KABEMI_DEV_TOOLS=1 scripts/deps.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
out=${2:-$here/docs/screens}
# Made absolute: each profile is played inside a folder of its own.
kabemi=$(realpath -m "$build/bin/kabemi")
[[ -x "$kabemi" ]] || { echo "no $kabemi: build a release first" >&2; exit 1; }
command -v montage >/dev/null || { echo "montage (ImageMagick) is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
for device in desktop android ios ipad windows; do
  mkdir -p "$work/$device"
  (cd "$work/$device" &&
    "$kabemi" --headless --device "$device" --data-dir data --script "$here/tests/e2e/scripts/devices.txt")
  montage "$work/$device"/{title,select,play}.png -tile 3x -geometry +6+6 -resize 40% -background '#3B2A20' \
    -quality 80 "$out/device-$device.jpg"
  echo "wrote $out/device-$device.jpg"
done
