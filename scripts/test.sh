#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds and runs every test (unit and scenario)
# under AddressSanitizer and UndefinedBehaviorSanitizer, builds the benchmarks of the release preset
# (without running them), runs each parser fuzzer briefly, then builds the web build and runs its
# browser test (scripts/web.sh --test).
# ZORVO_TEST_PRESETS="debug asan" runs the plain debug build too; ZORVO_TEST_WEB=0 leaves out the web.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/check-format.sh
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
for preset in ${ZORVO_TEST_PRESETS:-asan}; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
done
echo "== release benchmarks (built, not run)"
cmake --preset release -DZORVO_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build/release -j"$jobs" --target zorvo_benchmarks
echo "== fuzz"
FUZZ_SECONDS="${FUZZ_SECONDS:-15}" FUZZ_JOBS="$jobs" ./scripts/fuzz.sh
if [ "${ZORVO_TEST_WEB:-1}" != 0 ]; then
  echo "== web (build and browser test)"
  ./scripts/web.sh --test
fi
