#!/usr/bin/env bash
# Runs every benchmark of a release build: the Google Benchmark programs (bench_*) and the
# scripted ones (bench/*/run.sh, given the build folder).
set -euo pipefail
build=${1:-build/bench}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for program in "$build"/bin/bench_*; do
  [[ -x "$program" ]] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_counters_tabular=true || status=1
done
for script in "$here"/*/run.sh; do
  [[ -x "$script" ]] || continue
  echo "== ${script#"$here"/}"
  "$script" "$build" || status=1
done
exit $status
