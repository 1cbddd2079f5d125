#!/usr/bin/env bash
# The real program on large models, as a child meets it: `dizado MODEL` under
# Xvfb with its shipped kit, signed in, driven by a real pointer and keys
# (xdotool). Each figure is the program's CPU time (every thread, from
# /proc/PID/task/*/schedstat) over the same steps on two models, printed with
# its reference and their ratio:
#   hover and click new bricks on 100,000 bricks against 1,000 (goal: 3x or
#     less), and one hover step on 1,000,000 bricks (goal: under 16 ms);
#   Select All, one nudge and Undo on 10,000 bricks against as many full
#     repaints of the same window (goal: 4x or less);
#   Select All and Delete on 200,000 bricks against 50,000 (goal: 5x or less).
# The models are towers of the kit's 2x4 bricks, 256 to a layer
# (dizado_model_writer). After each step the figure waits until the program
# has gone quiet (less than 2 ms of CPU in 0.1 s, twice in a row).
# Arguments: the build folder and, for a short run that only shows every
# figure still works, --quick.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/bench_end.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tests/screen/x_session.sh"
build=$(cd "$1" && pwd)
quick=${2:-}

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  end_and_remove "$work" "$program_pid" "$xvfb_pid"
}
trap cleanup EXIT
require_tools "view bench" Xvfb xdotool xwd xwdtopnm
start_xvfb 1024x768 "$work/xvfb.log" "view bench"
# No session bus: the program runs as a child's copy on a desktop without one.
unset DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The kid frame fills the 1024 x 768 screen; its pane starts at (58, -1) and
# puts the ground's origin at ((1024 - 132) / 2, (768 - 55) / 8 * 7) in it.
pane_x=$((58 + (1024 - 132) / 2))
pane_y=$((-1 + (768 - 55) / 8 * 7))
# The screen point of grid point X Y Z.
screen_of() {
  echo $((pane_x + 10 * $1 - 10 * $2)) $((pane_y - 5 * $1 - 5 * $2 - 6 * $3))
}

model_of() {
  local path="$work/model-$1.brk"
  [ -f "$path" ] || "$build/benchmarks/dizado_model_writer" "$1" "$path"
  echo "$path"
}

