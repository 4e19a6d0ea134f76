#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits 0 only when all pass.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
jobs="$(nproc)"
status=0

# The day tests first: driving the main program from outside, they keep about half of one core busy
# for ten minutes, so they start as soon as it is built, and everything else (the test programs, the
# unit tests, the benchmarks, the sanitized readers) runs beside them on the CPU they leave idle.
# Their output is kept and shown last.
scripts/build.sh day_programs
mkdir -p build/Testing
day_log=build/Testing/day.log
# A group of its own: an interrupted run ends the day tests and what they started (X servers).
setsid ctest --test-dir build/tests/day --output-on-failure -j "$jobs" >"$day_log" 2>&1 &
day=$!
stop_day() { kill -TERM -- -"$day" 2>/dev/null || true; }
trap 'stop_day; exit 130' INT TERM
trap stop_day EXIT
echo "The day tests run meanwhile; their output follows at the end ($day_log)."

if scripts/build.sh; then
  # Every test but the day tests.
  ctest --test-dir build --output-on-failure -j "$jobs" -LE '^day$' || status=1
else
  status=1
fi
# Every benchmark program is compiled (not run), so a change that breaks one is seen here.
cmake --build build --target benchmarks -j "$jobs" || status=1
# The readers of outside input (RTF, grid template files, workbooks, JSON texts, ini files, upgrade
# packages) once more, built with the address and undefined-behaviour sanitizers in a folder of
# their own.
if cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_SANITIZED_READERS=ON >/dev/null &&
   cmake --build build/asan -j "$jobs"; then
  ctest --test-dir build/asan --output-on-failure -j "$jobs" || status=1
else
  status=1
fi

day_status=0
wait "$day" || day_status=$?
trap - INT TERM EXIT
cat "$day_log"
[ "$day_status" -eq 0 ] || status=1
exit "$status"
