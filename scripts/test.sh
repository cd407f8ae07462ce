#!/usr/bin/env bash
# Sets up what is missing, builds and runs every test.
#   scripts/test.sh             the normal build
#   scripts/test.sh --sanitize  the same under ASan + UBSan, leaks reported as failures
#   scripts/test.sh --release   the same as a plain Release build (-O3, no debug info)
#   scripts/test.sh --whole     the normal build's test binaries, each run whole in one
#                               process in a shuffled order (ZX_SHUFFLE_SEED, default 29),
#                               so a test that leans on another's leftovers shows (not
#                               test_reliability, whose tests each run the game binary)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
whole=false
case "${1:-}" in
  --sanitize) preset=sanitize ;;
  --release) preset=release ;;
  --whole) whole=true ;;
esac
./scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
[ "$preset" = sanitize ] && export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
if $whole; then
  seed="${ZX_SHUFFLE_SEED:-29}"
  echo "each test binary whole, shuffled with seed $seed"
  for binary in "build/$preset"/tests/test_*; do
    [ -x "$binary" ] || continue
    # Its tests share no state in the process: each runs the game binary.
    [ "${binary##*/}" = test_reliability ] && continue
    echo "== $binary"
    (cd "build/$preset/tests" && "./${binary##*/}" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1)
  done
else
  ctest --preset "$preset"
fi
