#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each one on a
# corpus seeded from the game's own files.
#   scripts/fuzz.sh          5 seconds a target (what CI runs)
#   scripts/fuzz.sh 3600     an hour a target
# The corpus grows in build/fuzz/corpus/<target>; an input that crashes lands
# in build/fuzz/findings/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
./scripts/setup.sh
cmake --preset fuzz >/dev/null
if ! cmake --build --preset fuzz >build/fuzz-build.log 2>&1; then
  tail -n 40 build/fuzz-build.log
  echo "fuzz targets failed to build (whole log: build/fuzz-build.log)"
  exit 1
fi

bin=build/fuzz/tests/reliability/fuzz
assets=build/default/assets  # the generated asset tree, when the default build ran
seeds=tests/reliability/seeds
mkdir -p build/fuzz/findings

seed() {  # target, files...
  local dir="build/fuzz/corpus/$1"
  shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/seed-$(basename "$f")"; done
  true
}
seed FuzzShapeFile "$assets/Cop.json" "$assets/obsshape.json" "$seeds"/*.json
seed FuzzPatternFile assets/data/obsPattern.json "$seeds"/*.json
seed FuzzPlist $(find "$assets" -name '*.plist' 2>/dev/null | head -n 6) "$seeds"/*.plist
seed FuzzInputScript "$seeds"/*.txt

status=0
for target in FuzzShapeFile FuzzPatternFile FuzzPlist FuzzInputScript; do
  log="build/fuzz/$target.log"
  if ASAN_OPTIONS=detect_leaks=1 "$bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target-" \
      "build/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "$target: $runs executions in ${seconds}s, no finding"
  else
    echo "$target: FINDING (see $log and build/fuzz/findings/)"
    tail -n 30 "$log"
    status=1
  fi
done
exit $status
