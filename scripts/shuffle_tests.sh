#!/usr/bin/env bash
# Runs every test binary of a built tree whole, its tests in a shuffled order,
# each binary within a time limit: a test that leans on another's leftovers,
# or leaves the process changed for the next, fails here though it passes
# alone under CTest. The seed is printed; give it again to replay the order:
#   scripts/shuffle_tests.sh [BUILD_DIR] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath "${1:-build}")
seed=${2:-$((RANDOM % 99999 + 1))}
list="$build_dir/test_binaries.txt"
[ -s "$list" ] || { echo "no $list: build with -DDIZADO_TESTS=ON first"; exit 1; }
echo "shuffled runs with seed $seed (replay: scripts/shuffle_tests.sh $build_dir $seed)"
failed=()
while read -r binary; do
  name=$(basename "$binary")
  log="$build_dir/shuffle-$name.log"
  # As CTest runs them: headless, from the program's folder, with the test data.
  if (cd "$(dirname "$binary")" &&
      QT_QPA_PLATFORM=offscreen DIZADO_TEST_DATA="$build_dir/testdata" \
        timeout --kill-after=10 600 "$binary" --gtest_shuffle --gtest_random_seed="$seed" > "$log" 2>&1); then
    echo "  passed: $name"
  else
    status=$?
    [ "$status" = 124 ] && why="ran out of time (a hang)" || why="failed (status $status)"
    echo "  $why: $name --gtest_shuffle --gtest_random_seed=$seed; last lines of $log:"
    tail -n 20 "$log" | sed 's/^/    /'
    failed+=("$name")
  fi
done < "$list"
if [ ${#failed[@]} -gt 0 ]; then
  echo "shuffled with seed $seed: ${failed[*]} failed"
  exit 1
fi
echo "shuffled with seed $seed: every test binary passed"
