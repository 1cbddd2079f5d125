#!/usr/bin/env bash
# The brick list as a child sees it, in the real program in a real X server
# (Xvfb): a kit whose classes have no preview shows each class's id on its
# row, every row readable, not only the first one painted; paging down
# through rows of mixed heights ends with the last row at the bottom of a
# full list. The program runs from a folder of its own whose only kit is the
# list's test kit. Screenshots (list_rows.png, list_last.png) stay in the
# output folder to be looked at.
# Arguments: the program, the list checker, the kid frame and dialog
# checkers, the test kit, and a folder for the files.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
program=$1
checker=$2
frame_show=$3
dialog_show=$4
kit=$5
shots=$6
begin_screen_test "brick list rows" "list_" Xvfb xdotool xwd xwdtopnm pnmtopng

home="$shots/list-home"
prog="$shots/list-program"
rm -rf "$prog"
mkdir -p "$prog/kits"
screen_home "$home"
cp "$program" "$prog/dizado"
cp -r "$(dirname "$program")/backgrnd" "$prog/"
cp "$kit" "$prog/kits/"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

start_xvfb 1024x768 "$shots/list_xvfb.log" "$test_name"
layout signin IDOK
start_program "$shots/list_program.log" "$prog/dizado"
shot
xdotool key ctrl+a
xdotool type --delay 20 "Lena"
xdotool key Return
wait_for_close 10 signin
rest_pointer

# The list's client area on the screen, from the frame's own layout: the
# first row's corner and width, down to just above the page-down button.
frame_rect() {
  env -u DISPLAY QT_QPA_PLATFORM=offscreen "$frame_show" rect "$screen_width" "$screen_height" 0 "$1" \
    2>> "$(layout_log)"
}
read -r left top width _ < <(frame_rect IDM_BRICK_LIST+0)
read -r _ below _ _ < <(frame_rect IDM_LIST_PAGE_DOWN)
read -r x y <<< "$(window_of "$screen_width" "$screen_height")"
list=("$((x + left))" "$((y + top))" "$width" "$((below - 2 - top))")

shot rows
echo "$test_name: $shots/list_rows.png"
"$checker" "$(last_shot)" "${list[@]}" || fail "the first page of the list is not as a child should see it"

# Down to the last page: the first press must move the list, and the
# presses end where the list no longer moves.
click_changing_on frame IDM_LIST_PAGE_DOWN
for _ in 1 2 3 4 5; do
  before=$(screen_sum)
  press_on frame IDM_LIST_PAGE_DOWN
  wait_for_change 2 "$before" || break
done
rest_pointer
shot last
echo "$test_name: $shots/list_last.png"
"$checker" "$(last_shot)" "${list[@]}" last || fail "the last page of the list is not as a child should see it"
echo "$test_name: every row readable, the last page full"
