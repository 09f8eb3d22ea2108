#!/usr/bin/env bash
# Installs what is missing, then builds and runs the tests in three configurations, one after the other:
#   dev            Debug with AddressSanitizer and UBSan: every test
#   release-tests  the optimised build: every test
#   tsan           ThreadSanitizer: the tests of the threaded parts (label "threads")
# Arguments go to every ctest run, e.g. `./test.sh -R Lifecycle`. WAR_TEST_PRESETS picks the
# configurations (default "dev release-tests tsan"). Every configuration runs even when one fails; the
# exit status is non-zero when any did.
set -uo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh || exit 1

read -r -a presets <<<"${WAR_TEST_PRESETS:-dev release-tests tsan}"
extra=()
if [ $# -gt 0 ]; then
  # A pattern may match nothing in the threaded subset; only the dev run insists on a match.
  extra=(--no-tests=ignore)
fi

failed=()
for preset in "${presets[@]}"; do
  echo "=== $preset: build"
  started=$SECONDS
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"; }; then
    failed+=("$preset (build)")
    continue
  fi
  echo "=== $preset: tests"
  if [ "$preset" = dev ]; then
    ctest --preset "$preset" "$@"
  else
    ctest --preset "$preset" "${extra[@]}" "$@"
  fi
  status=$?
  echo "=== $preset: $((SECONDS - started)) s"
  if [ $status -ne 0 ]; then
    failed+=("$preset")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "all passed: ${presets[*]}"
