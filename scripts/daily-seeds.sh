#!/usr/bin/env bash
# Flies the day's flight of every date of a span with the expert autopilot on
# a fresh profile and checks that its first run reaches the goal: every day's
# course must be passable. Prints the days that are not, and a summary; exits
# 1 when any day falls short.
#   scripts/daily-seeds.sh                        the 365 days from today (UTC)
#   scripts/daily-seeds.sh --from 20270101 --days 30 --sizes "1920x1080 1024x768"
# Options: --binary PATH (default build/default/zephyrix), --frames N (40000),
# --jobs N (5), --skill NAME (the autopilot skill, when the game has several).
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/default/zephyrix
from="$(date -u +%Y%m%d)"
days=365
sizes="1920x1080"
frames=40000
jobs=5
skill=expert
while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary="$2"; shift 2 ;;
    --from) from="$2"; shift 2 ;;
    --days) days="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --skill) skill="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$binary" ] || { echo "no binary at $binary (build first)" >&2; exit 2; }
binary="$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")"
# A game with autopilot skills is asked for the expert; one without has one pilot.
pilot="--autopilot"
if "$binary" --help | grep -q -- "--autopilot\[=SKILL\]"; then pilot="--autopilot=$skill"; fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

# One day at one size: "day size seed result" on one line.
fly() {
  local day="$1" size="$2" dir="$work/$1-$2"
  mkdir -p "$dir"
  sqlite3 "$dir/profile.db" "PRAGMA journal_mode=WAL;
    CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER);
    INSERT INTO settings VALUES ('TUTORIALCOMPLETED', 1);" >/dev/null
  "$binary" --headless --start dailyrun --day "$day" $pilot --size "$size" --frames "$frames" \
    --profile "$dir/profile.db" >"$dir/log.txt" 2>&1 || true
  local result
  if grep -m1 -E "goal reached|screen Game Over" "$dir/log.txt" | grep -q "goal reached"; then
    result=passed
  elif grep -q "screen Game Over" "$dir/log.txt"; then
    result="CRASHED"
  else
    result="UNFINISHED in $frames frames"
  fi
  echo "$day $size $result"
  rm -rf "$dir"
}
export -f fly
export binary frames pilot work

list="$work/days.txt"
python3 - "$from" "$days" "$sizes" >"$list" <<'PY'
import datetime, sys
start = datetime.datetime.strptime(sys.argv[1], "%Y%m%d").date()
for i in range(int(sys.argv[2])):
    for size in sys.argv[3].split():
        print((start + datetime.timedelta(days=i)).strftime("%Y%m%d"), size)
PY
results="$work/results.txt"
xargs -P "$jobs" -L 1 bash -c 'fly "$0" "$1"' <"$list" | sort >"$results"
grep -v " passed$" "$results" || true
total=$(wc -l <"$results")
passed=$(grep -c " passed$" "$results" || true)
echo "daily seeds: $passed of $total days passable by the autopilot ($pilot), from $from, sizes $sizes"
[ "$passed" -eq "$total" ]
