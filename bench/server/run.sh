#!/usr/bin/env bash
# Load test of kabemi-server beside nginx, in one run, on this machine's loopback:
#  - wrk against the footer ad page and the video settings of kabemi-server, and against the
#    same bytes served by nginx as static files, at 32 and 256 connections. Each request
#    carries a fresh cache breaker (xram 1 to 1000) as the game's do. Prints throughput and
#    99th percentile latency of both, their ratios, and whether they meet the targets
#    (throughput >= 1.0 x nginx, p99 <= 2 x nginx's).
#  - install reports into SQLite at 256 connections (target >= 100,000/s);
#  - 20 rounds of kill -9 under install reports, counting the acknowledged reports that are
#    not in the records (target 0), and 5 rounds under the footer page, counting the ad loads
#    lost with the server (ad loads are answered before they are written; this measures the
#    window).
# The servers get the same cores, wrk others. nginx runs one worker per core; kabemi-server
# its default, one event loop per core less the one its record writer keeps.
# Each comparison alternates the two servers for a few rounds and takes the median of each,
# so that whatever else the machine runs weighs on both alike.
#   bench/server/run.sh [BUILD_DIR]    BUILD_DIR holds bin/kabemi-server (default build/bench)
# Settings: KABEMI_BENCH_SECONDS per round (5), KABEMI_BENCH_ROUNDS (3),
# KABEMI_BENCH_SERVER_CORES (4), KABEMI_BENCH_WRK_CORES (4), KABEMI_BENCH_QUICK=1 to stop
# after the page comparison.
set -euo pipefail

build=${1:-build/bench}
server_bin="$build/bin/kabemi-server"
seconds=${KABEMI_BENCH_SECONDS:-5}
rounds=${KABEMI_BENCH_ROUNDS:-3}
server_cores=${KABEMI_BENCH_SERVER_CORES:-4}
wrk_cores=${KABEMI_BENCH_WRK_CORES:-4}
for tool in wrk nginx taskset curl sqlite3; do
  command -v "$tool" > /dev/null || [[ -x /usr/sbin/$tool ]] || {
    echo "run.sh: $tool is missing; KABEMI_DEV_TOOLS=1 scripts/deps.sh installs it" >&2
    exit 1
  }
done
[[ -x $server_bin ]] || { echo "run.sh: no $server_bin; build the kabemi-server target first" >&2; exit 1; }
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
if (( $(nproc) < server_cores + wrk_cores )); then
  echo "run.sh: needs $((server_cores + wrk_cores)) cores, this machine has $(nproc)" >&2
  exit 1
fi
server_cpus="0-$((server_cores - 1))"
wrk_cpus="$server_cores-$((server_cores + wrk_cores - 1))"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap "exit 130" INT TERM

# Starts kabemi-server on data folder $1; sets server_pid and address (empty if it failed).
starts=0
start_server() {
  starts=$((starts + 1))
  local log="$work/server-$starts.log"
  : > "$log"
  taskset -c "$server_cpus" "$server_bin" --port 0 --data "$1" > "$log" 2>&1 &
  server_pid=$!
  pids+=("$server_pid")
  address=""
  for _ in $(seq 200); do
    grep -q 'listening on' "$log" && break
    sleep 0.05
  done
  address=$(awk '/listening on/ {print $NF}' "$log")
}

stop_server() { # signal $1
  kill "-$1" "$server_pid" 2> /dev/null || true
  { wait "$server_pid" || true; } 2> /dev/null
}

start_server "$work/data"
base=$address
[[ -n $base ]] || { echo "run.sh: kabemi-server did not start" >&2; cat "$work/server-1.log" >&2; exit 1; }
port=${base##*:}

footer="/ad/kabemi/kabemi_fotter.php"
footer_query="app_id=142&s_h=1120&s_w=640&d_h=1120&d_w=640&v_no=1.0.1&airVer=0&ad_id=bench-device"
video="/api_v1/get_reword_ver2.php"
video_query="app_id=142"

# nginx serves the bytes kabemi-server answers, as static files under the same paths.
mkdir -p "$work/www/ad/kabemi" "$work/www/api_v1" "$work/nginx"
curl -sf "$base$footer?$footer_query&xram=7" -o "$work/www$footer"
curl -sf "$base$video?$video_query&xram=7" -o "$work/www$video"
nginx_port=$((port + 1))
mask() { # the worker_cpu_affinity of $1 workers: one core each
  local out="" i j
  for ((i = 0; i < $1; i++)); do
    local bits=""
    for ((j = 0; j < $1; j++)); do bits=$([[ $j == "$i" ]] && echo 1 || echo 0)$bits; done
    out+=" $bits"
  done
  echo "$out"
}
cat > "$work/nginx/nginx.conf" << EOF
worker_processes $server_cores;
worker_cpu_affinity$(mask "$server_cores");
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
daemon off;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 100000000;
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx; fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    location = $footer { default_type "text/html; charset=utf-8"; add_header Cache-Control no-store; }
    location = $video { default_type "text/plain; charset=utf-8"; add_header Cache-Control no-store; }
  }
}
EOF
taskset -c "$server_cpus" "$nginx_bin" -c "$work/nginx/nginx.conf" -p "$work/nginx" &
pids+=($!)
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$nginx_port$footer" -o /dev/null && break; sleep 0.05; done

# A fresh cache breaker per request, as the game sends.
cat > "$work/xram.lua" << 'EOF'
local prefix = wrk.path
request = function()
  return wrk.format(nil, prefix .. "&xram=" .. math.random(1, 1000))
end
EOF

