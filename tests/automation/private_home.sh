# Sourced by the bus and screen tests: the program under test gets a desktop
# of its own, so that the suite passes beside a copy a child runs on the same
# machine (its single-instance lock, its bus name, its settings and models).

# A home of the test's own under OUT (emptied first), with its settings, data,
# cache, state and runtime folders, and the toolkit platform the program runs
# on. The runtime folder holds the single-instance lock and, without a
# DBUS_SESSION_BUS_ADDRESS, the user bus's socket: both stay the test's own.
private_home() {
  local out=$1 platform=$2
  rm -rf "$out" && mkdir -p "$out/home"
  export HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_DATA_HOME="$out/home/.local/share"
  export XDG_CACHE_HOME="$out/home/.cache" XDG_STATE_HOME="$out/home/.local/state"
  export XDG_RUNTIME_DIR="$out/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export QT_QPA_PLATFORM=$platform
}

# A session bus of the test's own (its daemon's pid in bus_pid, to be ended
# with stop_private_bus), for tests that do not run under dbus-run-session: a
# program started by a child announces itself on the desktop's bus.
private_bus() {
  local address
  { read -r address && read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  [ -n "$address" ] && [ -n "$bus_pid" ] || { echo "no session bus of the test's own could be started"; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS=$address
}
stop_private_bus() {
  [ -n "${bus_pid:-}" ] && kill "$bus_pid" 2> /dev/null || true
}

# Waits up to 10 s for the program (PID, its output in LOG) to answer on the
# session bus; the test ends, with the log, when it ends first or never
# answers.
wait_for_bus() {
  local pid=$1 log=$2
  for _ in $(seq 100); do
    gdbus introspect --session --dest dizado.DodezAR --object-path /DodezAR > /dev/null 2>&1 && return 0
    kill -0 "$pid" 2> /dev/null || { echo "the program ended:"; cat "$log"; exit 1; }
    sleep 0.1
  done
  echo "the program does not answer on the bus:"
  cat "$log"
  exit 1
}

# Starts PROGRAM -Automation, its output in LOG, ended with the test, and
# waits until it answers on the bus; sets pid.
serve_automation() {
  local program=$1 log=$2
  "$program" -Automation > "$log" 2>&1 &
  pid=$!
  trap 'kill $pid 2> /dev/null || true' EXIT
  wait_for_bus $pid "$log"
}
# A call answered within bus_timeout seconds (10 unless set) or failed;
# prints the reply or the error.
bus_call() {  # object, method, arguments...
  local object=$1 method=$2
  shift 2
  gdbus call --session --timeout "${bus_timeout:-10}" --dest dizado.DodezAR --object-path "$object" \
    --method "dizado.Automation.$method" "$@" 2>&1
}
# The object path a reply holds.
bus_path() {
  sed -E "s/^\(objectpath '([^']*)',\)$/\1/"
}
