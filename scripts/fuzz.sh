#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) in
# build/fuzz and runs each for a short while on its seed corpus in tests/data/fuzz/<name>/.
#   FUZZ_SECONDS  seconds per target (default 20)
#   FUZZ_JOBS     build jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
jobs="${FUZZ_JOBS:-2}"
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORVO_BUILD_FUZZERS=ON -DZORVO_SANITIZE=ON -DZORVO_BUILD_TESTS=OFF -DZORVO_BUILD_BENCHMARKS=OFF \
  "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION" \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION" >/dev/null

targets=()
for src in fuzz/*.cpp; do
  targets+=("zorvo_fuzz_$(basename "$src" .cpp)")
done
[ ${#targets[@]} -eq 0 ] && { echo "no fuzz targets"; exit 0; }
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
for t in "${targets[@]}"; do
  name="${t#zorvo_fuzz_}"
  seeds="tests/data/fuzz/$name"
  work="$build/corpus/$name"  # new inputs go here, never into the committed seeds
  mkdir -p "$work" "$build/crashes"
  # A target's own libFuzzer options: a line "// fuzz-options: ..." in its source.
  options=$(sed -n 's|^// fuzz-options: *||p' "fuzz/$name.cpp" | head -1)
  echo "== $name ($seconds s)"
  # shellcheck disable=SC2086
  if ! "$build/fuzz/$t" "$work" $( [ -d "$seeds" ] && echo "$seeds" ) $options -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/crashes/$name-" -print_final_stats=1 \
      2>"$build/$name.log"; then
    echo "$name: FAILED (see $build/$name.log and $build/crashes/)"
    tail -40 "$build/$name.log"
    failed=1
  else
    grep -E "stat::number_of_executed_units|Done" "$build/$name.log" | tail -2 || true
  fi
done
exit $failed
