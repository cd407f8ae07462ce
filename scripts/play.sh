#!/usr/bin/env bash
# Sets up what is missing, builds and starts the game in a window.
# Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec ./build/default/zephyrix "$@"
