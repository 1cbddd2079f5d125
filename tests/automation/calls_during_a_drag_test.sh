#!/usr/bin/env bash
# A child holds the mouse with the new-brick tool while another program asks
# for a new model (NewDoc) or opens one (Open): the call waits until the
# child lets go, the brick just made is saved with its model, and Ctrl+Z
# afterwards has nothing of the old model to undo. It once answered at once,
# inside the drag, and the two Ctrl+Z put a freed brick back into the new
# model. A quick double click is two drags, each ended by its own release,
# and SIGTERM during a drag saves the brick and ends the program. Run inside dbus-run-session. Arguments: the program, a folder.
set -euo pipefail
program=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/private_home.sh"
private_home "$out" xcb
shots="$out"
source "$here/../screen/x_session.sh"
begin_screen_test "calls during a drag" drag- xdotool gdbus xwd xwdtopnm pnmtopng
start_xvfb 1024x768 "$out/xvfb.log" "calls during a drag"
# The sanitizers' own leak report at exit is not what this test is about.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

name=dizado.DodezAR
call() { gdbus call --session --timeout 20 --dest $name --object-path "$1" --method "dizado.Automation.$2" "${@:3}"; }
# A call made during the drag: its time runs while the test holds the button
# and takes its screenshot, which on a busy machine outlasts the usual bound.
held_call() { gdbus call --session --timeout 120 --dest $name --object-path /DodezAR --method "dizado.Automation.$1" "${@:2}"; }
path() { sed -E "s/^\(objectpath '([^']*)',\)$/\1/"; }
count() {  # the bricks of the active document
  local list
  list=$(call "$(call /DodezAR GetActiveDoc | path)" GetList | path)
  call "$list" GetBrickCount | sed -E 's/^\((int32 )?([0-9]+),\)$/\2/'
}
# Presses the button at X Y and moves on with it held; returns once the
# program has drawn the move (so it has taken the press too: a drag runs).
press_and_hold() {
  local before
  xdotool mousemove "$1" "$2"
  shot
  before=$(screen_sum)
  xdotool mousedown 1
  xdotool mousemove $(($1 + 40)) $(($2 + 10))
  wait_for_change 10 "$before" || fail "the program drew nothing of the drag at $1 $2"
}
alive() {
  kill -0 "$program_pid" 2> /dev/null || { cat "$program_log"; fail "$1: the program ended"; }
}

program_log="$out/program.log"
"$program" -Automation > "$program_log" 2>&1 &
program_pid=$!
wait_for_bus "$program_pid" "$program_log"
call /DodezAR NewDoc > /dev/null
call /DodezAR ShowWindow true > /dev/null
wait_for_drawing "$program_pid" "$program_log"
shot

# The frame is the program's window with a title (the model's); below its
# middle lies the baseplate, where the new-brick tool makes a brick.
frame=$(xdotool search --onlyvisible --pid "$program_pid" --name '.' 2> /dev/null | head -n 1)
[ -n "$frame" ] || fail "no frame of the program on the screen"
eval "$(xdotool getwindowgeometry --shell "$frame")"
x=$X y=$Y width=$WIDTH height=$HEIGHT
at_x=$((x + width / 2))
at_y=$((y + height * 2 / 3))

first="$out/held-NewDoc.brk"
for asked in NewDoc Open; do
  held="$out/held-$asked.brk"
  call "$(call /DodezAR GetActiveDoc | path)" SetName "$held" > /dev/null
  answered="$out/answer-$asked.txt"
  press_and_hold $at_x $at_y
  if [ $asked = NewDoc ]; then
    held_call NewDoc > "$answered" 2>&1 &
  else
    held_call Open "$first" > "$answered" 2>&1 &
  fi
  caller=$!
  # Held: the call waits for the release, however long the child holds on.
  finished() { ! kill -0 $caller 2> /dev/null; }
  ! wait_until 2 finished || { cat "$answered"; fail "$asked was answered inside the drag"; }
  shot "held-$asked"
  xdotool mousemove $((at_x + 60)) $((at_y + 20))
  xdotool mouseup 1
  wait $caller || { cat "$answered"; fail "$asked failed after the drag"; }
  alive "$asked after the drag"
  xdotool key ctrl+z
  xdotool key ctrl+z
  shot "after-undo-$asked"
  alive "Ctrl+Z after $asked"
  # NewDoc leaves an empty model, Open the one brick of the first file:
  # Ctrl+Z has nothing of the model the drag was in.
  expected=0
  [ $asked = NewDoc ] || expected=1
  bricks=$(count)
  [ "$bricks" = $expected ] || fail "after $asked and two Ctrl+Z the model has $bricks bricks, not $expected"
  # The model the drag was in was saved first, with its brick.
  call /DodezAR Open "$held" > /dev/null
  [ "$(count)" = 1 ] || fail "$asked did not save the model with the brick dragged before it"
  call /DodezAR NewDoc > /dev/null
done

# A quick double click: each press is a drag of its own that ends with its
# own release. The second once stayed on the pointer, the button up, until
# the next click ended it in place of making a brick.
[ "$(count)" = 0 ] || fail "the model for the double click is not empty"
xdotool mousemove $at_x $at_y mousedown 1 mouseup 1 mousedown 1 mouseup 1
[ "$(count)" = 2 ] || fail "a double click made $(count) bricks, not 2"
xdotool mousemove $((at_x - 80)) $((at_y - 20))
xdotool click 1
shot "after-double-click"
[ "$(count)" = 3 ] || fail "the click after a double click made no brick of its own: $(count) bricks"

# Logout while the child holds the mouse: the drag ends where it is, the
# model is saved with its new brick, and the program ends.
signalled="$out/signalled.brk"
call "$(call /DodezAR GetActiveDoc | path)" SetName "$signalled" > /dev/null
press_and_hold $at_x $at_y
kill -TERM "$program_pid"
wait_for_exit 20 "SIGTERM during a drag"
xdotool mouseup 1
program_log="$out/check.log"
"$program" -Automation > "$program_log" 2>&1 &
program_pid=$!
wait_for_bus "$program_pid" "$program_log"
call /DodezAR Open "$signalled" > /dev/null || fail "the model of the drag ended by SIGTERM was not saved"
[ "$(count)" = 4 ] || fail "SIGTERM during a drag saved $(count) bricks, not 4"
kill -TERM "$program_pid"
wait_for_exit 20 "the last copy"
echo "calls during a drag wait for its end; Ctrl+Z then undoes nothing of the old model; drags end with their release"
