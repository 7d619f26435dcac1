#!/usr/bin/env bash
# The main job in one step: two simulated inverters on a pseudo-terminal, polled and commanded
# by the host program through the driver. Ends by itself in well under a minute.
#   scripts/demo.sh            native build
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native -j8 \
  --target Korvadine kv_hostlib_kernel kv_hostlib_wizard inverter-sim inverter-host >/dev/null

build=build/native
host=$build/tools/inverter-host/inverter-host
work=$(mktemp -d)
sim_pid=
cleanup() {
  exec 3>&- 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The simulator takes its control commands (fault injection) from a FIFO.
mkfifo "$work/control"
$build/tools/inverter-sim/inverter-sim <"$work/control" >"$work/sim.out" 2>&1 &
sim_pid=$!
exec 3>"$work/control"
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
pty=$(head -n1 "$work/sim.out")
echo "== simulator: stations 1 and 2 on $pty"

say() { echo "$*" >&2; }
# The host's input: what an operator would type, at an operator's pace.
operator() {
  sleep 2
  echo show
  sleep 0.5
  say "== set frequency 30 Hz and run inverter 1 forward: output frequency, current and voltage ramp"
  echo "freq inv1.set 30"
  echo "fwd inv1.power"
  sleep 4.5
  say "== stop inverter 1"
  echo "stop inv1.power"
  sleep 2.5
  say "== inverter 2 stops answering (simulator fault): its DEVICELINK goes down, its time-outs grow"
  echo "fault 2 no-reply" >&3
  sleep 3
  echo devices
  sleep 3
  echo devices
  say "== end of input: the host frees the driver"
}

echo "== inverter-host run examples/two-inverters.toml --port COM1=$pty"
operator | "$host" run examples/two-inverters.toml --driver $build/libKorvadine.so \
  --host-libs $build/hostlibs --port "COM1=$pty" --log-dir "$work" --every 0 \
  --watch inv1.freq,inv1.current,inv1.voltage,inv1.sts0,inv1.link,inv2.link
echo quit >&3
