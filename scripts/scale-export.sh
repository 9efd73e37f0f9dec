#!/usr/bin/env bash
# A deals export at scale through the real report page and gateway module against the loopback
# server, its file compared byte for byte with one written independently from the server's
# rows: scripts/scale-export.sh [ROWS] (default 1000000). Builds test_reportpages in build/
# first; needs several gigabytes of memory at a million rows.
set -euo pipefail
cd "$(dirname "$0")/.."
ROWS="${1:-1000000}"
cmake --build build -j "${DESKLOR_JOBS:-4}" --target test_reportpages Wardel
cd build/bin
env QT_QPA_PLATFORM=offscreen LC_ALL=de_DE.UTF-8 DESKLOR_SOURCE_DIR="$PWD/../.." \
    DESKLOR_TEST_OUTPUT="$PWD/../test-output" DESKLOR_SCALE_ROWS="$ROWS" \
    ./test_reportpages --gtest_filter='ScaleExportTest.*'
