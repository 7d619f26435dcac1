#!/usr/bin/env bash
# The Windows build over a TCP line: inverter-host.exe, Korvadine.dll and the Windows kernel
# under Wine poll the native inverter simulator serving its line on a loopback port, COM1 mapped
# to tcp://127.0.0.1:PORT through the kernel's setting. The values read, a set frequency
# acknowledged and seen by the simulator; then a port nobody listens on refused at start-up
# with a text naming the port and the device.
#   tcp-end-to-end.sh --prefix DIR --simulator PATH --program EXE --driver DLL
#                     --host-libs DIR --config FILE.toml
# Exits 77 (skipped) when the native simulator has not been built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib-wine-test.sh
. "$here/lib-wine-test.sh"
wine_test_options tcp-end-to-end.sh "$@"

# shellcheck source=scripts/lib-simulator.sh
. "$here/../../scripts/lib-simulator.sh"
sim_scratch

"$here/run-under-wine.sh" --prefix "$prefix" --init

sim_start "$simulator" "$work" --tcp 127.0.0.1:0
case "$pty" in tcp://127.0.0.1:*) ;; *) fail "the simulator gave no tcp:// address" ;; esac

cat >"$work/input" <<'EOF'
scans 1
freq inv1.set 30
scans 2
show
quit
EOF
run_host() {
  (cd "$work" && "$here/run-under-wine.sh" --prefix "$prefix" "$program" run \
    "$(wine_path "$config")" --driver "$(wine_path "$driver")" \
    --host-libs "$(wine_path "$host_libs")" --port "COM1=$1" \
    --log-dir . --every 0) <"$work/input" >"$work/host.out" 2>&1
}
status=0
run_host "$pty" || status=$?
[ $status -eq 0 ] || fail "the host program ended with $status"
sim_status "$work"

expect() { grep -Eq -- "$1" "$work/$2" || fail "$3"; }
expect "COM1 \\($pty\\) raw TCP: 38 tags, 38 valid, 12 read requests" host.out \
  "no start-up text naming the port and its tcp:// device"
expect '^  inv1\.mode +MODE1:0 +0 computer link +good' host.out "inverter 1's mode not read"
expect '^  line +COMMLINK +1 up +good' host.out "the line is not up"
expect '^  inv1\.set +FRE_SET1:0 .*wrote 30\.00 Hz' host.out "the set frequency not acknowledged"
expect '^station 1 mode 0 run stop set 3000 ' sim.out "the simulator did not take the write"

# A server that is not there: the start fails, naming the port and the device.
unused="tcp://127.0.0.1:${pty##*:}"
echo quit >&3
wait "$sim_pid" 2>/dev/null || true
sim_pid=
status=0
run_host "$unused" || status=$?
[ $status -ne 0 ] || fail "the host program started on a port nobody listens on"
expect "COM1.*$unused" host.out "the refusal does not name the port and the device"
echo "tcp-end-to-end.sh: values read and a write acknowledged over TCP under Wine, an unreachable server refused"
