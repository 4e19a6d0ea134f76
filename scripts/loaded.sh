#!/usr/bin/env bash
# Runs a command (by default the whole test command, scripts/test.sh) beside CPU-bound processes,
# twice as many as the cores this shell may use, the way a shop's build machine is busy with other
# work. The busy processes end with the command, and on their own after LOAD_SECONDS (default 3600)
# should this script be killed outright; the command itself is ended after the same time.
#   scripts/loaded.sh                          the whole suite under load
#   scripts/loaded.sh ctest --test-dir build -LE '^day$' -j 4 --output-on-failure
#   LOAD_BUSY=6 LOAD_SECONDS=900 scripts/loaded.sh build/tests/messaging_tests --gtest_repeat=20
# Exits with the command's status (124 when it ran out of time).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${LOAD_SECONDS:-3600}"
busy="${LOAD_BUSY:-$(($(nproc) * 2))}"
[ $# -gt 0 ] || set -- scripts/test.sh

pids=()
command=
stop() {
  [ -z "$command" ] || kill -TERM "$command" 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < busy; i++)); do
  timeout "$seconds" sh -c 'while :; do :; done' &
  pids+=("$!")
done
echo "$busy busy processes beside: $* (at most ${seconds} s)" >&2
# In a process group of its own, all of which the time limit (or an interrupt here) ends.
timeout "$seconds" "$@" &
command=$!
status=0
wait "$command" || status=$?
command=
exit "$status"
