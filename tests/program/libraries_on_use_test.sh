#!/usr/bin/env bash
# The real program loads the sound and printing libraries when it first
# needs them, not to start: the executable needs neither, the sign-in's
# greeting brings the audio module in (and is still heard, or said to have no
# server), and with nothing printed the print module and the toolkit's print
# support are never mapped.
# Arguments: the program and a folder for the files.
set -euo pipefail
program=$1
out=$2
home="$out/libraries-home"
source "$(dirname "$0")/../automation/private_home.sh"
private_home "$home" offscreen
export PULSE_SERVER=unix:/nonexistent-sound-server PIPEWIRE_REMOTE=/nonexistent
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

needed=$(readelf -d "$program" | awk '/NEEDED/ {print $5}')
for library in Qt6Multimedia Qt6PrintSupport Qt6Network pulse; do
  if grep -q "$library" <<< "$needed"; then
    echo "libraries: the executable needs lib$library at start"
    exit 1
  fi
done

"$program" > "$home/stdout.log" 2> "$home/stderr.log" &
pid=$!
trap 'kill -9 $pid 2> /dev/null || true' EXIT
# The greeting goes through the audio module, which finds no server here.
for _ in $(seq 150); do
  grep -q "no audio server is running" "$home/stderr.log" && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
grep -q "no audio server is running" "$home/stderr.log" || { cat "$home/stderr.log"; echo "libraries: the greeting did not reach the audio module"; exit 1; }
maps=$(cat /proc/"$pid"/maps)
grep -q "libdizado_audio.so" <<< "$maps" || { echo "libraries: the audio module is not loaded after a sound"; exit 1; }
for library in libdizado_print.so libQt6PrintSupport; do
  if grep -q "$library" <<< "$maps"; then
    echo "libraries: $library is loaded though nothing was printed"
    exit 1
  fi
done
echo "libraries: sound and printing load on use"
