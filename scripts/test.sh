#!/usr/bin/env bash
# Set up, build, and run the whole suite twice: the release build, then the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

echo "== release build: tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== ASan+UBSan build: tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANE_SANITIZE=address -DORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# ---------------------------------------------------------------------------------------------
echo "== fuzz targets (clang, libFuzzer + ASan + UBSan): bounded run from the committed seeds"
bash fuzz/run.sh
