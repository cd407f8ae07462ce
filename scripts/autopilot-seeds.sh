#!/usr/bin/env bash
# Flies the autopilot with the first copter on a fresh profile for a set of
# seeds and screen sizes, and prints how far the first run of each got.
#   scripts/autopilot-seeds.sh                      seeds 1..10 at 1920x1080, 1024x768 and 2520x1080
#   scripts/autopilot-seeds.sh --sizes 2520x1080 --seeds "3 7"
#   scripts/autopilot-seeds.sh --keep out/          keep each trace (out/SIZE-sSEED.jsonl)
# Options: --binary PATH (default build/default/zephyrix), --frames N (30000), --jobs N (3).
# A run that falls short names the kind of the nearest thing at the crash
# (a rock kind, a fireball, the ground, the height limit) and its frame, to
# look at with --screenshot F:file.png.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/default/zephyrix
sizes="1920x1080 1024x768 2520x1080"
seeds="1 2 3 4 5 6 7 8 9 10"
frames=30000
jobs=3
keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --seeds) seeds="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$binary" ] || { echo "no binary at $binary (build first)" >&2; exit 2; }
binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

# One run: its trace reduced to one line "size seed result".
fly() {
  local size="$1" seed="$2" dir="$work/$1-s$2"
  mkdir -p "$dir"
  local rc=0
  (cd "$dir" && exec "$binary" --headless --autopilot --start run --seed "$seed" --size "$size" \
    --frames "$frames" --profile profile.db --trace trace.jsonl >log.txt 2>&1) || rc=$?
  python3 - "$dir/trace.jsonl" "$size" "$seed" "$rc" >"$dir/result" <<'EOF'
import json, sys
path, size, seed, rc = sys.argv[1:5]
kinds = {0: "rock", 1: "gravity", 2: "volcano", 3: "spinner", 4: "gigantic"}
best, last = 0, None
result = None
with open(path) as f:
    for line in f:
        t = json.loads(line)
        if t.get("scene") != "GameLayer":
            continue
        phase = t.get("phase")
        if isinstance(t.get("distance"), int):
            best = max(best, t["distance"])
        if phase == "ending":
            result = f"goal frame {t['frame']}"
            break
        if phase == "runend" and last is not None:
            c = last.get("copter", {})
            cx, cy = c.get("x", 0), c.get("y", 0)
            near, nd = "?", 1e18
            for slot in last.get("slots", []):
                for r in slot:
                    d = (r["x"] - cx) ** 2 + (r["y"] - cy) ** 2
                    if d < nd:
                        nd, near = d, kinds.get(r["type"], str(r["type"]))
            if last.get("fireballs", 0):
                near += "+fireballs"
            result = f"fell frame {t['frame']} near {near} (y {cy:.0f})"
            break
        if phase == "flight":
            last = t
if result is None:
    result = "still flying at the last frame"
if rc != "0":
    result += f", the game exited with {rc}"
print(f"{size} {seed} {best} {result}")
EOF
  if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$dir/trace.jsonl" "$keep/$1-s$2.jsonl" && cp "$dir/log.txt" "$keep/$1-s$2.log"; fi
  rm -f "$dir/trace.jsonl"
}
export -f fly
export binary frames work keep

for size in $sizes; do for seed in $seeds; do echo "$size $seed"; done; done |
  xargs -P "$jobs" -n 2 bash -c 'fly "$0" "$1"'

for size in $sizes; do
  goals=0 total=0
  printf '%s\n' "$size"
  for seed in $seeds; do
    read -r _ _ dist rest <"$work/$size-s$seed/result"
    total=$((total + 1))
    case "$rest" in goal*) goals=$((goals + 1)); dist=4000 ;; esac
    printf '  seed %-3s %5s m  %s\n' "$seed" "$dist" "$rest"
  done
  printf '  %d/%d reach 4000 m\n' "$goals" "$total"
done
