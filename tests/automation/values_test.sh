#!/usr/bin/env bash
# Orientations and colours past their usual ranges, from another program: the
# current choices keep what was given, and a brick takes them as a brick
# does (turns wrap into 0 to 3, colours count modulo 12); the saved model
# holds nothing else. Run inside dbus-run-session. Arguments: the program,
# a folder.
set -euo pipefail
program=$1
out=$2
source "$(dirname "$0")/private_home.sh"
private_home "$out" offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
serve_automation "$program" "$out/program.log"
expect() {  # what, answer, wanted
  [ "$2" = "$3" ] || { echo "$1: $2, not $3"; exit 1; }
}

doc=$(bus_call /DodezAR NewDoc | bus_path)
expect "SetCurrentColor 40" "$(bus_call "$doc" SetCurrentColor -- 40)" "()"
expect "GetCurrentColor" "$(bus_call "$doc" GetCurrentColor)" "(int16 40,)"
expect "SetCurrentOrientation 7" "$(bus_call "$doc" SetCurrentOrientation -- 7)" "()"
expect "GetCurrentOrientation" "$(bus_call "$doc" GetCurrentOrientation)" "(int16 7,)"
# class, x y z, orientation, colour, selected
made=$(bus_call "$doc" MakeBrick -- 1030 0 0 0 5 13 false | bus_path)
expect "MakeBrick 5 13: orientation" "$(bus_call "$made" GetOrientation)" "(int16 0,)"
expect "MakeBrick 5 13: colour" "$(bus_call "$made" GetColor)" "(int16 1,)"
current=$(bus_call "$doc" MakeBrick -- -1 2 0 0 -1 -1 false | bus_path)
expect "MakeBrick with the current 7 and 40: orientation" "$(bus_call "$current" GetOrientation)" "(int16 0,)"
expect "MakeBrick with the current 7 and 40: colour" "$(bus_call "$current" GetColor)" "(int16 4,)"
expect "brick SetColor 13" "$(bus_call "$current" SetColor -- 13)" "()"
expect "brick GetColor" "$(bus_call "$current" GetColor)" "(int16 1,)"

bus_call "$doc" SetName "$out/values.brk" > /dev/null
bus_call /DodezAR NewDoc > /dev/null
opened=$(bus_call /DodezAR Open "$out/values.brk" | bus_path)
list=$(bus_call "$opened" GetList | bus_path)
expect "bricks saved" "$(bus_call "$list" GetBrickCount)" "(2,)"
for i in 0 1; do
  brick=$(bus_call "$list" GetBrick -- $i | bus_path)
  expect "saved brick $i: colour" "$(bus_call "$brick" GetColor)" "(int16 1,)"
  expect "saved brick $i: orientation" "$(bus_call "$brick" GetOrientation)" "(int16 0,)"
done
echo "values past their ranges are taken as a brick takes them"
