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
serve_automation "$program" "$out/program.log"

magic=VOSTBRK#
for length in 1 4 7; do
  file="$out/short$length.brk"
  printf '%s' "${magic:0:$length}" > "$file"
  answer=$(bus_call /DodezAR Open "$file" || true)
  doc=$(bus_path <<< "$answer")
  [[ $doc == /DodezAR/* ]] || { echo "$length bytes: Open answered $answer"; exit 1; }
  list=$(bus_call "$doc" GetList | bus_path)
  [ "$(bus_call "$list" GetBrickCount)" = "(0,)" ] || { echo "$length bytes: the model is not empty"; exit 1; }
  [ "$(bus_call "$doc" GetName)" = "('',)" ] || { echo "$length bytes: the document took the file's name"; exit 1; }
  bus_call "$doc" MakeBrick -- 1030 0 0 0 0 2 false > /dev/null
  bus_call /DodezAR NewDoc > /dev/null
  [ "$(cat "$file")" = "${magic:0:$length}" ] || { echo "$length bytes: the file was written over"; exit 1; }
done
echo "files shorter than the magic open as the empty model"
