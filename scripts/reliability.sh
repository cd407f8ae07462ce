#!/usr/bin/env bash
# The reliability suite at any size, on the normal build (or --sanitize):
#   scripts/reliability.sh                       what CI runs: 30 kills, 300 soak runs, 3 write-fault
#                                                positions per play and kind, 5 s of fuzzing a target
#   scripts/reliability.sh --kills 1000 --soak 3000 --faults 40 --two 400 --fuzz 600
# --kills N   SIGKILLs of the game in scripted play, each followed by the profile checks
# --seed S    the random kill moments (printed by every run)
# --soak N    runs played in one process while its memory is watched
# --faults N  positions of the first failing profile write tried per play and kind of fault
# --two N     run ends of the first of two games on one profile
# --fuzz S    seconds of libFuzzer per reader (0 skips the fuzzers)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default kills=30 soak="" faults="" two="" fuzz=5 seed=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) preset=sanitize ;;
    --kills) kills="$2"; shift ;;
    --seed) seed="$2"; shift ;;
    --soak) soak="$2"; shift ;;
    --faults) faults="$2"; shift ;;
    --two) two="$2"; shift ;;
    --fuzz) fuzz="$2"; shift ;;
    *) echo "usage: $0 [--sanitize] [--kills N] [--seed S] [--soak N] [--faults N] [--two N] [--fuzz SECONDS]" >&2; exit 2 ;;
  esac
  shift
done
./scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ZX_KILL_TRIALS="$kills"
[ -n "$seed" ] && export ZX_KILL_SEED="$seed"
[ -n "$soak" ] && export ZX_SOAK_RUNS="$soak"
[ -n "$faults" ] && export ZX_FAULT_TRIALS="$faults"
[ -n "$two" ] && export ZX_TWO_GAMES_RUNS="$two"
"build/$preset/tests/test_reliability"
if [ "$fuzz" != 0 ]; then ./scripts/fuzz.sh "$fuzz"; fi
