#!/usr/bin/env bash
# The operator's page on the demo line: two simulated inverters on a pseudo-terminal, served by
# `inverter-host serve` with its web page on 127.0.0.1. Runs until Ctrl-C or the end of input;
# each line typed is a command to the simulator (e.g. "fault 2 no-reply", "clear all").
#   scripts/demo-web.sh [PORT]      (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
case "$port" in
  '' | *[!0-9]*) echo "demo-web.sh: '$port': a port number expected" >&2; exit 2 ;;
esac
scripts/install-deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native -j8 \
  --target Korvadine kv_hostlib_kernel kv_hostlib_wizard inverter-sim inverter-host >/dev/null

native=build/native
# shellcheck source=scripts/lib-simulator.sh
. scripts/lib-simulator.sh
sim_scratch
sim_start $native/tools/inverter-sim/inverter-sim "$work"
# A token of this run's own for the page's commands, in a file only this user reads.
umask 077
head -c 18 /dev/urandom | base64 | tr '+/' '-_' >"$work/token"
mkfifo "$work/input"
$native/tools/inverter-host/inverter-host serve examples/two-inverters.toml \
  --port "COM1=$pty" --driver $native/libKorvadine.so --host-libs $native/hostlibs \
  --modbus off --http "127.0.0.1:$port" --http-token-file "$work/token" --allow-writes all \
  <"$work/input" >"$work/serve.out" 2>&1 &
serve_pid=$!
exec 4>"$work/input"
for _ in $(seq 100); do grep -q 'the page at' "$work/serve.out" && break; sleep 0.1; done
if ! grep -q 'the page at' "$work/serve.out"; then
  cat "$work/serve.out" >&2
  exit 1
fi
echo "== open http://127.0.0.1:$port/ in a browser"
echo "== the token for commands: cat $work/token (this run's own; removed at the end)"
echo "== type simulator commands, e.g. 'fault 2 no-reply' (inverter 2 greys out), 'clear all';"
echo "   Ctrl-D or Ctrl-C ends"
trap 'exec 4>&-; wait $serve_pid 2>/dev/null || true; sim_cleanup' EXIT
while IFS= read -r line; do echo "$line" >&3; done
