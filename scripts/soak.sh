#!/usr/bin/env bash
# Plays the real town for a while under the sanitizers: half the time killing the game (SIGKILL at
# random moments and at store writes, then restarting it and checking the store), half the time
# feeding it random touches. Reports kills tried/survived/lost and monkey minutes/crashes.
#   scripts/soak.sh [minutes]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-10}"
jobs="$(nproc)"
[ "$jobs" -gt 4 ] && jobs=4
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake --preset asan >/dev/null
cmake --build build/asan -j"$jobs" --target zorvotown zorvo_kill_shim
work=build/asan/soak
mkdir -p "$work"
half="$(python3 -c "print($minutes / 2)")"
seed="${SOAK_SEED:-$(date +%s)}"
echo "== soak: $minutes minutes, seed $seed"
status=0
python3 tests/soak/kill_test.py --game build/asan/app/zorvotown --shim build/asan/tests/soak/libzorvo_kill_shim.so \
  --work "$work/kill" --seed "$seed" --minutes "$half" --summary "$work/kill.json" || status=1
python3 tests/soak/monkey.py --game build/asan/app/zorvotown --work "$work/monkey" --seed "$seed" \
  --minutes "$half" --summary "$work/monkey.json" || status=1
python3 - "$work" <<'PY'
import json, sys
k = json.load(open(sys.argv[1] + "/kill.json"))
m = json.load(open(sys.argv[1] + "/monkey.json"))
print(f"kills tried {k['tried']} survived {k['survived']} lost {k['lost']} (crashes {k['crashes']})")
print(f"monkey minutes {m['minutes']} runs {m['runs']} crashes {m['crashes']} failures {len(m['failures'])}")
PY
exit $status
