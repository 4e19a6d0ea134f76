#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits 0 only when all pass.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
scripts/build.sh
# Every benchmark program is compiled (not run), so a change that breaks one is seen here.
cmake --build build --target benchmarks -j "$(nproc)"
# The readers of outside input (RTF, grid template files, workbooks, JSON texts, ini files, upgrade
# packages) once more, built
# with the address and undefined-behaviour sanitizers in a folder of their own.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_SANITIZED_READERS=ON >/dev/null
cmake --build build/asan -j "$(nproc)"
status=0
ctest --test-dir build/asan --output-on-failure -j "$(nproc)" || status=1
# The whole suite last, so that its summary closes the run.
ctest --test-dir build --output-on-failure -j "$(nproc)" || status=1
exit "$status"
