#!/usr/bin/env bash
# How long each step of a make target takes, as a table: every recipe line of the Makefile with its
# wall time, in the order they ended (the lines of a target made with $(MAKE) indented, above it).
#
#   scripts/phase-times.sh [TARGET...] [VAR=VALUE...]     (default: test)
#   taskset -c 0,1 scripts/phase-times.sh test            (make test as a two-core machine runs it)
#
# make runs each line through this script (make's SHELL); the lines of CMake's own build files run
# untimed. The table also goes to PHASE_LOG (default build/phase-times.txt).
set -uo pipefail

if [[ ${1:-} == -c && -n ${PHASE_LOG_RAW:-} ]]; then
  # As make's shell: `SCRIPT -c LINE`.
  line=${*: -1}
  if [[ -n ${PHASE_INNER:-} ]]; then exec /bin/bash "$@"; fi
  # A line that runs make again is timed whole and its own lines too; any other line's children are not.
  depth=${PHASE_DEPTH:-0}
  if [[ $line == make\ * || $line == */make\ * ]]; then
    export PHASE_DEPTH=$((depth + 1))
  else
    export PHASE_INNER=1
  fi
  start=$(date +%s%N)
  /bin/bash "$@"
  status=$?
  end=$(date +%s%N)
  line=${line//$'\n'/ }
  printf '%d\t%d\t%*s%s\n' $(((end - start) / 1000000)) "$status" $((2 * depth)) "" "${line:0:110}" >>"$PHASE_LOG_RAW"
  exit $status
fi

cd "$(dirname "$0")/.."
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(test)
mkdir -p build
export PHASE_LOG_RAW
PHASE_LOG_RAW=$(mktemp)
table=${PHASE_LOG:-build/phase-times.txt}
start=$(date +%s)
make "${targets[@]}" SHELL="$(pwd)/scripts/phase-times.sh"
status=$?
total=$(($(date +%s) - start))
{
  echo "seconds  status  step"
  # Lines under 50 ms ($(shell …) calls, echoes) are left out unless they failed.
  awk -F'\t' '$1 >= 50 || $2 != 0 { printf "%7.1f  %6d  %s\n", $1 / 1000, $2, $3 }' "$PHASE_LOG_RAW"
  echo "total $total s ($((total / 60)) min $((total % 60)) s) on $(nproc) cores, make ${targets[*]}: status $status"
} | tee "$table"
rm -f "$PHASE_LOG_RAW"
exit $status
