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

build=0
scripts/build.sh || build=1
# The benchmarks and the sanitized readers compile beside the unit tests, in a group of their own as
# the day tests: much of a unit test's time is a wait for its condition (a timer, another
# workstation's lock, the modem's reply), so the tests alone left the cores half idle. Every
# benchmark program is compiled and linked (not run), unoptimised as nothing times them here, so a
# change that breaks one is seen; the readers of outside input (RTF, grid template files, workbooks,
# JSON texts, ini files, upgrade packages) are built once more with the address and
# undefined-behaviour sanitizers in a folder of their own, and their tests run.
beside_log=build/Testing/beside.log
setsid bash -c '
  status=0
  cmake --build build --target benchmarks_compiled -j "$1" || status=1
  if cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_SANITIZED_READERS=ON >/dev/null &&
     cmake --build build/asan -j "$1"; then
    ctest --test-dir build/asan --output-on-failure -j "$1" || status=1
  else
    status=1
  fi
  exit "$status"' beside "$jobs" >"$beside_log" 2>&1 &
beside=$!
stop_beside() { kill -TERM -- -"$beside" 2>/dev/null || true; }
trap 'stop_day; stop_beside; exit 130' INT TERM
trap 'stop_day; stop_beside' EXIT
echo "The benchmarks and the sanitized readers build meanwhile; their output follows ($beside_log)."

if [ "$build" -eq 0 ]; then
  # Every test but the day tests, twice as many at a time as there are cores, for the same reason.
  ctest --test-dir build --output-on-failure -j "$((2 * jobs))" -LE '^day$' || status=1
else
  status=1
fi
beside_status=0
wait "$beside" || beside_status=$?
cat "$beside_log"
[ "$beside_status" -eq 0 ] || status=1

day_status=0
wait "$day" || day_status=$?
trap - INT TERM EXIT
cat "$day_log"
[ "$day_status" -eq 0 ] || status=1
exit "$status"
