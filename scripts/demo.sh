#!/usr/bin/env bash
# The main job in one step: two simulated inverters on a pseudo-terminal, polled and commanded
# by the host program through the driver. Ends by itself in under half a
# minute once built.
#   scripts/demo.sh            native build
#   scripts/demo.sh --windows  Korvadine.dll, the Windows kernel and host program under Wine,
#                              COM1 of a Wine prefix mapped to the simulator
set -euo pipefail
cd "$(dirname "$0")/.."
windows=0
case "${1:-}" in
  "") ;;
  --windows) windows=1 ;;
  *) echo "demo.sh: $1: unknown option (--windows or nothing)" >&2; exit 2 ;;
esac

scripts/install-deps.sh $([ $windows -eq 1 ] && echo all || echo native)
cmake --preset native >/dev/null
cmake --build --preset native -j8 \
  --target Korvadine kv_hostlib_kernel kv_hostlib_wizard inverter-sim inverter-host >/dev/null
if [ $windows -eq 1 ]; then
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j8 \
    --target Korvadine kv_hostlib_kernel kv_hostlib_wizard kv_hostlib_borlndmm inverter-host \
    >/dev/null
fi

native=build/native
# shellcheck source=scripts/lib-simulator.sh
. scripts/lib-simulator.sh
sim_scratch
# The simulator takes its control commands (fault injection) from a FIFO.
sim_start $native/tools/inverter-sim/inverter-sim "$work"
echo "== simulator: stations 1 and 2 on $pty"

say() { echo "$*" >&2; }
# The number of the last scan the host program showed.
scans_shown() { grep -o '^scan [0-9]*' "$work/host.out" 2>/dev/null | tail -n1 | cut -c6- || true; }
# Holds the operator until the host program has shown `n` more scans.
after_scans() {
  local target=$(($(scans_shown) + $1))
  until [ "$(scans_shown)" -ge "$target" ] 2>/dev/null; do sleep 0.1; done
}
# The host's input: what an operator would type, step by step as the scans come.
operator() {
  after_scans 2
  echo show
  after_scans 1
  say "== set frequency 30 Hz and run inverter 1 forward: output frequency, current and voltage ramp"
  echo "freq inv1.set 30"
  echo "fwd inv1.power"
  after_scans 7
  say "== stop inverter 1"
  echo "stop inv1.power"
  after_scans 4
  say "== inverter 2 stops answering (simulator fault): its DEVICELINK goes down, its time-outs grow"
  echo "fault 2 no-reply" >&3
  after_scans 3
  echo devices
  after_scans 4
  echo devices
  say "== end of input: the host frees the driver"
}

config=examples/two-inverters.toml
status=0
watch=inv1.freq,inv1.current,inv1.voltage,inv1.sts0,inv1.link,inv2.link
: >"$work/host.out"
if [ $windows -eq 0 ]; then
  echo "== inverter-host run $config --port COM1=$pty"
  operator | $native/tools/inverter-host/inverter-host run $config \
    --driver $native/libKorvadine.so --host-libs $native/hostlibs --port "COM1=$pty" \
    --log-dir "$work" --every 0 --watch $watch | tee "$work/host.out" || status=$?
else
  root=$(pwd)
  windows_build=$root/build/windows
  prefix=$windows_build/wineprefix-demo
  tests/wine/run-under-wine.sh --prefix "$prefix" --init
  echo "== under Wine: inverter-host.exe run $config, COM1 of the prefix on $pty"
  operator | (cd "$work" && "$root/tests/wine/run-under-wine.sh" --prefix "$prefix" \
    --port "COM1=$pty" \
    "$windows_build/tools/inverter-host/inverter-host.exe" run "$(wine_path "$root/$config")" \
    --driver "$(wine_path "$windows_build/Korvadine.dll")" \
    --host-libs "$(wine_path "$windows_build/hostlibs")" \
    --log-dir . --every 0 --watch $watch) | tee "$work/host.out" || status=$?
fi
# Inverter 2 was silent in the last scan, so the host program ends with 1 and says why.
[ "$status" -le 1 ] || exit "$status"
[ "$status" -eq 0 ] || echo "== the host program ended with 1: inverter 2 did not answer its last scan"
echo quit >&3
