#!/usr/bin/env bash
# Files of one to seven bytes, even the first bytes of a model's magic, are no
# model: another program's Open gets the empty model, under no name, and no
# error; saving it later never writes over such a file. Run inside
# dbus-run-session. Arguments: the program, a folder.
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

magic=VOSTBRK#
for length in 1 4 7; do
  file="$out/short$length.brk"
  printf '%s' "${magic:0:$length}" > "$file"
  answer=$(call /DodezAR Open "$file" || true)
  doc=$(path <<< "$answer")
  [[ $doc == /DodezAR/* ]] || { echo "$length bytes: Open answered $answer"; exit 1; }
  list=$(call "$doc" GetList | path)
  [ "$(call "$list" GetBrickCount)" = "(0,)" ] || { echo "$length bytes: the model is not empty"; exit 1; }
  [ "$(call "$doc" GetName)" = "('',)" ] || { echo "$length bytes: the document took the file's name"; exit 1; }
  call "$doc" MakeBrick -- 1030 0 0 0 0 2 false > /dev/null
  call /DodezAR NewDoc > /dev/null
  [ "$(cat "$file")" = "${magic:0:$length}" ] || { echo "$length bytes: the file was written over"; exit 1; }
done
echo "files shorter than the magic open as the empty model"
