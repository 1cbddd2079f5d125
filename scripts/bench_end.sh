# Sourced by the bench scripts, for their EXIT trap.

# Ends the processes given after FOLDER, waits for them (up to 10 s each),
# then removes FOLDER. A program told to end saves its model into its data
# folder on the way out: removing the folder under it fails, and the failure
# would end the bench run before its next figures.
end_and_remove() {
  local folder=$1 pid state
  shift
  for pid in "$@"; do
    [ -n "$pid" ] && kill "$pid" 2> /dev/null || true
  done
  for pid in "$@"; do
    [ -n "$pid" ] || continue
    for _ in $(seq 100); do
      # A child that has ended stays as a zombie until it is waited for
      # (its state, after the name in /proc/PID/stat, is Z).
      state=$(sed -E 's/^.*\) //' "/proc/$pid/stat" 2> /dev/null || true)
      [ -n "$state" ] && [ "${state#Z}" = "$state" ] || break
      sleep 0.1
    done
    kill -KILL "$pid" 2> /dev/null || true
  done
  rm -rf "$folder"
}
