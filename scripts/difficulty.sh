#!/usr/bin/env bash
# Flies the first run of a fresh profile (first copter) for N seeds per player
# and screen shape, and prints how far the runs get, how many reach 4000 m,
# the coins they bring and how often they end in each level group.
#   scripts/difficulty.sh                            20 seeds, every player, the five shapes
#   scripts/difficulty.sh --seeds 5 --players "none expert" --sizes 2520x1080
# Players: none (no input at all), casual, good, expert (the autopilot's skills).
# Options: --binary PATH (default build/default/zephyrix), --frames N (27000,
# a 4000 m run and its fly-in), --jobs N (6), --assets DIR (the binary's own).
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/default/zephyrix
sizes="1920x1080 1024x768 2520x1080 1280x1024 1920x1200"
players="none casual good expert"
seeds=20
frames=27000
jobs=6
assetdir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --players) players="$2"; shift 2 ;;
    --seeds) seeds="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --assets) assetdir="$(cd "$2" && pwd)"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$binary" ] || { echo "no binary at $binary (build first)" >&2; exit 2; }
case "$seeds" in '' | *[!0-9]*) echo "--seeds wants a count" >&2; exit 2 ;; esac
binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

# Reads one game's trace until its first run ends and prints one JSON line:
# the distance, whether it reached the goal, the run's coins, the level group
# it ended in and the metres flown in each group.
cat >"$work/reduce.py" <<'EOF'
import json, re, sys
distance = re.compile(r'"distance":(\d+),"coins":(\d+),"level":"(\w+)"')
flown, last, first = {}, None, {}
end = None
with open(sys.argv[1]) as f:
    for line in f:
        if '"scene":"GameLayer"' not in line:
            continue
        if '"phase":"runend"' in line or '"phase":"ending"' in line:
            end = "goal" if '"phase":"ending"' in line else "crash"
            break
        m = distance.search(line)
        if m and '"phase":"flight"' in line:
            d, coins, level = int(m[1]), int(m[2]), m[3]
            first.setdefault(level, d)
            flown[level] = d - first[level]
            last = (d, coins, level)
d, coins, level = last or (0, 0, "easiestnr")
goal = end == "goal"
print(json.dumps({"distance": 4000 if goal else d, "goal": goal, "coins": coins,
                  "died": None if goal or end is None else level, "flown": flown}))
EOF

# One game: the first run of seed $3 at size $2 for player $1.
fly() {
  local player="$1" size="$2" seed="$3" dir="$work/$1-$2-s$3"
  mkdir -p "$dir"
  mkfifo "$dir/trace"
  local pilot=() assets=()
  [ -z "$assetdir" ] || assets=(--assets "$assetdir")
  case "$player" in
    none) ;;
    expert) pilot=(--autopilot) ;;
    *) pilot=("--autopilot=$player") ;;
  esac
  # This shell keeps the trace open too, so the reader never waits for a game
  # that ended before opening it, and sees its end once the game is gone.
  exec 9<>"$dir/trace"
  (cd "$dir" && exec "$binary" --headless "${pilot[@]}" "${assets[@]}" --start run --seed "$seed" --size "$size" \
    --frames "$frames" --profile profile.db --trace trace >log.txt 2>&1 9>&-) &
  local pid=$!
  # The reader stops the game once the first run has ended.
  { python3 "$work/reduce.py" "$dir/trace" >"$dir/result" 9>&-; kill "$pid" 2>/dev/null || true; } &
  local reader=$!
  wait "$pid" 2>/dev/null || true
  exec 9>&-
  wait "$reader" || true
}
export -f fly
export binary frames work assetdir

for player in $players; do for size in $sizes; do for seed in $(seq 1 "$seeds"); do
  echo "$player $size $seed"
done; done; done | xargs -P "$jobs" -n 3 bash -c 'fly "$0" "$1" "$2"'

python3 - "$work" "$seeds" "$players" "$sizes" <<'EOF'
import json, os, sys
work, seeds, players, sizes = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(), sys.argv[4].split()
groups = ["easiestnr", "easynr", "easysr", "easygr", "hardnr", "hardsr", "hardgr", "easyvr", "hardgr2",
          "hardnr2", "hardvr"]

def quartiles(values):
    v = sorted(values)
    def at(q):
        i = q * (len(v) - 1)
        lo = int(i)
        hi = min(lo + 1, len(v) - 1)
        return v[lo] + (v[hi] - v[lo]) * (i - lo)
    return at(0.25), at(0.5), at(0.75)

runs = {}
for player in players:
    for size in sizes:
        cell = []
        for seed in range(1, seeds + 1):
            path = os.path.join(work, f"{player}-{size}-s{seed}", "result")
            try:
                with open(path) as f:
                    cell.append(json.load(f))
            except (OSError, ValueError):
                cell.append({"distance": 0, "goal": False, "coins": 0, "died": None, "flown": {}})
        runs[(player, size)] = cell

print(f"{seeds} seeds per cell; distance in metres (median, quartiles), share reaching 4000 m, coins per run")
print()
print("| player | screen | median | quartiles | 4000 m | coins |")
print("|---|---|---|---|---|---|")
for player in players:
    for size in sizes:
        cell = runs[(player, size)]
        q1, med, q3 = quartiles([r["distance"] for r in cell])
        goals = sum(r["goal"] for r in cell)
        coins = sum(r["coins"] for r in cell) / len(cell)
        print(f"| {player} | {size} | {med:.0f} | {q1:.0f}-{q3:.0f} | {goals}/{len(cell)} | {coins:.0f} |")
print()
print("Medians across the shapes (largest over smallest):")
for player in players:
    meds = [quartiles([r["distance"] for r in runs[(player, s)]])[1] for s in sizes]
    ratio = max(meds) / max(min(meds), 1)
    print(f"  {player}: {min(meds):.0f} to {max(meds):.0f} m, factor {ratio:.2f}")
print()
print("Run ends per 100 m flown in each level group (every shape together; - where nobody flew it):")
print()
print("| player | " + " | ".join(groups) + " |")
print("|---|" + "---|" * len(groups))
for player in players:
    cells = []
    for g in groups:
        flown = sum(r["flown"].get(g, 0) for s in sizes for r in runs[(player, s)])
        died = sum(r["died"] == g for s in sizes for r in runs[(player, s)])
        cells.append(f"{100 * died / flown:.2f}" if flown >= 1 else "-")
    print(f"| {player} | " + " | ".join(cells) + " |")
EOF
