#!/usr/bin/env bash
# The File menu's recent files, as a child meets them over several starts of
# the real program in a real X server (Xvfb), with a real pointer:
#   1. Mia saves a model and exits: the list holds it;
#   2. Mia signs in and leaves at once; 3. the sign-in is cancelled;
#   4. Mia presses New, then opens the model from the browser: none of these
#      adds a name that was never written, and the model saved under an
#      automatic name and opened from the browser is one entry;
#   5. the trash can deletes the model: it leaves the list.
# After every run each entry of the profile's list is a file that exists, once.
# Screenshots (recent_*.png) of the File menu stay in the output folder.
# Arguments: the program, the kid frame and dialog checkers, a folder.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
program=$1
frame_show=$2
dialog_show=$3
shots=$4
begin_screen_test "recent files" "recent_" Xvfb xwd xwdtopnm pnmtopng xdotool
start_xvfb 1024x768 "$shots/recent_xvfb.log" "$test_name"

home="$shots/recent-home"
screen_home "$home"
mkdir -p "$XDG_CONFIG_HOME/dizado"
profile="$XDG_CONFIG_HOME/dizado/dizado.ini"
printf '[default]\nFileDelete=1\nSoundOn=0\n' > "$profile"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

start() {  # run name
  start_program "$shots/recent_program_$1.log" "$program"
  wait_for_dialog 10 signin || fail "$1: no sign-in"
}
sign_in() {
  xdotool key ctrl+a
  xdotool type --delay 20 "Mia"
  xdotool key Return
  wait_for_close 10 signin
  shot
}
exit_program() {  # run name
  press_on frame IDM_APP_EXIT
  wait_for_exit 10 "$1"
}
models() {
  find "$XDG_DATA_HOME/dizado" -name '*.brk' -not -path '*/rescued/*' | sort
}
has_models() {
  [ "$(models | wc -l)" -eq "$1" ]
}
# The paths of the profile's recent-file list, one a line.
recent() {
  awk '/^\[/ { inside = ($0 == "[Recent File List]") ; next }
       inside && /^File[0-9]+=/ { sub(/^File[0-9]+=/, ""); print }' "$profile"
}
# Every entry names a model on disk, each once; WHAT says after which run.
check_recent() {
  local what=$1 path
  while IFS= read -r path; do
    [ -f "$path" ] || { recent; fail "after $what the recent files name $path, which was never written"; }
  done < <(recent)
  [ "$(recent | wc -l)" = "$(recent | xargs -r -n 1 readlink -m | sort -u | wc -l)" ] ||
    { recent; fail "after $what the recent files name one model twice"; }
}
# Shows the File menu of the menu bar (Ctrl+M first) and keeps it as SHOT.
file_menu() {
  local before
  before=$(screen_sum)
  key_to_frame ctrl+m
  wait_for_change 20 "$before" || fail "Ctrl+M did not show the menu bar"
  shot
  click_changing_on bar IDM_FILE_NEW "$1"
  xdotool key Escape
  shot
  before=$(screen_sum)
  key_to_frame ctrl+m
  wait_for_change 20 "$before" || fail "Ctrl+M did not hide the menu bar"
  shot
}
open_browser() {
  press_on frame IDM_FILE_OPEN
  wait_for_dialog 10 models || fail "File Open did not show the browser"
  shot "${1:-}"
}

# 1. A model saved (a background colour of its own), then Exit.
start saved
sign_in
press_on frame IDM_BACKGROUND
wait_for_dialog 10 backgrounds || fail "no background browser"
click_changing_on backgrounds IDC_BROWSER_COLOR_FIRST+5
press_on backgrounds IDC_BROWSER_THUMB_FIRST
press_on backgrounds IDOK
wait_for_close 10 backgrounds
press_on frame IDM_FILE_SAVE
wait_until 10 has_models 1 || fail "the model was not saved"
model=$(models)
exit_program saved
check_recent "a save"
[ "$(recent)" = "$model" ] || { recent; fail "the saved model $model is not the one recent file"; }

# 2. Signing in and leaving at once.
start leaving
sign_in
exit_program leaving
check_recent "signing in and leaving"

# 3. A cancelled sign-in.
start cancelled
press_on signin IDCANCEL
wait_for_exit 10 "a cancelled sign-in"
check_recent "a cancelled sign-in"

# 4. New over the untouched model, then the model opened from the browser.
start new_and_open
sign_in
press_on frame IDM_FILE_NEW
open_browser browser
press_on models IDC_BROWSER_THUMB_FIRST
press_on models IDOK
wait_for_close 10 models
rest_pointer
shot
file_menu menu_opened
# 5. The trash can deletes the model.
open_browser
press_on models IDC_BROWSER_THUMB_FIRST
press_on models IDC_BROWSER_TRASH
wait_until 5 has_models 0 || fail "the trash can did not delete the model"
press_on models IDCANCEL
wait_for_close 10 models
rest_pointer
file_menu menu_trashed
exit_program new_and_open
check_recent "New, Open and the trash can"
[ -z "$(recent)" ] || { recent; fail "the model the trash can deleted is still a recent file"; }
echo "recent files: screenshots in $shots"
