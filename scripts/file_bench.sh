#!/usr/bin/env bash
# Saving and opening a big model in the real program: a fresh
# `dizado -Automation` on a private session bus opens a model of BRICKS kit
# bricks (1,000,000 by default) and saves it, driven by a client over the bus.
# - Peak memory: the program's VmHWM after opening, less its VmHWM with an
#   empty model, per brick (goal: 250 bytes or less), beside the model file's
#   own bytes per brick.
# - Saving: from the call that saves to the moment the preview, written last,
#   takes its place (the model is written to a temporary file, put on the disk
#   and renamed first): wall and the program's CPU time, beside `cp` of the
#   file it wrote, in the same folder (goal: 5x or less), and beside `cp`
#   followed by `sync` of the copy, which puts it on the disk as the save puts
#   its own file. Medians of ROUNDS.
# Arguments: the build folder, the bricks (default 1000000), the rounds (3).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench_end.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../tests/automation/private_home.sh"
build=$(cd "$1" && pwd)
bricks=${2:-1000000}
rounds=${3:-3}
work=$(mktemp -d)
program_pid=""
bus_pid=""
cleanup() {
  end_and_remove "$work" "$program_pid" "$bus_pid"
}
trap cleanup EXIT
private_home "$work/desktop" offscreen
private_bus
mkdir -p "$work/saved"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

"$build/benchmarks/dizado_file_client" write "$work/model.brk" "$bricks"
"$build/program/dizado" -Automation > "$work/program.log" 2>&1 &
program_pid=$!
figures=$("$build/benchmarks/dizado_file_client" run "$work/model.brk" "$work/saved" "$rounds") ||
  { cat "$work/program.log"; exit 1; }
kill "$program_pid" 2> /dev/null || true
wait "$program_pid" 2> /dev/null || true
program_pid=""
read -r bytes baseline peak save_wall save_cpu cp_wall cp_cpu sync_wall sync_cpu <<< "$figures"
awk -v n="$bricks" -v bytes="$bytes" -v base="$baseline" -v peak="$peak" -v sw="$save_wall" -v sc="$save_cpu" \
  -v cw="$cp_wall" -v cc="$cp_cpu" -v dw="$sync_wall" -v dc="$sync_cpu" \
  -v load="$(cut -d ' ' -f 1-3 /proc/loadavg)" 'BEGIN {
  printf "files, dizado -Automation with %d kit bricks (load %s):\n", n, load
  printf "  peak memory opening     %.0f B per brick (VmHWM %d kB, empty model %d kB)   the file: %.0f B per brick   (goal: 250 or less)\n", (peak - base) * 1024 / n, peak, base, bytes / n
  printf "  save, to the preview    %.3f s wall, %.3f s CPU\n", sw, sc
  printf "  cp of the saved file    %.3f s wall, %.3f s CPU\n", cw, cc
  printf "  cp, then sync of it     %.3f s wall, %.3f s CPU   (the copy on the disk, as a save leaves its file)\n", dw, dc
  printf "  save beside cp          %.2fx wall (goal: 5 or less), %.2fx CPU\n", sw / cw, sc / cc
  printf "  save beside cp + sync   %.2fx wall, %.2fx CPU\n", sw / dw, sc / dc
}'
