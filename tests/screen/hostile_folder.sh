#!/usr/bin/env bash
# Another program has left hostile files in a child's folder; the child opens
# the browser in a real X server (Xvfb) with a real pointer. Whatever the
# folder holds, the trash can and OK reach nothing outside it:
#   1. a file named "x\..\..\beef0001\castle.brk" (with a preview "x/.pbk")
#      names, through its backslashes, the castle of another child, Bo: it is
#      not listed, so OK opens nothing and the trash can deletes nothing;
#   2. the preview of the child's own model is a link to Bo's preview, and
#      Bo's folder holds a file named like a stale temporary file of a save:
#      saving the model replaces the link with its own picture, and Bo's
#      folder is left as it was.
# Bo's castle is a model Bo makes first, in the same program.
# Screenshots (hostile_*.png) stay in the output folder to be looked at.
# Arguments: the program, the kid frame and dialog checkers, a folder.
set -euo pipefail
source "$(dirname "$0")/x_session.sh"
program=$1
frame_show=$2
dialog_show=$3
shots=$4
begin_screen_test "hostile folder" "hostile_" Xvfb xwd xwdtopnm pnmtopng xdotool cmp
start_xvfb 1024x768 "$shots/hostile_xvfb.log" "$test_name"

home="$shots/hostile-home"
screen_home "$home"
mkdir -p "$XDG_CONFIG_HOME/dizado" "$XDG_DATA_HOME/dizado/beef0000" "$XDG_DATA_HOME/dizado/beef0001"
ann="$XDG_DATA_HOME/dizado/beef0000"
bo="$XDG_DATA_HOME/dizado/beef0001"
cat > "$XDG_CONFIG_HOME/dizado/dizado.ini" << 'EOF'
[default]
FileDelete=1
SoundOn=0
[Names]
name000=Ann
name001=Bo
[Ann]
Directory=beef0000
SoundOn=0
FileDelete=1
PrintOn=0
[Bo]
Directory=beef0001
SoundOn=0
FileDelete=1
PrintOn=0
EOF
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

sign_in() {  # name
  wait_for_dialog 10 signin || fail "no sign-in"
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for_close 10 signin
  shot
}
open_browser() {  # frame button, mode, shot
  press_on frame "$1"
  wait_for_dialog 10 "$2" || fail "$1 did not show the browser"
  shot "${3:-}"
}
close_browser() {  # mode, button, shot
  press_on "$1" "$2"
  wait_for_close 10 "$1"
  rest_pointer
  shot "${3:-}"
}
background_colour() {  # colour place
  open_browser IDM_BACKGROUND backgrounds
  click_changing_on backgrounds "IDC_BROWSER_COLOR_FIRST+$1"
  press_on backgrounds IDC_BROWSER_THUMB_FIRST
  close_browser backgrounds IDOK
}
models_in() {
  find "$1" -maxdepth 1 -name '*.brk' | wc -l
}
has_models() {  # folder, count
  [ "$(models_in "$1")" -eq "$2" ]
}
browser_closed() {
  window_gone models
}

# Bo makes a castle: a background of its own, saved.
start_program "$shots/hostile_program.log" "$program"
sign_in Bo
background_colour 5
press_on frame IDM_FILE_SAVE
wait_until 10 has_models "$bo" 1 || fail "Bo's model was not saved"
made=$(find "$bo" -maxdepth 1 -name '*.brk')
mv "$made" "$bo/castle.brk"
mv "${made%.brk}.pbk" "$bo/castle.pbk"
cp "$bo/castle.brk" "$shots/hostile_bo_castle.brk"
cp "$bo/castle.pbk" "$shots/hostile_bo_castle.pbk"
press_on frame IDM_APP_EXIT
wait_for_exit 10 "Bo's Exit"

# 1. A name that reaches Bo's castle through its backslashes, with a preview
# where that name's first part points ("x\" then ".pbk").
cp "$bo/castle.brk" "$ann/x\\..\\..\\beef0001\\castle.brk"
mkdir "$ann/x"
cp "$bo/castle.pbk" "$ann/x/.pbk"
start_program "$shots/hostile_program_ann.log" "$program"
sign_in Ann
open_browser IDM_FILE_OPEN models browser_hostile_name
press_on models IDC_BROWSER_THUMB_FIRST
press_on models IDOK
if wait_until 3 browser_closed; then
  fail "OK opened a model from a name that is not one file of Ann's folder"
fi
press_on models IDC_BROWSER_TRASH
press_on models IDCANCEL
wait_for_close 10 models
cmp -s "$bo/castle.brk" "$shots/hostile_bo_castle.brk" || fail "Bo's castle is gone or changed after Ann's trash can"
cmp -s "$bo/castle.pbk" "$shots/hostile_bo_castle.pbk" || fail "Bo's castle's picture is gone or changed"
[ -f "$ann/x\\..\\..\\beef0001\\castle.brk" ] || fail "the file with the odd name was removed"

# 2. Ann's own model, whose preview is a link to Bo's; and in Bo's folder a
# file named as a save's temporary file left by a process that has ended.
rm -rf "$ann/x\\..\\..\\beef0001\\castle.brk" "$ann/x"
cp "$bo/castle.brk" "$ann/castle.brk"
ln -s ../beef0001/castle.pbk "$ann/castle.pbk"
sh -c ':' &
gone=$!
wait "$gone"
stale="$bo/.castle.pbk.$gone-1.tmp"
echo "Bo's own file" > "$stale"
open_browser IDM_FILE_OPEN models browser_linked_preview
close_browser models IDOK
background_colour 9
press_on frame IDM_FILE_SAVE
picture_written() {
  [ ! -L "$ann/castle.pbk" ] && [ -f "$ann/castle.pbk" ]
}
wait_until 10 picture_written || fail "saving Ann's castle did not give it a picture of its own"
cmp -s "$bo/castle.pbk" "$shots/hostile_bo_castle.pbk" || fail "saving Ann's castle replaced Bo's picture"
[ -f "$stale" ] || fail "saving Ann's castle removed a file of Bo's folder"
cmp -s "$bo/castle.brk" "$shots/hostile_bo_castle.brk" || fail "Bo's castle changed"
open_browser IDM_FILE_OPEN models browser_own_preview
close_browser models IDCANCEL
press_on frame IDM_APP_EXIT
wait_for_exit 10 "Ann's Exit"
echo "hostile folder: screenshots in $shots"
