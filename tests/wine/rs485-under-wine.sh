#!/usr/bin/env bash
# The Windows build with an RS-485 transmitter setting: inverter-host.exe, Korvadine.dll and the
# Windows kernel under Wine on COM1 mapped to the native simulator's pseudo-terminal, the
# configuration's [line] asking for rs485 "kernel", then "rts". Both ask the serial driver for
# RTS_CONTROL_TOGGLE, which Wine refuses (ERROR_NOT_SUPPORTED): the channel does not start, and
# the refusal names the port and the setting. Each mode gets a simulator of its own, since Wine
# refuses a pseudo-terminal's mode set a second time.
#   rs485-under-wine.sh --prefix DIR --simulator PATH --program EXE --driver DLL
#                       --host-libs DIR --config FILE.toml
# Exits 77 (skipped) when the native simulator has not been built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib-wine-test.sh
. "$here/lib-wine-test.sh"
wine_test_options rs485-under-wine.sh "$@"

# shellcheck source=scripts/lib-simulator.sh
. "$here/../../scripts/lib-simulator.sh"
sim_scratch

"$here/run-under-wine.sh" --prefix "$prefix" --init

for mode in kernel rts; do
  sed "s/^stop-bits = 2\$/stop-bits = 2\nrs485 = \"$mode\"/" "$config" >"$work/$mode.toml"
  grep -q "^rs485 = \"$mode\"\$" "$work/$mode.toml" || fail "no stop-bits line in $config"
  mkdir "$work/$mode"
  sim_start "$simulator" "$work/$mode"
  [ -c "$pty" ] || fail "the simulator gave no pseudo-terminal"
  status=0
  (cd "$work" && "$here/run-under-wine.sh" --prefix "$prefix" --port "COM1=$pty" "$program" run \
    "$(wine_path "$work/$mode.toml")" --driver "$(wine_path "$driver")" \
    --host-libs "$(wine_path "$host_libs")" --no-input --scans 1 --every 1) \
    >"$work/host.out" 2>"$work/host.err" || status=$?
  [ $status -eq 1 ] || fail "rs485 = $mode: the host program ended with $status, not 1"
  grep -Eq -- "the driver did not start: COM1 \\(\\\\\\\\\\.\\\\COM1\\): rs485 = \"$mode\": the device refuses its settings with RTS_CONTROL_TOGGLE \\(.+\\)" \
    "$work/host.err" || fail "rs485 = $mode: the refusal does not name the port and the setting"
  grep -Eq -- 'inverter-host: run: channel 1 .*: did not start' "$work/host.err" || fail "rs485 = $mode: no summary of the run"
  exec 3>&-
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=
done
echo "rs485-under-wine.sh: RTS_CONTROL_TOGGLE refused by Wine, the refusal naming COM1 and the setting"
