#!/usr/bin/env bash
# Eight channels of the Windows host program under Wine with standard input open and idle: each
# channel polls its own simulated inverter (COM1..COM8 of a Wine prefix of its own, each mapped
# to a simulator's pseudo-terminal) on and on within a few seconds of the first, logging every
# transaction meanwhile, and none waits for a line of input; then "quit" ends the run and every
# driver is freed.
#   idle-input-channels.sh --prefix DIR --simulator PATH --program EXE --driver DLL
#                          --host-libs DIR
# KV_TEST_CHANNELS: another number of channels (e.g. 16); KV_KEEP: keep the scratch folder.
# Exits 77 (skipped) when the native simulator has not been built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/lib-wine-test.sh
. "$here/lib-wine-test.sh"
wine_test_options idle-input-channels.sh "$@"

# shellcheck source=scripts/lib-simulator.sh
. "$here/../../scripts/lib-simulator.sh"
channels=${KV_TEST_CHANNELS:-8}
# Seconds the first poll may take (Wine's start on a busy machine), and the others after it.
first_limit=120
rest_limit=10

work=$(mktemp -d)
pids=()
cleanup() {
  exec 4>&- 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "${KV_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

"$here/run-under-wine.sh" --prefix "$prefix" --init

ports=()
configs=()
for n in $(seq $channels); do
  mkdir "$work/sim$n"
  "$simulator" --stations 1 --pace -v --no-stdin >"$work/sim$n/out" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/sim$n/out" ] && break; sleep 0.1; done
  pty=$(head -n1 "$work/sim$n/out")
  [ -c "$pty" ] || fail "simulator $n gave no pseudo-terminal"
  ports+=(--port "COM$n=$pty")
  cat >"$work/line$n.toml" <<TOML
# Channel $n: one inverter on COM$n.
tags = [
  { name = "inv.freq", address = "FRE_OUTPUT1:0" },
]

[line]
port = "COM$n"
baud = 19200
data-bits = 8
parity = "even"
stop-bits = 2

[protocol]
timeout = 300
interval = 200
read-retry = 1
write-retry = 1

[[inverter]]
entry = 1
type = "A500"
station = 1
TOML
  configs+=("$(wine_path "$work/line$n.toml")")
done

# Standard input: a FIFO this script holds open and writes nothing to until the end.
mkfifo "$work/input"
(cd "$work" && exec "$here/run-under-wine.sh" --prefix "$prefix" "${ports[@]}" "$program" run \
  "${configs[@]}" --driver "$(wine_path "$driver")" --host-libs "$(wine_path "$host_libs")" \
  --log-dir . --verbose-log --every 0) <"$work/input" >"$work/host.out" 2>&1 &
host=$!
exec 4>"$work/input"

# The frames a simulator has logged (its first line is the pseudo-terminal's path).
frames() { echo $(($(wc -l <"$work/sim$1/out") - 1)); }
polled() { [ "$(frames "$1")" -gt 0 ]; }
count_polled() {
  local count=0
  for n in $(seq $channels); do polled "$n" && count=$((count + 1)); done
  echo $count
}
start=$SECONDS
until [ "$(count_polled)" -gt 0 ]; do
  [ $((SECONDS - start)) -lt $first_limit ] || fail "no channel polled in $first_limit s"
  kill -0 $host 2>/dev/null || fail "the host program ended before any channel polled"
  sleep 0.2
done
first=$SECONDS
until [ "$(count_polled)" -eq $channels ]; do
  if [ $((SECONDS - first)) -ge $rest_limit ]; then
    idle=
    for n in $(seq $channels); do polled "$n" || idle="$idle COM$n"; done
    fail "with standard input idle, these channels did not poll within $rest_limit s of the first:$idle"
  fi
  sleep 0.2
done

# And each goes on polling while the input stays idle: none is stuck after its first polls.
for round in 1 2 3; do
  before=()
  for n in $(seq $channels); do before[n]=$(frames "$n"); done
  sleep 2
  for n in $(seq $channels); do
    [ "$(frames "$n")" -gt "${before[n]}" ] ||
      fail "with standard input idle, COM$n stopped polling (round $round: ${before[n]} frames)"
  done
done

echo quit >&4
exec 4>&-
status=0
wait $host || status=$?
[ $status -eq 0 ] || fail "the host program ended with $status after quit"
freed=$(grep -c 'driver freed' "$work/host.out" || true)
[ "$freed" -eq $channels ] || fail "$freed of $channels drivers freed"
[ -n "${KV_KEEP:-}" ] && echo "kept $work"
echo "idle-input-channels.sh: $channels channels polled with standard input idle, all freed after quit"
