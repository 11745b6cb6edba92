#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz with clang (ORVANE_FUZZ=ON: libFuzzer, ASan, UBSan) and
# runs each from its seeds in fuzz/corpus/ for FUZZ_SECONDS_EACH seconds (default 9: about one
# minute for all seven). Prints the executions per target; exits 1 when any target crashed, leaving
# the crashing input in build-fuzz/artifacts/. New inputs a run finds stay in a temporary folder,
# so the committed seeds change only by hand.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(fuzz_state_component fuzz_read_all fuzz_param_text fuzz_caption_data fuzz_dial_strip
  fuzz_manifest fuzz_render_context)
seconds=${FUZZ_SECONDS_EACH:-9}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DORVANE_FUZZ=ON -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF -DORVANE_UNITY=ON >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/artifacts
failed=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  log="build-fuzz/artifacts/$target.log"
  # -timeout: one input taking longer than 25 s is a hang and fails the run as well.
  # -seed: the same inputs on every run, so the test command is reproducible; set FUZZ_SEED=0
  # for a random seed when fuzzing longer on demand.
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/$target" -max_total_time="$seconds" -seed="${FUZZ_SEED:-1}" -timeout=25 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
    "$work/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    elapsed=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    rate=$((runs / (elapsed > 0 ? elapsed : 1)))
    echo "$target: $runs executions in ${elapsed}s ($rate per second)"
  else
    echo "$target: CRASHED (log: $log)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz:|orvane: panic|artifact_prefix|Test unit written)' \
      "$log" | head -20 || true
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: crashes in ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran without a crash"
