#!/usr/bin/env bash
# Sets up what is missing, builds the game and starts it in a window.
# Only the game and its assets are built here; the tests and benchmarks
# build with ./scripts/test.sh. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target zephyrix
exec ./build/default/zephyrix "$@"
