#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs
# each for SECONDS (default 60). Not part of the test command or CI.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Inputs found along the way grow build-fuzz/corpus/<target>/; the seeds and
# the inputs that once crashed stay in fuzz/corpus/<target>/ (read, never
# written). A crash, leak or time-out leaves its input in
# fuzz/crashes/<target>/ and makes the script fail at the end. FUZZ_JOBS runs
# that many targets at once (default 1).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build-fuzz"
SECONDS_EACH="${1:-60}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(fuzz_script fuzz_params fuzz_ini fuzz_entrada)
JOBS="${FUZZ_JOBS:-1}"

# The fuzzers' own compiler, installed here rather than for every build and test run.
for p in clang libclang-rt-14-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev
    break
  fi
done

cmake -S "$ROOT/fuzz" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" --parallel 2 --target "${TARGETS[@]}"

run_target() {
  local target="$1"
  local corpus="$BUILD/corpus/$target" crashes="$ROOT/fuzz/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  echo "fuzz: $target for ${SECONDS_EACH}s" >&2
  # -timeout: one input taking seconds is a hang for these parsers.
  local status=0
  nice -n 10 "$BUILD/$target" "$corpus" "$ROOT/fuzz/corpus/$target" \
    -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$crashes/" \
    >"$BUILD/$target.log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$BUILD/$target.log" \
    | sed "s/^/fuzz: $target: /" >&2 || true
  if [ $status != 0 ]; then
    echo "fuzz: $target FAILED (status $status); see $BUILD/$target.log and $crashes/" >&2
  fi
  return $status
}

status=0
pids=()
for target in "${TARGETS[@]}"; do
  run_target "$target" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$JOBS" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
