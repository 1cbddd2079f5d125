#!/usr/bin/env bash
# A program with little address space (ulimit -v) serves a failed Open and
# NewDoc after NewDoc, each answered, and ends on SIGTERM: no paint waits for
# a drawing thread the system could not start. Run inside dbus-run-session.
# Arguments: the program, a folder.
set -euo pipefail
program=$1
out=$2
source "$(dirname "$0")/private_home.sh"
private_home "$out" offscreen
(
  ulimit -v 260000
  exec "$program" -Automation
) > "$out/program.log" 2>&1 &
pid=$!
trap 'kill -KILL $pid 2> /dev/null || true' EXIT
wait_for_bus $pid "$out/program.log"

bus_timeout=15
answer=$(bus_call /DodezAR Open "$out/missing.brk" || true)
grep -q "the file was not found" <<< "$answer" || { echo "the failed open answered: $answer"; exit 1; }
for round in $(seq 10); do
  answer=$(bus_call /DodezAR NewDoc) || { echo "NewDoc $round got no answer: $answer"; cat "$out/program.log"; exit 1; }
done
kill -TERM $pid
for _ in $(seq 100); do
  kill -0 $pid 2> /dev/null || break
  sleep 0.1
done
if kill -0 $pid 2> /dev/null; then
  echo "SIGTERM did not end the program"
  exit 1
fi
echo "a starved program answers and ends on SIGTERM"
