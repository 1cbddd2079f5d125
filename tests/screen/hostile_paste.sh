#!/usr/bin/env bash
# Another program puts bricks on the clipboard whose groups lie 1,500 deep,
# past the 1,000 a model may hold, and the child presses Ctrl+V in the real
# program (Xvfb, no window manager): the program says that the deepest groups
# were joined, as an open of such a model does, and goes on; undo takes the
# paste out. The box is kept as hostile_paste_box.png.
# Arguments: the program, the kid frame and dialog checkers, the clipboard
# payload, and a folder for the files.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
program=$1
frame_show=$2
dialog_show=$3
payload=$4
shots=$5
begin_screen_test "hostile paste" "hostile_paste_" Xvfb xdotool xwd xwdtopnm pnmtopng xclip

home="$shots/hostile-paste-home"
known_child_home "$home"

start_xvfb 1024x768 "$shots/hostile_paste_xvfb.log" "$test_name"
layout signin IDOK
start_program "$shots/hostile_paste_program.log" "$program"
shot
xdotool type --delay 30 "Mia"
xdotool key Return
wait_for_close 10 signin
shot signed_in

# The program's own format, as the toolkit names it on the X clipboard;
# xclip serves it until another program takes the clipboard.
xclip -selection clipboard -t 'application/x-qt-windows-mime;value="Vostrel Dizado Data"' -i "$payload"
xdotool key ctrl+v
wait_until 10 box_or_end || true
kill -0 "$program_pid" 2> /dev/null || { cat "$program_log"; fail "the program ended at the paste"; }
[ -n "$(box_ids)" ] || fail "the paste of groups nested past 1,000 levels said nothing"
shot box
xdotool key Return
wait_until 5 box_gone "$(box_ids | head -n 1)" || fail "the box does not go away"
shot pasted
kill -0 "$program_pid" 2> /dev/null || { cat "$program_log"; fail "the program ended after the paste"; }
# Nothing else to say: the paste was whole.
[ -z "$(box_ids)" ] || fail "a second box followed the paste"
echo "hostile paste: screenshots in $shots"
