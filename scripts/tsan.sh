#!/usr/bin/env bash
# Builds the test programs whose tests cross threads with ThreadSanitizer in a folder of its own
# and runs them whole: the gateway (test_wardel), the session object against the in-process
# server (test_api), and the whole console against it, whose answers come on the gateway's
# worker (test_shell, test_pages, test_reportpages). Exits non-zero when a test fails or
# ThreadSanitizer reports anything scripts/tsan.supp does not name. About 24 minutes on a busy
# 8-core machine, most of it in the three whole-console programs.
#
#   scripts/tsan.sh              # build with DESKLOR_JOBS (default 3) jobs, then run
#
# Environment: DESKLOR_TSAN_BUILD_DIR (default build-tsan), DESKLOR_JOBS (build and test jobs).
# Each test's output lands in <build dir>/tsan-logs/<program>/<test>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE_DIR="$PWD"
BUILD_DIR="$(realpath -m "${DESKLOR_TSAN_BUILD_DIR:-build-tsan}")"
JOBS="${DESKLOR_JOBS:-3}"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDESKLOR_TSAN=ON \
  -DDESKLOR_SANITIZE=OFF -DDESKLOR_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target test_wardel test_api test_shell test_pages test_reportpages Wardel

PROGRAMS=(test_wardel test_api test_shell test_pages test_reportpages)

mkdir -p "$BUILD_DIR/tsan-logs" "$BUILD_DIR/test-output"
# Qt, OpenSSL and the C++ library are not instrumented: their own accesses are left out, the
# project's accesses through them are not.
export TSAN_OPTIONS="suppressions=$SOURCE_DIR/scripts/tsan.supp ignore_noninstrumented_modules=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen LC_ALL=de_DE.UTF-8 DESKLOR_SOURCE_DIR="$SOURCE_DIR" \
  DESKLOR_TEST_OUTPUT="$BUILD_DIR/test-output"
cd "$BUILD_DIR/bin"
# Each test runs in a process of its own, as ctest runs them: the console's session object
# lives as long as its process, so a test that follows another in one process would meet the
# first one's gateway worker.
run_one() {
  local program=$1 test=$2 logs=$3
  local log="$logs/${test//\//_}.log"
  if ! "./$program" --gtest_filter="$test" >"$log" 2>&1 || grep -q '^WARNING: ThreadSanitizer' "$log"; then
    echo "$test" >>"$logs/failed"
  fi
}
export -f run_one
failed=()
for program in "${PROGRAMS[@]}"; do
  logs="$BUILD_DIR/tsan-logs/$program"
  rm -rf "$logs" && mkdir -p "$logs"
  start=$(date +%s)
  "./$program" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' >"$logs/tests"
  xargs -P "$JOBS" -I{} bash -c 'run_one "$@"' _ "$program" {} "$logs" <"$logs/tests"
  count=$(wc -l <"$logs/tests")
  if [ -s "$logs/failed" ]; then
    failed+=("$program")
    echo "$program: $(wc -l <"$logs/failed") of $count tests failed or were reported, $(( $(date +%s) - start )) s:"
    sed 's/^/  /' "$logs/failed"
    cat "$logs"/*.log | grep -E '^SUMMARY: ThreadSanitizer' | sort | uniq -c || true
  else
    echo "$program: $count tests clean, $(( $(date +%s) - start )) s"
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "ThreadSanitizer run failed: ${failed[*]} (logs in $BUILD_DIR/tsan-logs/<program>/)"
  exit 1
fi
echo "ThreadSanitizer run clean"
