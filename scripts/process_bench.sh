#!/usr/bin/env bash
# The figures of the real program seen from outside: start-up to the sign-in,
# the idle cost of a blinking selection, calls over the session bus, saving
# and opening a big model, and a child's pointer and keys on large models.
# Arguments: the build folder (configured with the benchmarks) and, for a
# short run that only shows every figure still works, --quick.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
if [ "${2:-}" = "--quick" ]; then
  scripts/startup_bench.sh "$build" 2
  scripts/idle_bench.sh "$build" 2
  scripts/bus_bench.sh "$build" 500 1
else
  scripts/startup_bench.sh "$build" 10
  scripts/idle_bench.sh "$build" 30
  scripts/bus_bench.sh "$build" 10000 3
fi

# Saving and opening a big model in the real program (scripts/file_bench.sh).
file_figures() {
  if [ "${1:-}" = "--quick" ]; then
    scripts/file_bench.sh "$build" 20000 1
  else
    scripts/file_bench.sh "$build" 1000000 5
  fi
}
file_figures "${2:-}"

# Hover, click, select, nudge, undo and delete on models of up to 1,000,000
# bricks, each beside its reference.
views_figures() {
  scripts/view_bench.sh "$build" "${1:-}"
}
views_figures "${2:-}"
