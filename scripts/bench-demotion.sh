#!/usr/bin/env bash
# Demotion of a silent inverter, measured side by side in one run: the host program polls
# simulated inverters paced at 19200 8E2, every item of each, for a while, and counts its
# scans; a scan asks each live inverter once for every item, so scans per second are the live
# inverters' polls per second. Two inverters with both answering, with inverter 2 silent and
# demotion off (the kernel before demotion), and with inverter 2 silent and demotion on; then
# eight inverters with all answering and with inverter 8 silent (demotion on). Figures go to
# BENCHMARKS.md.
#   scripts/bench-demotion.sh [SECONDS]   (default 20 s a run, five runs)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset native >/dev/null
cmake --build --preset native -j6 \
  --target Korvadine kv_hostlib_kernel kv_hostlib_wizard inverter-sim inverter-host >/dev/null
build=$PWD/build/native
# shellcheck source=scripts/lib-simulator.sh
. scripts/lib-simulator.sh
sim_scratch

# config FILE STATIONS DEMOTE_AFTER: every item of stations 1..STATIONS, the example's protocol.
config() {
  local file=$1 stations=$2 demote=$3 n
  {
    echo "tags = ["
    for n in $(seq "$stations"); do
      for item in MODE FRE_OUTPUT CUR_OUTPUT VOL_OUTPUT ALM; do echo "  \"$item$n:0\","; done
      echo "  \"ALM$n:1\","
      for bit in 0 1 2 3 4 5 6 7; do echo "  \"STS$n:$bit\","; done
    done
    echo "]"
    printf '[line]\nport = "COM1"\nparity = "even"\nstop-bits = 2\n'
    printf '[protocol]\ntimeout = 300\ninterval = 200\nread-retry = 1\nwrite-retry = 1\n'
    printf 'demote-after = %s\n' "$demote"
    for n in $(seq "$stations"); do printf '[[inverter]]\nentry = %s\ntype = "A500"\nstation = %s\n' "$n" "$n"; done
  } >"$file"
}

# run NAME STATIONS DEMOTE_AFTER [SIMULATOR OPTION...]: scans per second over $seconds.
run() {
  local name=$1 stations=$2 demote=$3 dir
  shift 3
  dir=$work/$name
  mkdir -p "$dir"
  config "$dir/line.toml" "$stations" "$demote"
  mkfifo "$dir/control"
  "$build/tools/inverter-sim/inverter-sim" --pace --stations "1-$stations" "$@" \
    <"$dir/control" >"$dir/sim.out" 2>&1 &
  local sim=$!
  exec 4>"$dir/control"
  for _ in $(seq 50); do [ -s "$dir/sim.out" ] && break; sleep 0.1; done
  local pty
  pty=$(head -n1 "$dir/sim.out")
  local start end
  start=$(date +%s.%N)
  printf 'wait %s\n' "$seconds" | (cd "$dir" && "$build/tools/inverter-host/inverter-host" run \
    line.toml --driver "$build/libKorvadine.so" --host-libs "$build/hostlibs" \
    --port "COM1=$pty" --every 0 --watch "MODE1:0" >out 2>&1) || true
  end=$(date +%s.%N)
  exec 4>&-
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  local scans
  scans=$(grep -c '^scan ' "$dir/out" || true)
  awk -v s="$scans" -v a="$start" -v b="$end" -v n="$name" \
    'BEGIN { printf "%-34s %4d scans in %5.1f s: %5.2f polls/s\n", n, s, b - a, s / (b - a) }'
}

show() { echo "$1" >&2; }
two_live=$(run "2 inverters, both answering" 2 3)
show "$two_live"
two_off=$(run "2 inverters, 2 silent, no demotion" 2 0 --fault 2:no-reply)
show "$two_off"
two_on=$(run "2 inverters, 2 silent, demotion" 2 3 --fault 2:no-reply)
show "$two_on"
eight_live=$(run "8 inverters, all answering" 8 3)
show "$eight_live"
eight_on=$(run "8 inverters, 8 silent, demotion" 8 3 --fault 8:no-reply)
show "$eight_on"
rate() { sed -E 's/.*: *([0-9.]+) polls\/s$/\1/' <<<"$1"; }
awk -v a="$(rate "$two_live")" -v b="$(rate "$two_off")" -v c="$(rate "$two_on")" \
  -v d="$(rate "$eight_live")" -v e="$(rate "$eight_on")" 'BEGIN {
    printf "inverter 1, inverter 2 silent / both answering: %.2f without demotion, %.2f with\n", b / a, c / a
    printf "7 live of 8, 1 silent / all 8 answering (demotion): %.2f\n", e / d }'