# wrk's latency in microseconds ("512.00us", "1.20ms", "2.00s").
micros() { awk -v v="$1" 'BEGIN {
  n = v + 0; if (v ~ /us$/) print n; else if (v ~ /ms$/) print n * 1000; else if (v ~ /s$/) print n * 1000000; else print n }'; }

# Runs wrk on URL $1 with $2 connections for $3 seconds; sets rps, p99 (us), requests (answers
# complete), non2xx, and bad (non-2xx answers and socket errors).
load() {
  local out
  out=$(taskset -c "$wrk_cpus" wrk --threads "$wrk_cores" --connections "$2" --duration "${3:-$seconds}s" \
    --latency --script "$work/xram.lua" "$1")
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<< "$out")
  p99=$(micros "$(awk '$1 == "99%" {print $2}' <<< "$out")")
  bad=$(awk '/Non-2xx/ {n += $NF} /Socket errors/ {gsub(",", ""); n += $4 + $6 + $8 + $10} END {print n + 0}' <<< "$out")
  requests=$(awk '/requests in/ {print $1}' <<< "$out")
  non2xx=$(awk '/Non-2xx/ {n = $NF} END {print n + 0}' <<< "$out")
}

median() { tr ' ' '\n' <<< "$*" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

echo "kabemi-server and nginx on cores $server_cpus, wrk on cores $wrk_cpus" \
  "($wrk_cores threads); medians of $rounds alternating rounds of $seconds s"
printf '%-15s %5s | %12s %10s | %12s %10s | %10s %9s | %s\n' page conns "kabemi req/s" "p99 us" \
  "nginx req/s" "p99 us" "rps ratio" "p99 ratio" verdict
status=0
for page in footer video; do
  path=$footer query=$footer_query
  [[ $page == video ]] && path=$video query=$video_query
  for connections in 32 256; do
    k_rpss="" k_p99s="" n_rpss="" n_p99s="" k_bad=0
    for ((round = 0; round < rounds; round++)); do
      load "http://127.0.0.1:$port$path?$query" "$connections"
      k_rpss+=" $rps" k_p99s+=" $p99" k_bad=$((k_bad + bad))
      load "http://127.0.0.1:$nginx_port$path?$query" "$connections"
      n_rpss+=" $rps" n_p99s+=" $p99"
    done
    k_rps=$(median $k_rpss) k_p99=$(median $k_p99s) n_rps=$(median $n_rpss) n_p99=$(median $n_p99s)
    rps_ratio=$(awk -v a="$k_rps" -v b="$n_rps" 'BEGIN {printf "%.2f", a / b}')
    p99_ratio=$(awk -v a="$k_p99" -v b="$n_p99" 'BEGIN {printf "%.2f", a / b}')
    verdict=$(awk -v r="$rps_ratio" -v p="$p99_ratio" -v e="$k_bad" 'BEGIN {
      print (r >= 1.0 && p <= 2.0 && e == 0) ? "meets" : "misses" }')
    [[ $verdict == meets ]] || status=1
    [[ $k_bad == 0 ]] || verdict+=" ($k_bad errors)"
    printf '%-15s %5s | %12.0f %10.0f | %12.0f %10.0f | %10s %9s | %s\n' "$page" "$connections" "$k_rps" \
      "$k_p99" "$n_rps" "$n_p99" "$rps_ratio" "$p99_ratio" "$verdict"
  done
done

[[ ${KABEMI_BENCH_QUICK:-0} == 1 ]] && exit $status
install="/install/kabemi_install.php?os=2&ram=3"
load "http://127.0.0.1:$port$install" 256
verdict=$(awk -v r="$rps" -v e="$bad" 'BEGIN {print (r >= 100000 && e == 0) ? "meets" : "misses"}')
[[ $verdict == meets ]] || status=1
printf 'install reports into SQLite, 256 connections: %.0f/s, p99 %.0f us, %s errors: %s (target >= 100,000/s)\n' \
  "$rps" "$p99" "$bad" "$verdict"
stop_server TERM

# kill -9 in the middle of a load; $1 the path, $2 the table whose rows the answers stand for.
# Prints the answers acknowledged and the rows kept, over all rounds.
kill_rounds() {
  local path=$1 table=$2 rounds=$3 data="$work/kill-$2" round before after ok
  acknowledged=0 kept=0 lost=0
  for ((round = 0; round < rounds; round++)); do
    before=0
    [[ -f $data/kabemi-server.db ]] && before=$(sqlite3 "$data/kabemi-server.db" "SELECT COUNT(*) FROM $table")
    start_server "$data"
    [[ -n $address ]] || { echo "run.sh: kabemi-server did not start" >&2; exit 1; }
    (sleep 1 && kill -9 "$server_pid" || true) &
    local killer=$!
    { load "$address$path" 64 2; wait "$killer"; wait "$server_pid" || true; } 2> /dev/null
    after=$(sqlite3 "$data/kabemi-server.db" "SELECT COUNT(*) FROM $table")
    ok=$((requests - non2xx))
    acknowledged=$((acknowledged + ok))
    kept=$((kept + after - before))
    ((after - before >= ok)) || lost=$((lost + ok - (after - before)))
  done
}

kill_rounds "$install" installs 20
verdict=$([[ $lost == 0 ]] && echo meets || echo misses)
[[ $verdict == meets ]] || status=1
echo "kill -9 x 20 under install reports: $acknowledged acknowledged, $kept kept," \
  "$lost acknowledged and lost: $verdict (target 0)"
kill_rounds "$footer?$footer_query" ad_loads 5
echo "kill -9 x 5 under the footer page: $acknowledged pages served, $kept ad loads kept, $lost lost with" \
  "the server (ad loads are answered before their commit)"
exit $status
