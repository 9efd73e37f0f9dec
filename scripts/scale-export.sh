#!/usr/bin/env bash
# A deals export at scale through the whole console (start-up with the scripted login, the
# report tree's top group, the deals page, 导出 and its dialog) and the real gateway module
# against the in-process loopback server, its file compared byte for byte with one written
# independently from the server's rows:
#   scripts/scale-export.sh [ROWS]   (default 1000000)
# Builds test_reportpages in DESKLOR_BUILD_DIR (default build; use a Release build such as
# build-rel for a million rows) and prints the time from the click on 导出 to the box that
# tells the export ended, and the process's peak. Needs several gigabytes of memory at a
# million rows.
set -euo pipefail
cd "$(dirname "$0")/.."
ROWS="${1:-1000000}"
BUILD="${DESKLOR_BUILD_DIR:-build}"
cmake --build "$BUILD" -j "${DESKLOR_JOBS:-4}" --target test_reportpages Wardel
cd "$BUILD/bin"
TIMER=()
[ -x /usr/bin/time ] && TIMER=(/usr/bin/time -f "whole run: %e s, peak (VmHWM) %M KB")
env QT_QPA_PLATFORM=offscreen LC_ALL=de_DE.UTF-8 DESKLOR_SOURCE_DIR="$PWD/../.." \
    DESKLOR_TEST_OUTPUT="$PWD/../test-output" DESKLOR_SCALE_ROWS="$ROWS" \
    "${TIMER[@]}" ./test_reportpages --gtest_filter='ScaleExportTest.*'
