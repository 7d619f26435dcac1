# shellcheck shell=bash
# Sourced by the scripts that run the inverter simulator on a pseudo-terminal: a scratch folder
# cleared on exit, the simulator with its control FIFO on descriptor 3, its status, and Wine
# paths for programs run under Wine.

# Makes the scratch folder $work; on exit descriptor 3 is closed, the simulator stopped and the
# folder removed.
sim_scratch() {
  work=$(mktemp -d)
  sim_pid=
  trap sim_cleanup EXIT
}
sim_cleanup() {
  exec 3>&- 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}

# sim_start PROGRAM DIR [OPTION...]: the simulator, started with the options, with its control
# commands from the FIFO DIR/control, open on descriptor 3, and its output in DIR/sim.out. Sets sim_pid and pty, the path of its
# pseudo-terminal (its first line of output; with --tcp 127.0.0.1:0 its tcp://127.0.0.1:PORT).
sim_start() {
  local program=$1 dir=$2
  shift 2
  mkfifo "$dir/control"
  "$program" "$@" <"$dir/control" >"$dir/sim.out" 2>&1 &
  sim_pid=$!
  exec 3>"$dir/control"
  for _ in $(seq 50); do [ -s "$dir/sim.out" ] && break; sleep 0.1; done
  # shellcheck disable=SC2034  # for the caller
  pty=$(head -n1 "$dir/sim.out")
}

# sim_status DIR: asks the simulator for its stations' state and waits until station 2's line
# stands in DIR/sim.out.
sim_status() {
  echo status >&3
  for _ in $(seq 50); do grep -q '^station 2 ' "$1/sim.out" && break; sleep 0.1; done
}

# The Wine path of a Unix one, through drive Z:.
wine_path() {
  local path
  path=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  echo "Z:${path//\//\\}"
}
