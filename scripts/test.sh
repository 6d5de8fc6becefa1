#!/usr/bin/env bash
# Builds everything (installing what the build needs) and runs every test headless.
# KESTREL_BUILD_DIR and KESTREL_CMAKE_ARGS choose another build (the sanitizer build of CI).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${KESTREL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${KESTREL_BUILD_TYPE:-RelWithDebInfo} ${KESTREL_CMAKE_ARGS:-}
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
