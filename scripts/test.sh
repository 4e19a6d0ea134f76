#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; exits 0 only when all pass.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
