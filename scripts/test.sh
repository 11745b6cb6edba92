#!/usr/bin/env bash
# Set up, build, and run the whole suite twice: the release build (and the Debian package built,
# checked, installed and removed), then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer. Then the concurrency stress test under
# ThreadSanitizer, and a bounded run of the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
# stage NAME: prints the seconds since the start, then the name of the stage that begins.
stage() {
  echo "== ($SECONDS s) $1"
}
stage "set-up and release build"
bash scripts/setup.sh
jobs=$(nproc)

stage "release build: tests"
ctest --test-dir build --output-on-failure -j "$jobs"

# The Debian package, built in a tree of its own for /usr, checked (file list, lintian), installed
# with dpkg -i, used, and removed with dpkg -r.
stage "Debian package: build, check, install and remove"
deb=$(bash scripts/package.sh | tail -n 1)
bash scripts/check_package.sh "$deb" --install

stage "ASan+UBSan build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DORVANE_SANITIZE=address -DORVANE_BUILD_BENCH=OFF -DORVANE_UNITY=ON >/dev/null
cmake --build build-asan
stage "ASan+UBSan build: tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

stage "TSan build: three host threads on one instance; lifecycle calls during process"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DORVANE_SANITIZE=thread -DORVANE_BUILD_BENCH=OFF -DORVANE_UNITY=ON >/dev/null
cmake --build build-tsan --target e2e_stress_test
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan -R '^e2e_stress_test$' --output-on-failure

# ---------------------------------------------------------------------------------------------
stage "fuzz targets (clang, libFuzzer + ASan + UBSan): bounded run from the committed seeds"
bash fuzz/run.sh
stage "done"
