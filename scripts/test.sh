#!/usr/bin/env bash
# Sets up what is missing, builds and runs every test.
#   scripts/test.sh             the normal build
#   scripts/test.sh --sanitize  the same under ASan + UBSan, leaks reported as failures
#   scripts/test.sh --release   the same as a plain Release build (-O3, no debug info)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
case "${1:-}" in
  --sanitize) preset=sanitize ;;
  --release) preset=release ;;
esac
./scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
[ "$preset" = sanitize ] && export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
ctest --preset "$preset"
