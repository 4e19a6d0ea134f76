#!/usr/bin/env bash
# Configures and builds into build/ (used by run.sh and test.sh): everything, or the targets named.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" ${1:+--target "$@"}
python3 scripts/build-times.py build
