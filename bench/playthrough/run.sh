#!/usr/bin/env bash
# The playthrough's figures (playthrough_figures) under Xvfb, on a screen large enough for a
# 1080 x 1920 window.
set -euo pipefail
build=${1:-build/bench}
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (scripts/deps.sh installs it)" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1280x2200x24" "$build/bin/playthrough_figures"