cpu_ns() {
  cat /proc/"$program_pid"/task/*/schedstat 2> /dev/null | awk '{s += $1} END {printf "%.0f\n", s}'
}
# Waits until the program has been quiet for two tenths of a second in a row
# (60 s at most); it must still run.
settle() {
  local quiet=0 before after
  for _ in $(seq 600); do
    kill -0 "$program_pid" 2> /dev/null || { echo "view bench: the program ended"; cat "$work/program.log"; exit 1; }
    before=$(cpu_ns)
    sleep 0.1
    after=$(cpu_ns)
    if [ $((after - before)) -lt 2000000 ]; then
      quiet=$((quiet + 1))
      [ "$quiet" -ge 2 ] && return 0
    else
      quiet=0
    fi
  done
  echo "view bench: the program did not go quiet"
  exit 1
}

frame_alone() {
  local windows
  windows=$(xdotool search --onlyvisible --pid "$program_pid" 2> /dev/null || true)
  frame_window=$(xdotool search --onlyvisible --pid "$program_pid" --name 'model-' 2> /dev/null | head -n 1 || true)
  [ -n "$frame_window" ] && [ "$windows" = "$frame_window" ]
}

# Starts the program on a model of COUNT bricks, signs in and waits until the
# model is shown and the program quiet.
start_child() {
  local run="$work/run-$1"
  # A desktop of its own for each start (the subshell becomes the program).
  (private_home "$run" xcb && exec "$build/program/dizado" "$(model_of "$1")") > "$work/program.log" 2>&1 &
  program_pid=$!
  wait_for_drawing "$program_pid" "$work/program.log" || exit 1
  settle
  xdotool type --delay 20 "Bench"
  xdotool key Return
  # The kid frame, titled with the model's name, is the program's only window
  # once the sign-in has gone.
  wait_until 300 frame_alone || { echo "view bench: the kid frame did not come"; cat "$work/program.log"; exit 1; }
  settle
  xdotool windowfocus --sync "$frame_window"
  xdotool mousemove $pane_x $((pane_y + 40))
  settle
}
stop_child() {
  kill "$program_pid" 2> /dev/null || true
  wait "$program_pid" 2> /dev/null || true
  program_pid=""
}

# CPU nanoseconds of the program over the xdotool commands given, and the
# wait for quiet after them.
cpu_of() {
  local start
  start=$(cpu_ns)
  xdotool "$@"
  settle
  echo $(($(cpu_ns) - start))
}

# The pointer's path over the model and the ground in front of it: STEPS
# points on a zig-zag over the lower layers, GAP seconds apart, with a click
# every CLICK-th point (0: none).
hover_path() {
  local steps=$1 gap=$2 click=$3 i x y
  for ((i = 0; i < steps; ++i)); do
    read -r x y < <(screen_of $((2 + (i * 7) % 60)) $((-8 + (i * 5) % 40)) $((i % 3)))
    printf 'mousemove %d %d sleep %s ' "$x" "$y" "$gap"
    if [ "$click" -gt 0 ] && [ $((i % click)) = $((click - 1)) ]; then
      printf 'click 1 sleep %s ' "$gap"
    fi
  done
}

hover_click_cpu() {
  start_child "$1"
  # shellcheck disable=SC2046
  cpu_of $(hover_path "$2" 0.04 10)
  stop_child
}

view_hover_click() {
  local small=1000 big=100000 steps=200 huge=1000000 hover=100
  if [ "$quick" = "--quick" ]; then big=10000 steps=30 huge=20000 hover=20; fi
  local a b
  a=$(hover_click_cpu $small $steps)
  b=$(hover_click_cpu $big $steps)
  start_child $huge
  local h
  # shellcheck disable=SC2046
  h=$(cpu_of $(hover_path $hover 0.1 0))
  stop_child
  awk -v a="$a" -v b="$b" -v s="$small" -v n="$big" -v steps="$steps" -v h="$h" -v hs="$hover" -v m="$huge" 'BEGIN {
    printf "hover and click new bricks (%d pointer steps, a click every 10th), CPU of dizado under Xvfb:\n", steps
    printf "  %d bricks %.0f ms, reference %d bricks %.0f ms: %.2fx (goal: 3 or less)\n", n, b / 1e6, s, a / 1e6, b / a
    printf "  one hover step on %d bricks: %.1f ms (%d steps 0.1 s apart; goal: under 16)\n", m, h / 1e6 / hs, hs
  }'
}

view_nudge_undo() {
  local count=10000 rounds=5
  if [ "$quick" = "--quick" ]; then count=2000 rounds=2; fi
  start_child $count
  local window=$frame_window
  local measured=0 reference=0 i
  for ((i = 0; i < rounds; ++i)); do
    measured=$((measured + $(cpu_of key ctrl+a) + $(cpu_of key Down) + $(cpu_of key ctrl+z)))
  done
  xdotool key Escape
  settle
  # A full repaint: the frame a pixel narrower and back, each laying out
  # the pane and drawing all of it.
  for ((i = 0; i < rounds; ++i)); do
    reference=$((reference + $(cpu_of windowsize "$window" 1022 768) + $(cpu_of windowsize "$window" 1024 768)))
    reference=$((reference + $(cpu_of windowsize "$window" 1022 768)))
    xdotool windowsize "$window" 1024 768
    settle
  done
  stop_child
  awk -v m="$measured" -v r="$reference" -v n="$count" -v k="$rounds" 'BEGIN {
    printf "Select All, one nudge and Undo on %d bricks (%d rounds), CPU of dizado under Xvfb:\n", n, k
    printf "  %.0f ms, reference as many full repaints (the frame resized) %.0f ms: %.2fx (goal: 4 or less)\n",
      m / 1e6, r / 1e6, m / r
  }'
}

# "SELECT DELETE": the CPU of each step.
delete_all_cpu() {
  start_child "$1"
  local select delete
  select=$(cpu_of key ctrl+a)
  delete=$(cpu_of key Delete)
  stop_child
  echo "$select $delete"
}

view_delete_all() {
  local small=50000 big=200000
  if [ "$quick" = "--quick" ]; then small=5000 big=20000; fi
  local a b
  a=$(delete_all_cpu $small)
  b=$(delete_all_cpu $big)
  awk -v a="$a" -v b="$b" -v s="$small" -v n="$big" 'BEGIN {
    split(a, x, " "); split(b, y, " ")
    printf "Select All and Delete, CPU of dizado under Xvfb:\n"
    printf "  %d bricks %.0f ms (select %.0f, delete %.0f), reference %d bricks %.0f ms (select %.0f, delete %.0f): %.2fx (goal: 5 or less)\n",
      n, (y[1] + y[2]) / 1e6, y[1] / 1e6, y[2] / 1e6, s, (x[1] + x[2]) / 1e6, x[1] / 1e6, x[2] / 1e6, (y[1] + y[2]) / (x[1] + x[2])
  }'
}

# VIEW_FIGURES names some of them (hover_click nudge_undo delete_all).
for figure in ${VIEW_FIGURES:-hover_click nudge_undo delete_all}; do
  "view_$figure"
done
