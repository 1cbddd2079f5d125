#!/usr/bin/env bash
# The pane's edges in the real program in a real X server (Xvfb), with a real
# pointer: a background picture stored top-down shows the right way up; a
# rubber band drawn over the ground, where the region of a brick far out on
# the grid would wrap to, selects only what the child sees, so Delete erases
# that and not the far brick. Screenshots (edges_picture.png,
# edges_band.png) stay in the output folder to be looked at.
# Arguments: the program, the mouse test's helper, the kid frame and dialog
# checkers, and a folder for the files.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
program=$1
checker=$2
frame_show=$3
dialog_show=$4
shots=$5
begin_screen_test "pane edges" "edges_" Xvfb xdotool xwd xwdtopnm pnmtopng

model="$shots/edges.brk"
rm -f "$model" "$shots/edges.pbk"
"$checker" edge "$model" "$shots/edges_topdown.bmp"

start_xvfb 1024x768 "$shots/edges_xvfb.log" "$test_name"
home="$shots/edges-home"
screen_home "$home"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  start_program "$shots/edges_program.log" "$program" "$model"
shot
xdotool key ctrl+a
xdotool type --delay 20 "Edge"
xdotool key Return
wait_for_close 10 signin
pane_place
rest_pointer
shot picture
echo "$test_name: $shots/edges_picture.png"
# Each fault is told; the test goes on to the next.
faults=()
"$checker" upright "$(last_shot)" $pane || faults+=("the background picture stored top-down is not shown the right way up")

# A rubber band with the select tool from empty sky down over the ground
# around the origin, where the far brick's region would wrap to.
press_on frame IDM_TOOL_SELECT
read -r ox oy < <("$checker" point $pane 0 0 0)
read -r nx ny < <("$checker" point $pane 3 3 0)
xdotool mousemove $((ox - 150)) $((ny - 60))
xdotool mousedown 1
for i in 1 2 3 4 5 6; do
  xdotool mousemove $((ox - 150 + 300 * i / 6)) $((ny - 60 + (oy + 60 - ny + 60) * i / 6))
done
before=$(screen_sum)
xdotool mouseup 1
wait_for_change 2 "$before" || true
shot band
echo "$test_name: $shots/edges_band.png"
before=$(screen_sum)
xdotool key Delete
wait_for_change 5 "$before" || fail "Delete erased nothing the band selected"
shot

press_on frame IDM_APP_EXIT
wait_for_exit 10 "Exit"
"$checker" verify "$model" 9831 3277 0 || faults+=("the far brick, never seen, was erased")
[ ${#faults[@]} = 0 ] || fail "$(IFS=';'; echo "${faults[*]}")"
echo "$test_name: the picture the right way up, the far brick kept"
