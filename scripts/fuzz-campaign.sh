#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, ASan + UBSan) and runs every one of them in
# parallel for SECONDS, each from its seeds in fuzz/corpus/<target>, then prints per target
# the executions, coverage (cov, ft), corpus size and the inputs that failed. Exits non-zero
# when any target found a crash, a leak or a time-out.
#
#   scripts/fuzz-campaign.sh [SECONDS] [JOBS]      # defaults: 900 seconds, every target at once
#
# CI runs it with a few seconds and two jobs as a smoke pass. Inputs the run adds are kept in
# $FUZZ_BUILD_DIR/corpus/<target> (not in the repository); failing inputs land in
# $FUZZ_BUILD_DIR/findings/<target>/. Environment: FUZZ_BUILD_DIR (default build-fuzz),
# FUZZ_NICE (default 10), FUZZ_BUILD_JOBS (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${1:-900}"
BUILD_DIR="$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")"  # absolute: targets change their folder
SOURCE_DIR="$PWD"
NICE="${FUZZ_NICE:-10}"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Optimised, with assertions on and line tables only (enough for the stack traces).
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="-O2 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS="-O2 -gline-tables-only" -DDESKLOR_FUZZ=ON \
  -DDESKLOR_TESTS=OFF -DDESKLOR_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "${FUZZ_BUILD_JOBS:-3}" -t fuzz_all

targets=()
for source in fuzz/fuzz_*.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
JOBS="${2:-${#targets[@]}}"

# The dictionary of a target: JSON for the answer and list readers, XML for the files.
dictionary_of() {
  case "$1" in
    fuzz_answer|fuzz_whole_list|fuzz_whole_list_readers|fuzz_nav_tree|fuzz_statement|fuzz_report_cells|fuzz_mark_list|fuzz_risk_rule) echo "$SOURCE_DIR/fuzz/dict/json.dict" ;;
    fuzz_login_files|fuzz_xml_config) echo "$SOURCE_DIR/fuzz/dict/xml.dict" ;;
  esac
}

# Runs a target until its time is up; after a finding it starts again from the grown corpus,
# so one known fault does not end the target's campaign.
run_target() {
  local target="$1" corpus="$BUILD_DIR/corpus/$1" findings="$BUILD_DIR/findings/$1"
  mkdir -p "$corpus" "$findings" "$SOURCE_DIR/fuzz/corpus/$target"
  local options=(-timeout=20 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
                 -artifact_prefix="$findings/")
  local dict
  dict="$(dictionary_of "$target")"
  [ -n "$dict" ] && options+=(-dict="$dict")
  local deadline=$(( $(date +%s) + SECONDS_EACH )) left started
  while left=$(( deadline - $(date +%s) )); [ "$left" -gt 0 ]; do
    started=$(date +%s)
    # New inputs go to the first folder; the committed seeds are only read.
    nice -n "$NICE" env QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/$target" "${options[@]}" -max_total_time="$left" \
      "$corpus" "$SOURCE_DIR/fuzz/corpus/$target" >>"$BUILD_DIR/findings/$target.log" 2>&1 || true
    # A run that fails within seconds fails on its seeds: starting again would repeat it.
    [ $(( $(date +%s) - started )) -ge 10 ] || break
  done
}
export -f run_target dictionary_of
export SECONDS_EACH BUILD_DIR SOURCE_DIR NICE
rm -rf "$BUILD_DIR/findings"
printf '%s\n' "${targets[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_target {}'

# libFuzzer's final statistics and its last coverage line give the figures.
failed=0
failing_targets=0
printf '%-22s %12s %8s %8s %8s  %s\n' target executions cov ft corpus findings
for target in "${targets[@]}"; do
  log="$BUILD_DIR/findings/$target.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | awk '{ sum += $1 } END { if (NR) print sum }' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  corpus=$(find "$BUILD_DIR/corpus/$target" "fuzz/corpus/$target" -type f | wc -l)
  # A slow unit is no failure (a first use builds its tables); crashes, leaks, time-outs and
  # running out of memory are.
  found=$(find "$BUILD_DIR/findings/$target" -type f ! -name 'slow-unit-*' | wc -l)
  status="${found}"
  if [ "$found" -ne 0 ] || [ -z "$runs" ]; then
    failed=1
    failing_targets=$((failing_targets + 1))
    status="$found ($(grep -a '^SUMMARY' "$log" | sort | uniq -c | sed 's/ *SUMMARY: //' | cut -c1-90 | paste -sd';' || true); log: $log)"
  fi
  printf '%-22s %12s %8s %8s %8s  %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$corpus" "$status"
done
echo "fuzz: $(( ${#targets[@]} - failing_targets )) passed, $failing_targets failed"
exit "$failed"
