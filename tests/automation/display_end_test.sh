#!/usr/bin/env bash
# The X server ends under the program, as at logout: alone, or together with
# the SIGTERM the session sends, or while a child's copy shows the sign-in. The program saves the model it shows, with
# the brick just made, and ends without a crash. It once ended at once, the
# model unsaved, and crashed on the way out: the toolkit ends the process
# from inside its loop when its display goes. Run inside dbus-run-session.
# Arguments: the program, the mouse test's helper, a folder.
set -euo pipefail
program=$1
checker=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/private_home.sh"
private_home "$out" xcb
shots="$out"
source "$here/../screen/x_session.sh"
begin_screen_test "display end" display- Xvfb xdotool gdbus xwd xwdtopnm pnmtopng
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

for how in alone with-sigterm; do
  start_xvfb 1024x768 "$out/xvfb-$how.log" "display end"
  program_log="$out/program-$how.log"
  "$program" -Automation > "$program_log" 2>&1 &
  program_pid=$!
  wait_for_bus "$program_pid" "$program_log"
  doc=$(bus_call /DodezAR NewDoc | bus_path)
  model="$out/model-$how.brk"
  bus_call "$doc" SetName "$model" > /dev/null
  bus_call "$doc" MakeBrick -- 2002 4 6 0 0 2 false > /dev/null
  bus_call /DodezAR ShowWindow true > /dev/null
  wait_for_drawing "$program_pid" "$program_log"
  shot "$how"
  if [ $how = with-sigterm ]; then
    kill -TERM "$program_pid"
  fi
  kill "$xvfb_pid"
  xvfb_pid=""
  wait_until 20 program_ended || fail "$how: the program outlived its display by 20 s"
  # 139 and the like: a signal (a crash) ended it.
  [ "$program_status" -lt 128 ] || { cat "$program_log"; fail "$how: the program ended with $program_status"; }
  [ -s "$model" ] || { cat "$program_log"; fail "$how: the model was not saved when the display ended"; }
  "$checker" holds "$model" 2 4 6 0 0 || fail "$how: the saved model does not hold the brick made"
done
# A child's copy whose display goes while the sign-in shows: nothing to save
# yet, and no crash either.
start_xvfb 1024x768 "$out/xvfb-signin.log" "display end"
program_log="$out/program-signin.log"
"$program" > "$program_log" 2>&1 &
program_pid=$!
wait_for_drawing "$program_pid" "$program_log"
shot signin
kill "$xvfb_pid"
xvfb_pid=""
wait_until 20 program_ended || fail "at the sign-in: the program outlived its display by 20 s"
[ "$program_status" -lt 128 ] || { cat "$program_log"; fail "at the sign-in: the program ended with $program_status"; }
echo "display end: the model is saved and the program ends without a crash"
