#!/bin/sh
# Re-records the golden replays in tests/replays/: one winning game of every shipped level
# (assets/maps/m<N>.tmx), found by the driver's `solve` search and then recorded by typing the
# same lines into a recording run. Run it (`make replays`) after a change that is meant to alter
# what shots do; the diff of tests/replays/ then shows every level whose outcome moved.
#   scripts/record-replays.sh [BUILD_DIR] [LEVEL...]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
sim="$build/bin/bubble-sim"
out=tests/replays
now=1767225600  # a fixed wall clock: the lives clock and the seeds do not depend on the day
[ -x "$sim" ] || { echo "record-replays: $sim missing (make build first)" >&2; exit 2; }
mkdir -p "$out"
levels=${*:-$(ls assets/maps | sed -n 's/^m\([0-9]*\)\.tmx$/\1/p' | sort -n)}

record() {
  level=$1
  file=$(printf '%s/level-%03d.replay' "$out" "$level")
  for seed in 1 2 3 4 5 6 7 8; do
    inputs=$(printf 'play %s\nsolve\nquit\n' "$level" | "$sim" --seed "$seed" --now "$now" | sed -n 2p |
      python3 -c 'import json, sys
d = json.load(sys.stdin)
if not d.get("won"): sys.exit(1)
print("\n".join(d["inputs"]))') || continue
    printf 'play %s\n%s\nquit\n' "$level" "$inputs" |
      "$sim" --seed "$seed" --now "$now" --record "$file" >/dev/null
    if "$sim" replay "$file" >/dev/null && tail -n 2 "$file" | grep -q '"starsLeft":0'; then
      echo "level $level: won with seed $seed"
      return 0
    fi
  done
  rm -f "$file"
  echo "level $level: no win found" >&2
  return 1
}

failed=0
for level in $levels; do
  record "$level" || failed=1
done
exit $failed
