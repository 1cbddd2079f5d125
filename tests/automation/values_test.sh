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
name=dizado.DodezAR
"$program" -Automation > "$out/program.log" 2>&1 &
pid=$!
trap 'kill $pid 2> /dev/null || true' EXIT
wait_for_bus $pid "$out/program.log"

call() {  # object, method, arguments...
  local object=$1 method=$2
  shift 2
  gdbus call --session --timeout 10 --dest $name --object-path "$object" --method "dizado.Automation.$method" "$@" 2>&1
}
path() { sed -E "s/^\(objectpath '([^']*)',\)$/\1/"; }
expect() {  # what, answer, wanted
  [ "$2" = "$3" ] || { echo "$1: $2, not $3"; exit 1; }
}

doc=$(call /DodezAR NewDoc | path)
expect "SetCurrentColor 40" "$(call "$doc" SetCurrentColor -- 40)" "()"
expect "GetCurrentColor" "$(call "$doc" GetCurrentColor)" "(int16 40,)"
expect "SetCurrentOrientation 7" "$(call "$doc" SetCurrentOrientation -- 7)" "()"
expect "GetCurrentOrientation" "$(call "$doc" GetCurrentOrientation)" "(int16 7,)"
# class, x y z, orientation, colour, selected
made=$(call "$doc" MakeBrick -- 1030 0 0 0 5 13 false | path)
expect "MakeBrick 5 13: orientation" "$(call "$made" GetOrientation)" "(int16 0,)"
expect "MakeBrick 5 13: colour" "$(call "$made" GetColor)" "(int16 1,)"
current=$(call "$doc" MakeBrick -- -1 2 0 0 -1 -1 false | path)
expect "MakeBrick with the current 7 and 40: orientation" "$(call "$current" GetOrientation)" "(int16 0,)"
expect "MakeBrick with the current 7 and 40: colour" "$(call "$current" GetColor)" "(int16 4,)"
expect "brick SetColor 13" "$(call "$current" SetColor -- 13)" "()"
expect "brick GetColor" "$(call "$current" GetColor)" "(int16 1,)"

call "$doc" SetName "$out/values.brk" > /dev/null
call /DodezAR NewDoc > /dev/null
opened=$(call /DodezAR Open "$out/values.brk" | path)
list=$(call "$opened" GetList | path)
expect "bricks saved" "$(call "$list" GetBrickCount)" "(2,)"
for i in 0 1; do
  brick=$(call "$list" GetBrick -- $i | path)
  expect "saved brick $i: colour" "$(call "$brick" GetColor)" "(int16 1,)"
  expect "saved brick $i: orientation" "$(call "$brick" GetOrientation)" "(int16 0,)"
done
echo "values past their ranges are taken as a brick takes them"
