#!/usr/bin/env bash
# A server started by another program under dbus-run-session: when the
# client's session ends and its bus with it, the program saves the model it
# was given and ends, so that the next run (the README's recipe again) starts
# a server of its own. A later copy says the running one is reachable only
# when it answers on the later copy's bus. Starts its own buses. Arguments:
# the program, a folder.
set -euo pipefail
program=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/private_home.sh"
private_home "$out" offscreen
source "$here/../screen/x_session.sh"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
pids=()
trap 'kill "${pids[@]}" 2> /dev/null || true' EXIT

# One session: the server started, a model made and left unsaved, then the
# client ends and dbus-run-session takes the bus away.
session() {  # run number
  dbus-run-session -- bash -c '
    set -e
    program=$1 out=$2 run=$3
    "$program" -Automation > "$out/server-$run.log" 2>&1 &
    echo $! > "$out/server-$run.pid"
    gdbus wait --session --timeout 20 dizado.DodezAR
    call() { gdbus call --session --dest dizado.DodezAR --object-path "$1" --method "dizado.Automation.$2" "${@:3}"; }
    doc=$(call /DodezAR NewDoc | sed -E "s/.*'"'"'(.*)'"'"'.*/\1/")
    call "$doc" SetName "$out/run-$run.brk" > /dev/null
    call "$doc" MakeBrick -- 2002 0 0 0 0 2 false > /dev/null
    call "$doc" SetBackgroundColor 0x336699 > /dev/null
  ' session "$program" "$out" "$1" || { cat "$out/server-$1.log"; echo "run $1 failed"; exit 1; }
  server=$(cat "$out/server-$1.pid")
  pids+=("$server")
}
gone() { ! kill -0 "$server" 2> /dev/null; }

for run in 1 2; do
  session $run
  wait_until 20 gone || { cat "$out/server-$run.log"; echo "run $run: the server outlived its bus"; exit 1; }
  [ -s "$out/run-$run.brk" ] || { cat "$out/server-$run.log"; echo "run $run: the model was not saved at the bus's end"; exit 1; }
done

# A copy that runs on one bus is not "reachable" from another one; on its
# own bus it is.
dbus-run-session -- bash -c '
  program=$1 out=$2
  "$program" -Automation > "$out/first.log" 2>&1 &
  echo $! > "$out/first.pid"
  gdbus wait --session --timeout 20 dizado.DodezAR
  "$program" -Automation > "$out/same-bus.log" 2>&1 || true
  touch "$out/first.ready"
  # Held until the other session has tried.
  for _ in $(seq 300); do [ -e "$out/other.done" ] && break; sleep 0.1; done
' session "$program" "$out" &
holder=$!
pids+=("$holder")
wait_until 30 test -e "$out/first.ready" || { cat "$out/first.log"; echo "the first copy did not start"; exit 1; }
pids+=("$(cat "$out/first.pid")")
dbus-run-session -- "$program" -Automation > "$out/other-bus.log" 2>&1 || true
touch "$out/other.done"
wait "$holder" || true
grep -q "reach the running copy" "$out/same-bus.log" || { echo "on the same bus:"; cat "$out/same-bus.log"; exit 1; }
! grep -q "reach the running copy" "$out/other-bus.log" || { echo "on another bus:"; cat "$out/other-bus.log"; exit 1; }
grep -q "does not answer" "$out/other-bus.log" || { echo "on another bus:"; cat "$out/other-bus.log"; exit 1; }
echo "the server ends with its bus, its model saved; reachable only where it answers"
