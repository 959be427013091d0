#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need.
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config make
  # window, input, audio device, clipboard
  libsdl2-dev
  # web view: HTML and CSS layout
  liblitehtml-dev
  # drawing, text and vector art
  libcairo2-dev libpango1.0-dev librsvg2-dev fonts-ipaexfont-gothic fonts-ipaexfont-mincho
  # asset library, saves, network, sound decoding
  libyaml-cpp-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev libcpp-httplib-dev
  nlohmann-json3-dev libvorbis-dev
  # the server's HTTP core and its shared records
  libboost-dev libpqxx-dev
  # tests and benchmarks (Xvfb runs the window smoke test without a display; the server's
  # PostgreSQL tests start a server of their own from postgresql's initdb and pg_ctl)
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth postgresql
  # fuzzing: clang with libFuzzer and the sanitizers' runtime
  clang libclang-rt-14-dev
)
# Only needed to regenerate the sounds, to load-test the server beside nginx
# (bench/server/run.sh) or to draw the room contact sheet (tools/room_contact_sheet.sh).
if [[ "${KABEMI_DEV_TOOLS:-0}" == 1 ]]; then
  packages+=(sox libsox-fmt-all vorbis-tools wrk nginx imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
