#!/usr/bin/env bash
# Installs what is missing, builds, assembles the run folder build/run/ and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
run=build/run
main="$run/Korvel家电维修管理系统"
if [ ! -x "$main" ]; then
  echo "The main program is not built yet: the run folder $run holds what exists so far:"
  ls -la "$run"
  exit 0
fi
cd "$run" && exec "./Korvel家电维修管理系统"
