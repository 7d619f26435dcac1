#!/usr/bin/env bash
# The gateway benchmark (BENCHMARKS.md, "The gateway"): inverter-host serve on a paced simulated
# line of two inverters, a mosquitto broker of its own, and gateway-load: first a quiet phase
# (MQTT only), then N Modbus clients reading every register of both inverters as fast as they
# can. The line's ratio against its limit comes from the trend file, for each phase.
# Everything listens on 127.0.0.1 on free ports. Takes about a minute.
#   scripts/bench-gateway.sh [--clients N] [--seconds S]
set -euo pipefail
cd "$(dirname "$0")/.."
clients=50
seconds=20
while [ $# -gt 1 ]; do
  case "$1" in
    --clients) clients=$2 ;;
    --seconds) seconds=$2 ;;
    *) echo "bench-gateway.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
scripts/install-deps.sh native
cmake --preset release >/dev/null
cmake --build --preset release -j6 \
  --target Korvadine kv_hostlib_kernel kv_hostlib_wizard inverter-sim inverter-host gateway-load \
  >/dev/null
build=$(pwd)/build/release
root=$(pwd)

# shellcheck source=scripts/lib-simulator.sh
. scripts/lib-simulator.sh
sim_scratch
pids=()
bench_cleanup() {
  for pid in "${pids[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  sim_cleanup
}
trap bench_cleanup EXIT
python=/usr/bin/python3
free_port() { "$python" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

sim_start "$build/tools/inverter-sim/inverter-sim" "$work" --pace
broker_port=$(free_port)
printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\n' "$broker_port" >"$work/broker.conf"
mosquitto -c "$work/broker.conf" >"$work/broker.log" 2>&1 &
pids+=($!)
sleep 0.5
modbus_port=$(free_port)
"$build/tools/inverter-host/inverter-host" serve "$root/examples/two-inverters.toml" \
  --driver "$build/libKorvadine.so" --host-libs "$build/hostlibs" --port "COM1=$pty" \
  --no-input --every 0 --log-dir "$work" --trend "$work/trend.csv" --name bench \
  --modbus "127.0.0.1:$modbus_port" --modbus-clients $((clients + 4)) --allow-writes all \
  --mqtt "127.0.0.1:$broker_port" >"$work/serve.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  mbpoll -m tcp -p "$modbus_port" -0 -1 -a 1 -t 3 -r 6 127.0.0.1 2>/dev/null | grep -q '^\[6\]:[[:space:]]*1' && break
  sleep 0.2
done
# Both inverters running; gateway-load ramps them up in the quiet phase (12 Hz a second) and
# down in the load phase, so that values change at every read in both.
for unit in 1 2; do
  mbpoll -m tcp -p "$modbus_port" -0 -1 -a $unit -t 4 -r 1 127.0.0.1 2 >/dev/null
done
ramp=$((seconds * 1100))
# The load runs at a lower priority, as clients on other machines would not share the
# gateway's processors.
nice -n 5 "$build/tools/gateway-load/gateway-load" --modbus "$modbus_port" --mqtt "$broker_port" \
  --clients "$clients" --seconds "$seconds" --ramp "$ramp" | tee "$work/load.out"

# The line: scans (a row of the trend file each, at the scan's end) in each window, against
# the limit of the example's scan: 12 reads, 108 bytes out and 128 back at 12 bit times a byte (19200 baud), and
# 50 ms of waiting time each.
"$python" - "$work/trend.csv" "$work/load.out" <<'PY'
import csv, sys, datetime
limit_scan = (108 + 128) * 12 / 19200 + 12 * 0.050
reads = []
with open(sys.argv[1]) as trend:
    for row in csv.DictReader(trend):
        t = datetime.datetime.strptime(row["time"], "%Y-%m-%dT%H:%M:%S.%fZ")
        reads.append(t.replace(tzinfo=datetime.timezone.utc).timestamp() * 1000)
for line in open(sys.argv[2]):
    words = line.split()
    if len(words) == 4 and words[1] == "window":
        start, end = float(words[2]), float(words[3])
        inside = [t for t in reads if start <= t <= end]
        if len(inside) < 2:
            print(words[0], "line: too few scans"); continue
        per_scan = (inside[-1] - inside[0]) / 1000 / (len(inside) - 1)
        print("%s line scans %d seconds-per-scan %.4f limit %.4f ratio %.3f requests-per-second %.2f limit-per-second %.2f"
              % (words[0], len(inside), per_scan, limit_scan, limit_scan / per_scan, 12 / per_scan, 12 / limit_scan))
PY
