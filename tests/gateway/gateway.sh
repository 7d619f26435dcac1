#!/usr/bin/env bash
# The gateway (inverter-host serve) with real clients: mbpoll and pymodbus on its Modbus TCP
# server, mosquitto_sub and mosquitto_pub through a mosquitto broker of the test, against the
# native driver and the inverter simulator. Every server listens on 127.0.0.1 on a free port
# and is started and stopped here; every wait is bounded.
#   gateway.sh --program PATH --driver PATH --host-libs DIR --simulator PATH --doc PAGE CASE
# CASE: modbus, pymodbus, badinput, mqtt, lines, map (PAGE's register map against the program's).
set -euo pipefail

while [ $# -gt 1 ]; do
  case "$1" in
    --program) program=$2 ;;
    --driver) driver=$2 ;;
    --host-libs) host_libs=$2 ;;
    --simulator) simulator=$2 ;;
    --doc) doc=$2 ;;
    *) echo "gateway.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
case_name=${1:?gateway.sh: no case given}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=scripts/lib-simulator.sh
. "$here/../../scripts/lib-simulator.sh"
sim_scratch
pids=()
gw_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  sim_cleanup
}
trap gw_cleanup EXIT
cd "$work"

# pymodbus comes with Debian's Python.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
# expect FILE REGEX WHAT
expect() { if grep -Eq -- "$2" "$1"; then :; else fail "$3"; sed 's/^/    /' "$1" | tail -20 >&2; fi; }
refute() { if grep -Eq -- "$2" "$1"; then fail "$3"; sed 's/^/    /' "$1" | tail -20 >&2; fi; }

