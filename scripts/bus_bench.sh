#!/usr/bin/env bash
# Speed over the session bus, in the real program: a client process calls a
# fresh `dizado -Automation` (on a private session bus) for each
# figure. 10,000 "MakeBrick" one at a time beside 10,000 round trips of
# org.freedesktop.DBus.Peer.Ping to the program (the bus's own floor; goal:
# 1.5x or less), and 20,000 pipelined beside 10,000 pipelined (linear: goal
# 2.5x or less). Beside them, with no goal, as many "IsTiled" one at a time:
# a call that does nothing but pass to the program's main thread and back,
# which every method pays. The one-at-a-time figures are taken in rounds, the
# three alternated, and their medians compared: on a shared machine the load
# changes between one figure and the next.
# Arguments: the build folder, the count (default 10000) and the rounds
# (default 3).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench_end.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../tests/automation/private_home.sh"
build=$(cd "$1" && pwd)
count=${2:-10000}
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
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Seconds for one figure, against a program of its own.
figure() {
  "$build/program/dizado" -Automation > "$work/program.log" 2>&1 &
  program_pid=$!
  local seconds
  seconds=$("$build/benchmarks/dizado_bus_client" "$1" "$2") || { cat "$work/program.log"; exit 1; }
  kill "$program_pid" 2> /dev/null || true
  wait "$program_pid" 2> /dev/null || true
  program_pid=""
  echo "$seconds"
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
pings="" queries="" makes="" each=""
for ((round = 0; round < rounds; ++round)); do
  p=$(figure ping "$count")
  q=$(figure query "$count")
  m=$(figure make "$count")
  pings="$pings $p" queries="$queries $q" makes="$makes $m"
  each="$each $(awk -v m="$m" -v p="$p" 'BEGIN { printf "%.2f", m / p }')"
done
pipelined=$(figure pipelined "$count")
pipelined2=$(figure pipelined $((count * 2)))
awk -v n="$count" -v r="$rounds" -v p="$(median <<< "$pings")" -v q="$(median <<< "$queries")" \
  -v m="$(median <<< "$makes")" -v each="$each" -v a="$pipelined" -v b="$pipelined2" \
  -v l0="$load_before" -v l1="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "bus, a client of dizado -Automation on a private session bus (load %s, then %s):\n", l0, l1
  printf "  one at a time, medians of %d alternated rounds:\n", r
  printf "  %d Peer.Ping round trips (floor)      %.3f s\n", n, p
  printf "  %d IsTiled one at a time             %.3f s   ratio to the floor %.2f (the hand-off to the program and back)\n", n, q, q / p
  printf "  %d MakeBrick one at a time           %.3f s   ratio to the floor %.2f (goal: 1.5 or less; rounds:%s)\n", n, m, m / p, each
  printf "  %d MakeBrick pipelined               %.3f s\n", n, a
  printf "  %d MakeBrick pipelined               %.3f s   ratio to %d %.2f (goal: 2.5 or less)\n", 2 * n, b, n, b / a
}'
