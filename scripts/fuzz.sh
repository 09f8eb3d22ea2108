#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz: clang's libFuzzer with AddressSanitizer and UBSan) and runs each
# one for a bounded time on its seed corpus, two at a time. Fails when any run finds a crash, a hang, a
# leak or a broken property; the input that did it is left under build/fuzz/runs/<target>/.
#
#   scripts/fuzz.sh [target...]     every target when none is named
#   FUZZ_SECONDS=60                 the time each target runs
#   FUZZ_PARALLEL=2                 how many run at once
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
parallel="${FUZZ_PARALLEL:-2}"
all=(backend_request client_envelope client_records localization_table preference_values map_loader room_messages)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=("${all[@]}")
fi

dictionary_of() {
  case "$1" in
    localization_table) echo localization ;;
    preference_values) echo preferences ;;
    map_loader) echo map ;;
    room_messages) echo room ;;
    *) echo wire ;;
  esac
}

# The backend and preference targets keep their SQLite files in the temporary folder: memory is faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

./scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build build/fuzz --target "${targets[@]/#/fuzz_}"

run_one() {
  local target="$1"
  local work="build/fuzz/runs/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/found"
  # New inputs go to the run's own folder; the seeds in the repository stay as they are.
  if build/fuzz/tests/fuzz/"fuzz_$target" \
      -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
      -dict="tests/fuzz/$(dictionary_of "$target").dict" -artifact_prefix="$work/found/" \
      "$work/corpus" "tests/fuzz/corpus/$target" >"$work/log" 2>&1; then
    echo "fuzz $target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$') runs, no fault"
  else
    echo "fuzz $target: FAILED, see $work/log and $work/found/"
    grep -E 'ERROR|property broken|exception escaped|Test unit written' "$work/log" | head -5 || true
    return 1
  fi
}

failed=0
running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