free_port() {
  "$python" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# until SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds; false after SECONDS.
until_ok() {
  local limit=$(($1 * 5))
  shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

# A line of two inverters (entries 1 and 2, stations 1 and 2) with a [serve] section.
write_config() {
  local file=$1 name=$2
  {
    echo 'tags = [ { name = "speed1", address = "FRE_OUTPUT1:0" } ]'
    printf '[line]\nport = "COM1"\nparity = "even"\nstop-bits = 2\n'
    printf '[protocol]\ntimeout = 300\ninterval = 100\nwrite-retry = 0\n'
    printf '[[inverter]]\nentry = 1\ntype = "E500"\nstation = 1\n'
    printf '[[inverter]]\nentry = 2\ntype = "A500"\nstation = 2\n'
    printf '[serve]\nname = "%s"\nwrite-expiry = 3000\n' "$name"
  } >"$file"
}

# serve OUT CONFIG DEVICE OPTION...: the gateway in the background, its output in OUT.
serve() {
  local out=$1 config=$2 device=$3
  shift 3
  "$program" serve "$config" --driver "$driver" --host-libs "$host_libs" --port "COM1=$device" \
    --no-input --every 0 --log-dir "$work" "$@" >"$out" 2>&1 &
  serve_pid=$!
  pids+=("$serve_pid")
}

# stop_serve PID OUT: Ctrl-C ends the gateway in order: exit 130 (as run), its services
# stopped, no sanitizer's report.
stop_serve() {
  local pid=$1 out=$2 status=0
  kill -INT "$pid" 2>/dev/null || true
  wait "$pid" || status=$?
  [ "$status" -eq 130 ] || fail "the gateway ended with $status after Ctrl-C, 130 expected"
  expect "$out" '^serve: .* stopped$' "the gateway stopped its services"
  refute "$out" 'Sanitizer|runtime error|terminate called' "no sanitizer report, no crash"
}

# mb ARGS...: one mbpoll request to the gateway (port $mb_port), its output in mb.out.
mb() { mbpoll -m tcp -p "$mb_port" -0 -1 -o 2 "$@" 127.0.0.1 >mb.out 2>&1 || true; }
# mbw VALUE ARGS...: one write of VALUE.
mbw() {
  local value=$1
  shift
  mbpoll -m tcp -p "$mb_port" -0 -1 -o 5 "$@" 127.0.0.1 "$value" >mb.out 2>&1 || true
}
# The value mbpoll printed for reference N.
mb_value() { sed -n "s/^\[$1\]:[[:space:]]*\(-\?[0-9]*\).*/\1/p" mb.out | head -n1; }
# The simulator's figure NAME of station ST ("set", "out", "run").
sim_figure() {
  : >"$work/sim.out.new"
  echo status >&3
  sleep 0.3
  grep "^station $1 " "$work/sim.out" | tail -n1 | sed -n "s/.* $2 \([^ ]*\) .*/\1/p"
}
mb_good() { mb "$@" && grep -q '^\[' mb.out; }

start_line() {
  start_simulator_at "$work"
  write_config gw.toml line1
}
start_simulator_at() { sim_start "$simulator" "$1"; }

start_modbus_gateway() {
  mb_port=$(free_port)
  serve serve.out gw.toml "$pty" --modbus "127.0.0.1:$mb_port" "$@"
  until_ok 20 mb_good -a 1 -t 3 -r 0 -c 7 || fail "the gateway's Modbus server did not answer"
}

case_modbus() {
  start_line
  start_modbus_gateway --allow-writes 1,2:run
  mb -a 1 -t 3 -r 0 -c 7
  expect mb.out '^\[6\]:[[:space:]]*1' "input register 6 (link state) of an answering inverter is 1"
  mb -a 1 -t 3 -r 32 -c 7
  expect mb.out '^\[32\]:[[:space:]]*0' "input register 32 (quality of the frequency) is 0, good"
  mb -a 1 -t 1 -r 0 -c 9
  expect mb.out '^\[8\]:[[:space:]]*1' "discrete input 8 (DEVICELINK) is 1"
  expect mb.out '^\[0\]:[[:space:]]*0' "discrete input 0 (running) is 0 before a run command"

  # A set frequency of 30 Hz through holding register 0, which the simulator then shows.
  mbw 3000 -a 1 -t 4 -r 0
  expect mb.out 'Written 1 references' "a write of the set frequency is acknowledged"
  [ "$(sim_figure 1 set)" = 3000 ] || fail "the simulator shows set frequency 3000 after the write"
  mbw 2 -a 1 -t 4 -r 1
  expect mb.out 'Written 1 references' "a run command forward is acknowledged"
  until_ok 15 sh -c "mbpoll -m tcp -p $mb_port -0 -1 -a 1 -t 3 -r 0 127.0.0.1 | grep -q '^\[0\]:[[:space:]]*3000'" ||
    fail "the output frequency reaches 30 Hz (3000) after the run command"
  mb -a 1 -t 1 -r 0 -c 1
  expect mb.out '^\[0\]:[[:space:]]*1' "discrete input 0 (running) is 1 while running"

  # Refusals: out of range, not allowed, no such unit, no such register.
  mbw 50000 -a 1 -t 4 -r 0
  expect mb.out 'Illegal data value' "a set frequency above 400 Hz answers exception 3"
  mbw 3 -a 1 -t 4 -r 1
  expect mb.out 'Illegal data value' "a run command 3 answers exception 3"
  [ "$(sim_figure 1 set)" = 3000 ] || fail "refused writes leave the set frequency at 3000"
  mbw 1000 -a 2 -t 4 -r 0
  expect mb.out 'Illegal function' "a write to inverter 2, not allowed, is refused"
  expect serve.out 'unit 2 set_frequency = 1000: refused: writes to it are not allowed' \
    "the log says why the write to inverter 2 was refused"
  [ "$(sim_figure 2 set)" = 0 ] || fail "inverter 2's set frequency stays 0"
  mb -a 9 -t 3 -r 0 -c 1
  expect mb.out 'Gateway path unavailable' "unit 9, no inverter, answers exception 0x0A"
  mb -a 1 -t 3 -r 40 -c 1
  expect mb.out 'Illegal data address' "input register 40 answers exception 2"

  # The inverter refuses: NAK C (data range) answers 3, NAK A (mode) answers 4 with the log.
  echo "fault 1 nak=C" >&3
  sleep 0.3
  mbw 3000 -a 1 -t 4 -r 0
  expect mb.out 'Illegal data value' "a write the inverter refuses with NAK C answers exception 3"
  echo "clear 1" >&3
  echo "fault 1 nak=A" >&3
  sleep 0.3
  mbw 2 -a 1 -t 4 -r 1
  expect mb.out 'Slave device or server failure' "a write refused with NAK A answers exception 4"
  expect serve.out 'unit 1 run = 2: refused by the inverter \(NAK A: mode error' \
    "the log names NAK A and its meaning"
  echo "clear 1" >&3

  # A silent inverter: its values answer 0x0B, its link state still reads, the other goes on.
  echo "fault 2 no-reply" >&3
  until_ok 15 sh -c "mbpoll -m tcp -p $mb_port -0 -1 -a 2 -t 3 -r 0 127.0.0.1 2>&1 | grep -q 'failed to respond'" ||
    fail "a silent inverter's output frequency answers exception 0x0B"
  mb -a 2 -t 3 -r 6 -c 1
  expect mb.out '^\[6\]:[[:space:]]*0' "the silent inverter's link state reads 0"
  mbw 1000 -a 2 -t 4 -r 0
  expect mb.out 'Illegal function' "writes to the silent inverter stay refused when not allowed"
  # An allowed write to the silent inverter: no answer within the write's expiry (3 s) is 0x0B.
  mbw 0 -a 2 -t 4 -r 1
  expect mb.out 'failed to respond' "a write the silent inverter does not answer answers 0x0B"
  expect serve.out 'unit 2 run = 0: (expired|no outcome)' "the log says the write expired"
  until_ok 10 sh -c "mbpoll -m tcp -p $mb_port -0 -1 -a 1 -t 3 -r 0 127.0.0.1 | grep -q '^\[0\]:[[:space:]]*3000'" ||
    fail "inverter 1 goes on answering while inverter 2 is silent"

  # Two alarms: input register 4 holds the latest (0x30), 5 the one before it (0x10).
  echo "alarm 1 0x10" >&3
  echo "alarm 1 0x30" >&3
  until_ok 10 sh -c "mbpoll -m tcp -p $mb_port -0 -1 -a 1 -t 3 -r 4 -c 2 127.0.0.1 | grep -q '^\[4\]:[[:space:]]*48'" ||
    fail "input register 4 holds the latest alarm, 0x30"
  mb -a 1 -t 3 -r 4 -c 2
  expect mb.out '^\[5\]:[[:space:]]*16' "input register 5 holds the alarm before the latest, 0x10"
  stop_serve "$serve_pid" serve.out
}

case_pymodbus() {
  start_line
  start_modbus_gateway --allow-writes all
  mbw 2500 -a 1 -t 4 -r 0
  mbw 2 -a 1 -t 4 -r 1
  until_ok 15 sh -c "mbpoll -m tcp -p $mb_port -0 -1 -a 1 -t 3 -r 0 127.0.0.1 | grep -q '^\[0\]:[[:space:]]*2500'" ||
    fail "the output frequency reaches 25 Hz"
  # The values mbpoll reads just before and just after pymodbus: the one between sees one of
  # them (the output settles while the current follows the ramp).
  registers_now() {
    mb -a 1 -t 3 -r 0 -c 7
    local i line=""
    for i in 0 1 2 3 4 5 6; do line+="$(mb_value "$i") "; done
    echo "${line% }"
  }
  bits_now() {
    mb -a 1 -t 1 -r 0 -c 9
    local i line=""
    for i in 0 1 2 3 4 5 6 7 8; do line+="$(mb_value "$i") "; done
    echo "${line% }"
  }
  # The ramp's values settle before they are compared: two reads 0.5 s apart agree.
  local settled="" previous current
  previous=$(registers_now)
  for _ in $(seq 30); do
    sleep 0.5
    current=$(registers_now)
    [ "$current" = "$previous" ] && settled=yes && break
    previous=$current
  done
  [ -n "$settled" ] || fail "the input registers did not settle within 15 s"
  local registers_before bits_before registers_after bits_after
  registers_before=$(registers_now)
  bits_before=$(bits_now)
  "$python" - "$mb_port" >py.out 2>&1 <<'PY' || fail "pymodbus could not read the gateway"
import sys
from pymodbus.client import ModbusTcpClient
client = ModbusTcpClient("127.0.0.1", port=int(sys.argv[1]), timeout=3)
if not client.connect():
    sys.exit("no connection")
registers = client.read_input_registers(0, 7, slave=1)
bits = client.read_discrete_inputs(0, 9, slave=1)
holding = client.read_holding_registers(0, 3, slave=1)
missing = client.read_input_registers(0, 1, slave=9)
client.close()
print("registers", " ".join(str(v) for v in registers.registers))
print("bits", " ".join(str(int(b)) for b in bits.bits[:9]))
print("holding", " ".join(str(v) for v in holding.registers))
print("missing exception", missing.exception_code if missing.isError() else "none")
PY
  registers_after=$(registers_now)
  bits_after=$(bits_now)
  expect py.out "^registers ($registers_before|$registers_after)\$" \
    "pymodbus reads the input registers mbpoll read"
  expect py.out "^bits ($bits_before|$bits_after)\$" "pymodbus reads the discrete inputs mbpoll read"
  expect py.out '^holding 2500 2 0$' "pymodbus reads the holding registers: 2500, forward, mode 0"
  expect py.out '^missing exception 10$' "pymodbus sees exception 0x0A for a unit without inverter"
  stop_serve "$serve_pid" serve.out
}

case_badinput() {
  start_line
  start_modbus_gateway --modbus-clients 4 --modbus-idle 2
  local before
  before=$(sed -n 's/.* scans \([0-9]*\).*/\1/p' /dev/null)
  # Malformed frames: a length beyond the frame, an unknown function, noise, a half header.
  "$python" - "$mb_port" >bad.out 2>&1 <<'PY' || fail "the malformed frames could not be sent"
import socket, sys, time
port = int(sys.argv[1])
frames = [
    bytes.fromhex("0001 0000 00ff 01 04 0000 0001"),      # length says 255
    bytes.fromhex("0002 0000 0006 01 63 0000 0001"),      # function 0x63
    bytes.fromhex("0003 0000 0006 01 04 ffff 0001"),      # address 65535
    bytes.fromhex("0004 0000 0006 01 04 0000 0000"),      # count 0
    bytes.fromhex("0005 0000 0009 01 10 0000 0002 03 0102 03"),  # byte count wrong
    bytes(range(256)) * 4,                                # noise
    bytes.fromhex("0006 0000"),                           # half a header, then nothing
]
answers = 0
for frame in frames:
    s = socket.create_connection(("127.0.0.1", port), timeout=3)
    s.sendall(frame)
    try:
        if s.recv(300):
            answers += 1
    except (socket.timeout, ConnectionResetError):
        pass
    s.close()
# A flood of connections: far more than the limit, opened and held at once.
held = []
for _ in range(200):
    try:
        held.append(socket.create_connection(("127.0.0.1", port), timeout=3))
    except OSError:
        pass
time.sleep(0.5)
for s in held:
    s.close()
print("answers", answers, "held", len(held))
PY
  expect bad.out '^answers [1-9]' "some malformed requests get an exception answer"
  # Still serving, and still polling: the frequency's age stays small.
  until_ok 10 mb_good -a 1 -t 3 -r 0 -c 1 || fail "the server answers again after the flood"
  mb -a 1 -t 3 -r 16 -c 1
  local age
  age=$(mb_value 16)
  [ -n "$age" ] && [ "$age" -lt 30 ] || fail "the frequency's age ($age x 0.1 s) shows polling went on"
  expect serve.out 'refused: 4 clients already' "the client limit is logged"
  kill -0 "$serve_pid" 2>/dev/null || fail "the gateway is still running"
  # Idle connections are closed after --modbus-idle.
  "$python" - "$mb_port" >idle.out 2>&1 <<'PY'
import socket, sys, time
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=6)
start = time.time()
data = s.recv(10)
print("closed after", round(time.time() - start), "data", len(data))
PY
  expect idle.out '^closed after [2-4] data 0' "an idle connection is closed after 2 s"
  stop_serve "$serve_pid" serve.out
}

start_broker() {
  broker_port=$(free_port)
  printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\n' "$broker_port" >broker.conf
  mosquitto -c broker.conf >broker.log 2>&1 &
  broker_pid=$!
  pids+=("$broker_pid")
  until_ok 10 mosquitto_pub -p "$broker_port" -t probe -m x || fail "the broker did not start"
}

# sub OUT COUNT SECONDS TOPIC: the first COUNT messages of TOPIC (with topics) within SECONDS.
sub() { timeout "$3" mosquitto_sub -p "$broker_port" -C "$2" -v -t "$4" >"$1" 2>&1 || true; }

case_mqtt() {
  start_line
  start_broker
  # A retained command left on the broker before the gateway came: never carried out.
  mosquitto_pub -p "$broker_port" -r -t korvadine/line1-inv1/set -m '{"frequency": 12}'
  serve serve.out gw.toml "$pty" --modbus off --mqtt "127.0.0.1:$broker_port" \
    --allow-writes 1 --discovery homeassistant
  until_ok 20 sh -c "timeout 1 mosquitto_sub -p $broker_port -C 1 -t korvadine/line1-inv1 | grep -q '\"quality\":\"good\"'" ||
    fail "the retained state of inverter 1 arrives with good values"
  until_ok 20 sh -c "timeout 1 mosquitto_sub -p $broker_port -C 1 -t korvadine/line1-inv1/availability | grep -q online" ||
    fail "inverter 1's availability is online"
  sub state.out 1 3 korvadine/line1-inv1
  expect state.out '"frequency":\{"value":0(\.0)?,"unit":"Hz","quality":"good","time":"20[0-9-]+T' \
    "the state holds the frequency with unit, quality and time"
  expect state.out '"link":\{"value":true' "the state holds the link state"
  expect state.out '"station":1[,}]' "the state names inverter 1's station, 1"
  sub avail.out 3 3 'korvadine/+/availability'
  expect avail.out '^korvadine/line1-inv1/availability online' "inverter 1 is online"
  expect avail.out '^korvadine/line1/availability online' "the gateway is online"
  sub discovery.out 100 2 'homeassistant/#'
  expect discovery.out '^homeassistant/number/korvadine_line1_inv1/set_frequency/config .*"command_topic":"korvadine/line1-inv1/set"' \
    "discovery offers the set frequency as a number"
  expect discovery.out '^homeassistant/select/korvadine_line1_inv1/run/config .*"options":\["stop","forward","reverse"\]' \
    "discovery offers the run command as a select"
  expect discovery.out '^homeassistant/binary_sensor/korvadine_line1_inv2/running/config' \
    "discovery offers the status bits as binary sensors"
  expect serve.out 'korvadine/line1-inv1/set: a retained command is not carried out' \
    "the retained command is named in the log"
  [ "$(sim_figure 1 set)" = 0 ] || fail "the retained command changed nothing"
  mosquitto_pub -p "$broker_port" -r -t korvadine/line1-inv1/set -n

  # A command and its result.
  result() {
    timeout 8 mosquitto_sub -p "$broker_port" -C 1 -t "korvadine/$1/set/result" >"$3" 2>&1 &
    local waiter=$!
    sleep 0.5
    mosquitto_pub -p "$broker_port" -t "korvadine/$1/set" -m "$2"
    wait "$waiter" || true
  }
  result line1-inv1 '{"id": "a1", "frequency": 30, "run": "forward"}' result1.out
  expect result1.out '^\{"id":"a1","ok":true,"results":\[\{"asked":"frequency 30","result":"acknowledged"' \
    "the command's result says acknowledged"
  [ "$(sim_figure 1 set)" = 3000 ] || fail "the simulator shows set frequency 3000 after the command"
  until_ok 15 sh -c "timeout 1 mosquitto_sub -p $broker_port -C 1 -t korvadine/line1-inv1 | grep -q '\"running\":{\"value\":true'" ||
    fail "the state shows the inverter running"
  result line1-inv1 '{"frequency": 31' result2.out
  expect result2.out '"ok":false,"error":"malformed JSON' "malformed JSON is answered with an error"
  result line1-inv1 '{"speed": 31}' result3.out
  expect result3.out "\"ok\":false,\"error\":\"unknown key 'speed'" "an unknown key is answered with an error"
  result line1-inv1 '{"frequency": 500}' result4.out
  expect result4.out '"result":"out of range"' "500 Hz is answered out of range"
  result line1-inv2 '{"frequency": 10}' result5.out
  expect result5.out '"result":"not allowed"' "a command to inverter 2, not allowed, is refused"
  [ "$(sim_figure 1 set)" = 3000 ] || fail "the refused commands left the set frequency at 3000"
  [ "$(sim_figure 2 set)" = 0 ] || fail "inverter 2's set frequency stays 0"

  # A silent inverter goes offline, and back online when it answers again.
  echo "fault 2 no-reply" >&3
  until_ok 15 sh -c "timeout 1 mosquitto_sub -p $broker_port -C 1 -t korvadine/line1-inv2/availability | grep -q offline" ||
    fail "a silent inverter's availability goes offline"
  echo "clear 2" >&3
  until_ok 15 sh -c "timeout 1 mosquitto_sub -p $broker_port -C 1 -t korvadine/line1-inv2/availability | grep -q online" ||
    fail "the inverter is online again once it answers"

  # The broker goes away and comes back (without its retained messages): the gateway connects
  # again by itself and publishes its inverters anew.
  kill "$broker_pid"
  wait "$broker_pid" 2>/dev/null || true
  sleep 1
  mosquitto -c broker.conf >broker2.log 2>&1 &
  broker_pid=$!
  pids+=("$broker_pid")
  until_ok 40 sh -c "timeout 1 mosquitto_sub -p $broker_port -C 1 -t korvadine/line1-inv1 | grep -q '\"quality\":\"good\"'" ||
    fail "after the broker's restart the gateway publishes the state again"
  expect serve.out 'mqtt 127\.0\.0\.1:[0-9]+: link lost' "the lost link is logged"
  stop_serve "$serve_pid" serve.out
}

case_lines() {
  start_broker
  mkdir line1 line2
  sim_start "$simulator" "$work/line1"
  local pty1=$pty sim1=$sim_pid
  exec 4>&3
  sim_start "$simulator" "$work/line2"
  local pty2=$pty
  pids+=("$sim1")
  write_config line1/gw.toml line1
  write_config line2/gw.toml line2
  timeout 120 mosquitto_sub -p "$broker_port" -v -t 'korvadine/+/availability' >avail.out 2>&1 &
  pids+=($!)
  serve line1/serve.out line1/gw.toml "$pty1" --modbus off --mqtt "127.0.0.1:$broker_port"
  local gw1=$serve_pid
  serve line2/serve.out line2/gw.toml "$pty2" --modbus off --mqtt "127.0.0.1:$broker_port" \
    --allow-writes all
  local gw2=$serve_pid
  all_online() {
    for n in line1 line1-inv1 line1-inv2 line2 line2-inv1 line2-inv2; do
      grep -q "^korvadine/$n/availability online" avail.out || return 1
    done
  }
  until_ok 20 all_online || fail "one subscriber sees both gateways and their four inverters online"
  # Line 2's inverter 2 goes silent: only it goes offline.
  echo "fault 2 no-reply" >&3
  until_ok 15 grep -q '^korvadine/line2-inv2/availability offline' avail.out ||
    fail "line 2's silent inverter goes offline"
  refute avail.out '^korvadine/line1-inv2/availability offline' "line 1's inverter 2 stays online"
  # Gateway 1 ends without a word: its last wills mark it and its inverters offline.
  kill -9 "$gw1"
  wait "$gw1" 2>/dev/null || true
  line1_offline() {
    for n in line1 line1-inv1 line1-inv2; do
      grep -q "^korvadine/$n/availability offline" avail.out || return 1
    done
  }
  until_ok 10 line1_offline || fail "gateway 1's last wills turn it and its inverters offline"
  refute avail.out '^korvadine/line2(-inv1)?/availability offline' "line 2's gateway and inverter 1 stay online"
  # Line 2 goes on: a command is carried out and its state shows it.
  timeout 8 mosquitto_sub -p "$broker_port" -C 1 -t korvadine/line2-inv1/set/result >result.out 2>&1 &
  local waiter=$!
  sleep 0.5
  mosquitto_pub -p "$broker_port" -t korvadine/line2-inv1/set -m '{"frequency": 20}'
  wait "$waiter" || true
  expect result.out '"ok":true' "line 2 carries out a command after gateway 1 ended"
  until_ok 10 sh -c "timeout 1 mosquitto_sub -p $broker_port -C 1 -t korvadine/line2-inv1 | grep -q '\"set_frequency\":{\"value\":20.0'" ||
    fail "line 2's state shows the set frequency of 20 Hz"
  # An orderly end of gateway 2: it marks its inverters offline itself.
  stop_serve "$gw2" line2/serve.out
  until_ok 10 grep -q '^korvadine/line2-inv1/availability offline' avail.out ||
    fail "gateway 2's orderly end marks its inverters offline"
  expect line2/serve.out 'serve: mqtt 127\.0\.0\.1:[0-9]+ stopped' "gateway 2 stops its MQTT link"
  exec 4>&-
}

case_map() {
  "$program" serve --register-map >map.out
  # The map of docs/integrator.md is the program's, between its markers.
  sed -n '/^<!-- register-map begin -->$/,/^<!-- register-map end -->$/p' "$doc" | sed '1d;$d' >doc-map.out
  if ! diff -u map.out doc-map.out >diff.out; then
    fail "the register map in docs/integrator.md differs from 'serve --register-map'"
    cat diff.out >&2
  fi
  expect map.out '^\| input register \| 0 \| frequency \| FRE_OUTPUT 0 \|' "the map has the frequency"
}

"case_$case_name"
if [ "$failures" -gt 0 ]; then
  for out in serve.out line1/serve.out line2/serve.out; do
    [ -f "$out" ] && { echo "--- $out" >&2; tail -n 30 "$out" >&2; }
  done
  echo "gateway $case_name: $failures failed" >&2
  exit 1
fi
echo "gateway $case_name: passed"
