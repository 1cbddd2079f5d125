#!/usr/bin/env bash
# A child signs in where the home folder is read-only, in a real X server
# (Xvfb) with a real keyboard: no settings file and no folder for the models
# can be made. The program says so once, over its kid frame, goes on, and
# Exit closes it; nothing is written. The message is kept as
# readonly_home_told.png to be read (its words are checked in the shell tests).
# Arguments: the program, the kid frame and dialog checkers, a folder.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
program=$1
frame_show=$2
dialog_show=$3
shots=$4
begin_screen_test "read-only home" "readonly_" Xvfb xdotool xwd xwdtopnm pnmtopng

home="$shots/readonly-home"
mounted=""
cleanup() {
  end_session
  [ -n "$mounted" ] && umount "$mounted" 2> /dev/null || true
}
trap cleanup EXIT
rm -rf "$home" "$shots/readonly-runtime"
mkdir -p "$home" "$shots/readonly-runtime"
chmod 700 "$shots/readonly-runtime"
# Root writes past permissions: an empty read-only file system stands for the
# home where this test may mount one.
if [ "$(id -u)" = 0 ]; then
  mount -t tmpfs -o ro,size=64k tmpfs "$home" || fail "as root, a read-only home needs a tmpfs mount, and it failed"
  mounted=$home
else
  chmod a-w "$home"
fi
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
export HOME="$home" XDG_RUNTIME_DIR="$shots/readonly-runtime" QT_QPA_PLATFORM=xcb
# A session bus of its own: the desktop's may hold a child's copy.
private_bus
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

start_xvfb 1024x768 "$shots/readonly_xvfb.log" "$test_name"
layout signin IDOK
box_shown() {
  [ -n "$(box_ids)" ]
}
# Answers the box shown with its default button.
answer() {
  local box
  box=$(box_ids | head -n 1)
  xdotool key Return
  wait_until 5 box_gone "$box" || fail "the box at $1 does not go away"
}
signin_shown() {
  wait_for_dialog 0 signin
}
box_or_signin() {
  box_shown || signin_shown
}

start_program "$shots/readonly_program.log" "$program"
# The open command cannot be stored either, said before the sign-in.
wait_until 10 box_or_signin || fail "neither a box nor the sign-in came"
while box_shown; do
  answer "start-up"
done
wait_for_dialog 10 signin || fail "no sign-in"
xdotool type --delay 20 "Mia"
xdotool key Return
wait_until 10 box_shown || fail "nothing said that the settings and the models cannot be saved"
shot told
answer "the sign-in"
! wait_until 1 box_shown || fail "more than one box after the sign-in"
rest_pointer
shot frame
press_on frame IDM_APP_EXIT
wait_for_exit 10 "Exit from a read-only home"
[ -z "$(find "$home" -mindepth 1 2> /dev/null)" ] || fail "something was written in the read-only home"
echo "read-only home: screenshots in $shots"
