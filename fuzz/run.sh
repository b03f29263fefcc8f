#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, FUZZ_JOBS of them at once, and prints a table of
# what they did. Every input that crashed a target or broke an invariant is written under
# fuzz/regressions/<target>/, where `make test` replays it; the corpus grows in the build folder.
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(settings timesheets expenses project_ppp project_ddd
                                      project_ttt project task_file queue mspdi_import)
jobs=${FUZZ_JOBS:-4}
mkdir -p "$build/fuzz-logs"

run_one() {
  local t=$1 kept="$root/fuzz/regressions/$1" corpus="$build/fuzz-corpus/$1"
  local log="$build/fuzz-logs/$1.log" start=$SECONDS
  mkdir -p "$kept" "$corpus"
  local before
  before=$(ls "$kept" | wc -l)
  # The requests of a queue each run a whole report on their own: past some twenty of them a
  # longer queue only takes longer, and the run slows to a crawl as libFuzzer lets inputs grow.
  local longest=()
  [ "$t" = queue ] && longest=(-max_len=512)
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${longest[@]}" \
    -print_final_stats=1 -artifact_prefix="$kept/" "$corpus" "$root/fuzz/seeds/$t" >"$log" 2>&1
  local runs breaks crashes
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  breaks=$(grep -c '^invariant broken:' "$log")
  crashes=$(($(ls "$kept" | wc -l) - before - breaks))
  printf '%s %s %s %s %s %s\n' "$t" "${runs:-0}" $((SECONDS - start)) "$crashes" "$breaks" \
    "$(ls "$corpus" | wc -l)" >"$build/fuzz-logs/$t.row"
}

running=0
for t in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$t" ] || { echo "no fuzz target $t in $build" >&2; exit 2; }
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait

failed=0
echo
echo "| target | executions | time (s) | crashes | invariant breaks | corpus size |"
echo "|---|---|---|---|---|---|"
for t in "${targets[@]}"; do
  read -r name runs time crashes breaks corpus <"$build/fuzz-logs/$t.row"
  echo "| $name | $runs | $time | $crashes | $breaks | $corpus |"
  [ "$crashes" -eq 0 ] && [ "$breaks" -eq 0 ] || failed=1
done
[ "$failed" -eq 0 ] || echo "Inputs kept under fuzz/regressions/; the logs are in $build/fuzz-logs/." >&2
exit "$failed"
