#!/usr/bin/env bash
# Runs every fuzz target for a while, seeded with the game's real files, and prints what each
# ran. Usage: tests/fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$build/fuzz-work
rm -rf "$work"
mkdir -p "$work/seeds/TextFiles"

# The text files go in as one input: the question file, a NUL byte, the keyword file.
{ cat "$root/assets/textfile/quest.txt"; printf '\0'; cat "$root/assets/textfile/words.txt"; } \
  > "$work/seeds/TextFiles/game"
for f in "$root"/tests/fixtures/textfile/*; do
  [[ -f $f ]] && cp "$f" "$work/seeds/TextFiles/fixture-$(basename "$f")"
done

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="allocator_may_return_null=1"
status=0
run() {
  local name=$1
  shift
  mkdir -p "$work/corpus/$name"
  local log=$work/$name.log
  if "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
       -artifact_prefix="$work/$name-" "$work/corpus/$name" "$@" > "$log" 2>&1; then
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$name: ${runs:-0} executions, 0 crashes"
  else
    echo "fuzz_$name: FAILED, see $log"
    tail -40 "$log"
    status=1
  fi
}

run TextFiles "$work/seeds/TextFiles"
run StoreValue "$root/tests/fuzz/seeds/store_value"
run LibraryYaml "$root/assets/library"
run DriverScript "$root/tests/e2e/scripts"
run BlockList "$root/tests/fuzz/seeds/block_list"
run VideoSettings "$root/tests/fuzz/seeds/video_settings"
run HtmlPage "$root/tests/platform_web/corpus"
run ServerQuery "$root/tests/fuzz/seeds/server_query"
exit $status
