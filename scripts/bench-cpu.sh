#!/usr/bin/env bash
# CPU while polling: N lines of two paced inverters each (19200 baud, 8E2, the example's tags),
# polled by the host program with its standard input open and idle, measured over a window after
# the start-up: CPU time of the host program (under Wine also of the prefix's wineserver and
# winedevice), its wake-ups (voluntary context switches of its threads) per transaction, and each
# line's ratio against its true floor (every transaction's bytes at 0.625 ms, the request's CR
# overlapped by the simulator's waiting time, plus 50 ms of waiting).
#   scripts/bench-cpu.sh [--windows] [--lines N] [--seconds S]
#   scripts/bench-cpu.sh --floor [--seconds S]   the same simulator polled by line-bench's bare
#                         line: a steady transaction's system calls alone, the floor of one line
# Builds nothing: run after `cmake --build --preset native` (and `--preset windows`).
set -euo pipefail

cd "$(dirname "$0")/.."
root=$PWD
windows=0 lines=1 seconds=30 floor=0
while [ $# -gt 0 ]; do
  case "$1" in
    --windows) windows=1; shift ;;
    --floor) floor=1; shift ;;
    --lines) lines=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) echo "bench-cpu.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
simulator=$root/build/native/tools/inverter-sim/inverter-sim
# shellcheck source=scripts/lib-simulator.sh
. "$root/scripts/lib-simulator.sh"

work=$(mktemp -d)
pids=()
cleanup() {
  exec 4>&- 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

ports=()
configs=()
for n in $(seq "$lines"); do
  mkdir "$work/sim$n"
  "$simulator" --pace -v --no-stdin >"$work/sim$n/out" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/sim$n/out" ] && break; sleep 0.1; done
  pty=$(head -n1 "$work/sim$n/out")
  ports+=(--port "COM$n=$pty")
  sed "s/^port = \"COM1\"/port = \"COM$n\"/" examples/two-inverters.toml >"$work/line$n.toml"
  if [ $windows -eq 1 ]; then configs+=("$(wine_path "$work/line$n.toml")"); else configs+=("$work/line$n.toml"); fi
done

if [ $floor -eq 1 ]; then
  sleep 3
  "$root/build/native/tools/line-bench/line-bench" --bare-line "${ports[1]#COM1=}" --seconds "$seconds"
  exit 0
fi

mkfifo "$work/input"
if [ $windows -eq 1 ]; then
  prefix=$root/build/windows/wineprefix-cpu
  tests/wine/run-under-wine.sh --prefix "$prefix" --init
  dir=$root/build/windows
  (cd "$work" && exec "$root/tests/wine/run-under-wine.sh" --prefix "$prefix" "${ports[@]}" \
    "$dir/tools/inverter-host/inverter-host.exe" run "${configs[@]}" \
    --driver "$(wine_path "$dir/Korvadine.dll")" --host-libs "$(wine_path "$dir/hostlibs")" \
    --log-dir . --every 0) <"$work/input" >"$work/host.out" 2>&1 &
else
  dir=$root/build/native
  (cd "$work" && exec "$dir/tools/inverter-host/inverter-host" run "${configs[@]}" \
    --driver "$dir/libKorvadine.so" --host-libs "$dir/hostlibs" "${ports[@]}" \
    --log-dir . --every 0) <"$work/input" >"$work/host.out" 2>&1 &
fi
host=$!
exec 4>"$work/input"

# The processes measured: the host program, or under Wine every process of the prefix.
measured() {
  if [ $windows -eq 0 ]; then echo $host; return; fi
  local pid
  for pid in /proc/[0-9]*; do
    { tr '\0' '\n' <"$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$prefix" && echo "${pid#/proc/}"
  done
  return 0
}
# CPU nanoseconds and voluntary switches of the processes, summed over their threads.
sample() {
  local cpu=0 switches=0 pid task
  for pid in $(measured); do
    for task in /proc/"$pid"/task/*; do
      read -r ns _ <"$task/schedstat" 2>/dev/null || continue
      cpu=$((cpu + ns))
      if [ "$pid" = "$host" ] || grep -q 'inverter-host' "/proc/$pid/cmdline" 2>/dev/null; then
        switches=$((switches + $(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null || echo 0)))
      fi
    done
  done
  echo "$cpu $switches"
}
frames() { local total=0 n; for n in $(seq "$lines"); do total=$((total + $(wc -l <"$work/sim$n/out") - 1)); done; echo $total; }

for _ in $(seq 600); do
  all=1
  for n in $(seq "$lines"); do [ "$(wc -l <"$work/sim$n/out")" -gt 13 ] || all=0; done
  [ $all -eq 1 ] && break
  sleep 0.2
done
sleep 3
declare -A start_lines
for n in $(seq "$lines"); do start_lines[$n]=$(wc -l <"$work/sim$n/out"); done
# The lines' window and the CPU's are taken apart: a sample under Wine takes a while.
t0=$(date +%s%N)
read -r cpu0 sw0 < <(sample)
c0=$(date +%s%N)
sleep "$seconds"
c1=$(date +%s%N)
read -r cpu1 sw1 < <(sample)
declare -A end_lines
for n in $(seq "$lines"); do end_lines[$n]=$(wc -l <"$work/sim$n/out"); done
t1=$(date +%s%N)
echo quit >&4
exec 4>&-
wait $host || true

elapsed_ns=$((t1 - t0))
transactions=0
ratios=()
for n in $(seq "$lines"); do
  # Bytes of the transactions taken in the window; <XXX> is one byte, the request's CR unlogged.
  floor=$(sed -n "$((start_lines[$n] + 1)),${end_lines[$n]}p" "$work/sim$n/out" | grep '^rx ' |
    awk '{ line = $0; gsub(/<[A-Z]+>/, "#", line); sub(/^rx /, "", line);
        split(line, part, / tx /); n = length(part[1]) + length(part[2]);
        floor += n * 0.625 + 50; count++ }
      END { printf "%d %.1f\n", count, floor }')
  read -r count ms <<<"$floor"
  transactions=$((transactions + count))
  ratios+=("$(awk -v ms="$ms" -v ns="$elapsed_ns" 'BEGIN { printf "%.3f", ms * 1e6 / ns }')")
done
awk -v cpu=$((cpu1 - cpu0)) -v ns="$elapsed_ns" -v cns=$((c1 - c0)) -v sw=$((sw1 - sw0)) -v tx="$transactions" \
  -v lines="$lines" -v build="$([ $windows -eq 1 ] && echo 'DLL under Wine' || echo native)" \
  -v ratios="${ratios[*]}" 'BEGIN {
    n = split(ratios, r, " "); lo = r[1]; sum = 0
    for (i = 1; i <= n; i++) { sum += r[i]; if (r[i] < lo) lo = r[i] }
    printf "%s, %d line(s): %.1f s, %d transactions, CPU %.3f s a minute (%.2f%% of a core), %.2f wake-ups a transaction, line ratio mean %.3f, lowest %.3f\n",
      build, lines, ns / 1e9, tx, cpu / cns * 60, cpu / cns * 100, sw / tx, sum / n, lo }'
