#!/usr/bin/env bash
# Runs every libFuzzer target of fuzz/ from its committed seed corpus (fuzz/corpus/TARGET), with its
# dictionary (fuzz/TARGET.dict) when there is one and its own input cap.
#   scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]
# Each target runs SECONDS of wall time; what it finds goes to BUILD_DIR/corpus/TARGET, never into
# the committed seeds, and a crash leaves its input in BUILD_DIR/crashes/. Stops at the first failure;
# with FUZZ_PARALLEL=1 every target runs at once, one process each, and all failures are reported.
set -euo pipefail
build=$1 seconds=$2
shift 2
cd "$(dirname "$0")/.."

# The largest input each target is given: about the size of the biggest real file of its kind.
max_len() {
  case $1 in
    board_fuzz|tmx_fuzz) echo 12288 ;;   # a level map fits in 10 KB
    layout_fuzz) echo 8192 ;;
    localized_text_fuzz) echo 4096 ;;     # linear parser: longer inputs only slow the search
    sprite_sheet_fuzz|bitmap_font_fuzz) echo 10240 ;;  # the shipped sheet and font run to 9 KB
    stage_table_fuzz|particle_fuzz|file_lookup_fuzz) echo 8192 ;;
    container_fuzz) echo 4096 ;;
    driver_fuzz|bridge_reply_fuzz) echo 1024 ;;
    store_value_fuzz) echo 64 ;;
    *) echo 4096 ;;
  esac
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
mkdir -p "$build/crashes"
run_target() {
  local t=$1
  mkdir -p "$build/corpus/$t" "fuzz/corpus/$t"
  local args=(-max_total_time="$seconds" -max_len="$(max_len "$t")" -print_final_stats=1
              -artifact_prefix="$build/crashes/$t-" -timeout=25 -rss_limit_mb=2048)
  [ -f "fuzz/$t.dict" ] && args+=(-dict="fuzz/$t.dict")
  # The bridge reports every bad reply on standard error, as the game does: keep only libFuzzer's own.
  [ "$t" = bridge_reply_fuzz ] && args+=(-close_fd_mask=2)
  BUBBLE_FUZZ_ASSETS="${BUBBLE_FUZZ_ASSETS:-}" "$build/bin/$t" "${args[@]}" "$build/corpus/$t" "fuzz/corpus/$t" \
    2>"$build/$t.log"
}
report() {
  local t=$1 status=$2
  echo "== $t (${seconds}s, max_len $(max_len "$t"))"
  if [ "$status" -ne 0 ]; then
    tail -40 "$build/$t.log"
    echo "fuzz: $t failed (log: $build/$t.log)"
    return 1
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' "$build/$t.log" | tail -2 || true
}
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  pids=()
  for t in "${targets[@]}"; do
    run_target "$t" &
    pids+=($!)
  done
  failed=0
  for i in "${!targets[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    report "${targets[$i]}" "$status" || failed=1
  done
  exit $failed
fi
for t in "${targets[@]}"; do
  status=0
  run_target "$t" || status=$?
  report "$t" "$status" || exit 1
done
