#!/usr/bin/env bash
# Load test of kabemi-server: wrk for 10 seconds against the footer ad page on loopback.
# Prints requests per second and the 99th percentile latency.
#   bench/server/run.sh [BUILD_DIR]    BUILD_DIR holds bin/kabemi-server (default build/bench)
set -euo pipefail

build=${1:-build/bench}
server_bin="$build/bin/kabemi-server"
if [[ ! -x $server_bin ]]; then
  echo "run.sh: no $server_bin; build the kabemi-server target first" >&2
  exit 1
fi
if ! command -v wrk > /dev/null; then
  echo "run.sh: wrk is missing; KABEMI_DEV_TOOLS=1 scripts/deps.sh installs it" >&2
  exit 1
fi

work=$(mktemp -d)
"$server_bin" --port 0 --data "$work/data" > "$work/server.log" 2>&1 &
server_pid=$!
cleanup() {
  kill "$server_pid" 2> /dev/null || true
  wait "$server_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for _ in $(seq 100); do
  grep -q 'listening on' "$work/server.log" && break
  kill -0 "$server_pid" 2> /dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.1
done
base=$(awk '/listening on/ {print $NF}' "$work/server.log")
[[ -n $base ]] || { echo "run.sh: the server did not start" >&2; exit 1; }

url="$base/ad/kabemi/kabemi_fotter.php?app_id=142&s_h=1120&s_w=640&d_h=1120&d_w=640&v_no=1.0.1&airVer=0&xram=7&ad_id=bench"
wrk --threads 4 --connections 32 --duration 10s --latency "$url" > "$work/wrk.txt"

rps=$(awk '/^Requests\/sec:/ {print $2}' "$work/wrk.txt")
p99=$(awk '$1 == "99%" {print $2}' "$work/wrk.txt")
errors=$(awk '/Non-2xx|Socket errors/' "$work/wrk.txt")
echo "kabemi-server, footer ad page, 4 threads x 32 connections for 10 s on loopback:"
echo "  requests per second:        $rps"
echo "  99th percentile latency:    $p99"
[[ -z $errors ]] || echo "  $errors"
