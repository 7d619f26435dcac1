#!/usr/bin/env bash
# The Windows build end to end: inverter-host.exe, Korvadine.dll and the Windows kernel under
# Wine poll the native inverter simulator through COM1 of a Wine prefix of their own, mapped to
# the simulator's pseudo-terminal. A short scripted poll: the values read, a set frequency and a
# run command acknowledged and seen by the simulator, one reply cut short and one missing (both
# waited out to the time-out, counted and retried), the driver freed.
#   host-end-to-end.sh --prefix DIR --simulator PATH --program EXE --driver DLL
#                      --host-libs DIR --config FILE.toml
# Exits 77 (skipped) when the native simulator has not been built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib-wine-test.sh
. "$here/lib-wine-test.sh"
wine_test_options host-end-to-end.sh "$@"

# shellcheck source=scripts/lib-simulator.sh
. "$here/../../scripts/lib-simulator.sh"
sim_scratch

"$here/run-under-wine.sh" --prefix "$prefix" --init

sim_start "$simulator" "$work" --fault 1:short*1 --fault 2:no-reply*1
[ -c "$pty" ] || fail "the simulator gave no pseudo-terminal"

cat >"$work/input" <<'EOF'
scans 1
freq inv1.set 30
fwd inv1.power
scans 3
show
devices
quit
EOF
status=0
(cd "$work" && "$here/run-under-wine.sh" --prefix "$prefix" --port "COM1=$pty" "$program" run \
  "$(wine_path "$config")" --driver "$(wine_path "$driver")" \
  --host-libs "$(wine_path "$host_libs")" \
  --log-dir . --every 0 --watch inv1.freq,inv1.link,inv2.link) \
  <"$work/input" >"$work/host.out" 2>&1 || status=$?
[ $status -eq 0 ] || fail "the host program ended with $status"

sim_status "$work"
echo quit >&3

expect() { grep -Eq -- "$1" "$work/$2" || fail "$3"; }
# The driver's texts reach the program (through the host's memory manager).
expect 'COM1 \(\\\\\.\\COM1\) 19200 8E2: 38 tags, 38 valid, 12 read requests' host.out \
  "no start-up text naming the port and the tags"
expect '^  inv1\.mode +MODE1:0 +0 computer link +good' host.out "inverter 1's mode not read"
expect '^  inv2\.sts0 +STS2:0 +RUN: off +good' host.out "inverter 2's status not read"
expect '^  line +COMMLINK +1 up +good' host.out "the line is not up"
expect '^  inv1\.set +FRE_SET1:0 .*wrote 30\.00 Hz' host.out "the set frequency not acknowledged"
expect '^  inv1\.power +POWER1:0 .*wrote 2 ' host.out "the run command not acknowledged"
expect '^scan 4  inv1\.freq [1-9][0-9]*\.[0-9]+ Hz  inv1\.link 1 up  inv2\.link 1 up' host.out \
  "inverter 1 does not ramp up"
expect 'entry 1, station 1, .*time-outs 0, cut short 1, .*retries 1\b' host.out \
  "inverter 1's reply cut short not counted and retried"
expect 'entry 2, station 2, .*good [1-9][0-9]*, time-outs 1, cut short 0, .*retries 1\b' host.out \
  "inverter 2's missing reply not counted and retried"
expect 'driver freed' host.out "the driver was not freed"
expect '^station 1 mode 0 run fwd set 3000 ' sim.out "the simulator did not take the writes"
echo "host-end-to-end.sh: values read, writes acknowledged, faulty replies retried, driver freed under Wine"
