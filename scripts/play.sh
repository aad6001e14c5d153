#!/usr/bin/env bash
# Sets up the machine, builds the game and plays it. Extra arguments go to the game
# (try --help). Without a display the game runs headless and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target snowroll
exec build/release/src/app/snowroll "$@"
