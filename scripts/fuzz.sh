#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang, with AddressSanitizer,
# UndefinedBehaviorSanitizer and coverage in every library) and runs each of
# them for SECONDS (default 60), two at a time:
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Each target starts from the seeds it writes itself (build/fuzz/seeds/) and
# from its corpus of earlier runs (build/fuzz/corpus/<target>/, which grows
# from run to run), with its dictionary and its natural input size. An input
# that runs longer than 10 seconds counts as a finding, like a crash, a leak
# or running out of memory; findings are kept in build/fuzz/findings/ and
# make the script exit with status 1. Logs: build/fuzz/logs/<target>.log.
set -euo pipefail
source "$(dirname "$0")/common.sh"
PACKAGES+=(clang libclang-rt-14-dev)
ensure_packages

SECONDS_EACH="${1:-60}"
[ $# -gt 0 ] && shift
case "$SECONDS_EACH" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;;
esac
configure_and_build fuzz fuzz_targets

OUT="$ROOT/build/fuzz"
BIN="$OUT/fuzz"
if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  mapfile -t TARGETS < <(find "$BIN" -maxdepth 1 -name '*_fuzz' -type f -executable -printf '%f\n' | sort)
fi
mkdir -p "$OUT/corpus" "$OUT/seeds" "$OUT/findings" "$OUT/logs" "$OUT/work"
export OUT BIN SECONDS_EACH
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# run_target NAME: one target's run; its outcome goes to logs/NAME.result.
run_target() {
  local name="$1"
  local log="$OUT/logs/$name.log" seeds="$OUT/seeds/$name" work="$OUT/work/$name"
  rm -rf "$seeds" "$OUT/logs/$name.result"
  mkdir -p "$OUT/corpus/$name" "$work"
  cd "$work"
  local max_len
  if ! max_len="$("$BIN/$name" --write-seeds "$seeds" 2>"$log")"; then
    echo "no seeds" >"$OUT/logs/$name.result"
    return 1
  fi
  local dictionary=()
  [ -f "$seeds.dict" ] && dictionary=("-dict=$seeds.dict")
  local status=0
  "$BIN/$name" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -max_total_time="$SECONDS_EACH" -print_final_stats=1 "${dictionary[@]}" \
    -artifact_prefix="$OUT/findings/$name-" "$OUT/corpus/$name" "$seeds" >>"$log" 2>&1 || status=$?
  local outcome="ok"
  if [ "$status" -ne 0 ]; then
    outcome="FAILED (status $status)"
    grep -q "ERROR: libFuzzer: timeout" "$log" && outcome="TIMEOUT"
    grep -q "ERROR: libFuzzer: out-of-memory" "$log" && outcome="OUT OF MEMORY"
    grep -q "ERROR: LeakSanitizer" "$log" && outcome="LEAK"
    grep -Eq "ERROR: (AddressSanitizer|libFuzzer: deadly signal)|runtime error:" "$log" && outcome="CRASH"
  fi
  local executions edges
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  edges="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  printf '%s executions=%s edges=%s corpus=%s max_len=%s\n' "$outcome" "${executions:-?}" \
    "${edges:-?}" "$(find "$OUT/corpus/$name" -type f | wc -l)" "$max_len" >"$OUT/logs/$name.result"
  [ "$outcome" = "ok" ]
}
export -f run_target

echo "Fuzzing ${#TARGETS[@]} targets for $SECONDS_EACH s each, two at a time"
failed=0
printf '%s\n' "${TARGETS[@]}" | xargs -P2 -I{} bash -c 'run_target "$1"' _ {} || failed=1
for name in "${TARGETS[@]}"; do
  printf '%-28s %s\n' "$name" "$(cat "$OUT/logs/$name.result" 2>/dev/null || echo 'did not run')"
done
if [ "$failed" -ne 0 ]; then
  echo "Findings are in $OUT/findings/, the logs in $OUT/logs/"
  exit 1
fi
