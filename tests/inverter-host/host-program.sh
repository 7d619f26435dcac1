#!/usr/bin/env bash
# The host program as a person uses it: its subcommands against the native driver, its host-side
# libraries and the inverter simulator on a pseudo-terminal.
#   host-program.sh --program PATH --driver PATH --host-libs DIR --simulator PATH CASE
# CASE: tags, refusals, configure, line, run, trend, interrupt, end_of_input, channels, expiry,
# outage.
set -euo pipefail

while [ $# -gt 1 ]; do
  case "$1" in
    --program) program=$2 ;;
    --driver) driver=$2 ;;
    --host-libs) host_libs=$2 ;;
    --simulator) simulator=$2 ;;
    *) echo "host-program.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift 2
done
case_name=${1:?host-program.sh: no case given}

# shellcheck source=scripts/lib-simulator.sh
. "$(dirname "$0")/../../scripts/lib-simulator.sh"
sim_scratch
cd "$work"

failures=0
passes=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
pass() { passes=$((passes + 1)); }
# expect FILE REGEX WHAT
expect() { if grep -Eq -- "$2" "$1"; then pass; else fail "$3"; sed 's/^/    /' "$1" >&2; fi; }

host() { "$program" "$@" --driver "$driver" --host-libs "$host_libs"; }

start_simulator() { sim_start "$simulator" "$work"; }

# A line of one or two inverters at 19200 8E2; the tags follow as TOML array items.
write_config() {
  local file=$1 station2=$2
  shift 2
  {
    echo "tags = ["
    for tag in "$@"; do echo "  $tag,"; done
    echo "]"
    printf '[line]\nport = "COM1"\nparity = "even"\nstop-bits = 2\n'
    printf '[protocol]\ntimeout = 300\ninterval = 0\n'
    printf '[[inverter]]\nentry = 1\ntype = "E500"\nstation = 1\n'
    if [ -n "$station2" ]; then
      printf '[[inverter]]\nentry = 2\ntype = "A500"\nstation = %s\n' "$station2"
    fi
  } >"$file"
}

# Bytes 12 to 15 of a saved block.
settings_bytes() { od -An -tu1 -j12 -N4 "$1" | xargs; }

case_tags() {
  "$program" tags --driver "$driver" >out 2>&1 || fail "tags ended with $?"
  expect out '^Tag templates of .* \(10\):' "the number of templates"
  expect out '^  FRE_OUTPUT +read +number' "FRE_OUTPUT's template"
  expect out '^  MODE +read/write ' "MODE's access"
  expect out '^  POWER +write ' "POWER's access"
}

# Each refusal names what it is about: program arguments | expected stderr | exit code.
case_refusals() {
  write_config good.toml "" '"FRE_OUTPUT1:0"'
  write_config badparity.toml "" '"FRE_OUTPUT1:0"'
  sed -i 's/parity = "even"/parity = "evn"/' badparity.toml
  write_config twice.toml "" '{ name = "a", address = "MODE1:0" }' '{ name = "a", address = "STS1:0" }'
  write_config station.toml 256 '"FRE_OUTPUT1:0"'
  printf 'tags = ["FRE_OUTPUT1:0"\n[line]\n' >syntax.toml
  printf '[line]\nport = "COM1"\n' >noinverter.toml
  local cases=(
    "tags --driver /nonexistent/libKorvadine.so|^inverter-host: /nonexistent/libKorvadine.so: cannot load the driver library: |1"
    "tags --driver $host_libs/libQuorvane.so|: no export IniDriver: not a driver library|1"
    "run good.toml --driver $driver --host-libs $work --no-input --scans 1|^inverter-host: $work/libQuorvane.so: cannot load the kernel library|1"
    "run good.toml --driver $driver --host-libs $host_libs --port COM1=$work/none --no-input --scans 1|channel 1 \\(good.toml\\): the driver did not start: COM1 \\($work/none\\): cannot open: No such file|1"
    "run badparity.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: badparity.toml:6: parity 'evn' \\(none, even or odd\\)|1"
    "run twice.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: twice.toml:3: tag name 'a' given twice|1"
    "run station.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: station.toml:1[0-9]: .+|1"
    "run syntax.toml --driver $driver --host-libs $host_libs --no-input --scans 1|syntax.toml|1"
    "run noinverter.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: noinverter.toml: no \\[\\[inverter\\]\\]|1"
    "run --no-input|^inverter-host: run: run needs at least one CHANNEL|2"
    "run good.toml --no-input|--no-input needs --scans|2"
    "frobnicate|^inverter-host: frobnicate: unknown command|2"
  )
  for row in "${cases[@]}"; do
    IFS='|' read -r args message code <<<"$row"
    local status=0
    # shellcheck disable=SC2086
    "$program" $args >out 2>err || status=$?
    if [ "$status" != "$code" ]; then
      fail "'$args' ended with $status, not $code"
      sed 's/^/    /' err >&2
      continue
    fi
    expect err "$message" "'$args' does not say: $message"
  done
}

case_configure() {
  # Port and line, the four protocol parameters, inverter 1 (E500, station 1), inverter 2
  # (A500): station 256 is refused and asked again; then done and saved.
  printf '%s\n' COM1 19200 8 E 2 300 0 1 1 1 2 1 2 1 256 2 "" yes >answers
  host configure line1 --new --answers answers --tag f1=FRE_OUTPUT1:0 --tag f2=FRE_OUTPUT2:0 \
    --tag link2=DEVICELINK2: \
    >out 2>&1 || fail "configure ended with $?"
  expect out '^Saved line1.pdb \(56227 bytes\) and line1.tags \(3 tags\)' "the saved channel"
  expect out '^  Station \[2\]: 256$' "the station asked for"
  expect out '^  entry 2: .*, station 2$' "inverter 2 after the refusal"
  expect out '^  port COM1, timeout 300, interval 0, read retries 1, write retries 1' \
    "the protocol parameters"
  expect out '^  line: COM1 19200 8E2$' "the line as the wizard took it"
  [ "$(stat -c %s line1.pdb)" = 56227 ] && pass || fail "line1.pdb is not 56227 bytes"
  # The factory line is the driver's default bytes: data bits, baud rate, parity, stop bits.
  [ "$(settings_bytes line1.pdb)" = "8 4 0 0" ] && pass ||
    fail "line1.pdb's line is $(settings_bytes line1.pdb), not 8 4 0 0"
  # The saved channel runs: both inverters polled.
  start_simulator
  host run line1 --port "COM1=$pty" --no-input --scans 2 --every 2 >run.out 2>&1 ||
    fail "run of the saved channel ended with $?"
  expect run.out "^channel 1 \\(line1\\): COM1 \\($pty\\) 19200 8E2: " "the line the kernel opened"
  expect run.out '^  f1 +FRE_OUTPUT1:0 +0.00 Hz +good' "f1 read"
  expect run.out '^  link2 +DEVICELINK2: +1 up +good' "inverter 2 polled"
  # A wizard that is not confirmed saves nothing.
  printf '%s\n' "" "" "" "" "" "" "" "" "" "" no >declined
  local status=0
  host configure line2 --answers declined >out 2>&1 || status=$?
  [ $status -eq 1 ] && [ ! -e line2.pdb ] && pass || fail "a declined wizard saved line2 ($status)"
  # Its settings page read the driver's default bytes as the factory line.
  expect out '^  Parity \(N none, E even, O odd\) \[E\]: $' "even parity offered by default"
  expect out '^  line: COM1 19200 8E2$' "the default block's line"
}

# The configuration's line reaches the block as the wizard codes it, and the kernel opens the
# line those bytes name.
case_line() {
  start_simulator
  local row parity stops line bytes
  for row in "even|2|19200 8E2|8 4 0 0" "none|1|19200 8N1|8 4 2 1" "odd|2|19200 8O2|8 4 1 0"; do
    IFS='|' read -r parity stops line bytes <<<"$row"
    write_config line.toml "" '"FRE_OUTPUT1:0"'
    sed -i "s/parity = \"even\"/parity = \"$parity\"/; s/stop-bits = 2/stop-bits = $stops/" line.toml
    rm -f line.pdb
    host configure line --new --from line.toml >out 2>&1 || fail "configure ($parity) ended with $?"
    [ "$(settings_bytes line.pdb)" = "$bytes" ] && pass ||
      fail "$parity, $stops stop bits saved as $(settings_bytes line.pdb), not $bytes"
    host run line --port "COM1=$pty" --no-input --scans 1 --every 1 >run.out 2>&1 ||
      fail "run ($parity) ended with $?"
    expect run.out "^channel 1 \\(line\\): COM1 \\($pty\\) $line: " "the line $line opened"
  done
}

case_run() {
  start_simulator
  write_config two.toml 2 '{ name = "set", address = "FRE_SET1:0" }' \
    '{ name = "power", address = "POWER1:0" }' '{ name = "freq", address = "FRE_OUTPUT1:0" }' \
    '{ name = "mode2", address = "MODE2:0" }' '{ name = "bad", address = "STS1:8" }' \
    '{ name = "link2", address = "DEVICELINK2:" }'
  printf '%s\n' "scans 1" "freq set 30" "fwd power" "write nosuch 1" "scans 2" show quit >input
  host run two.toml --port "COM1=$pty" --every 0 <input >out 2>err || fail "run ended with $?"
  expect err "^inverter-host: two.toml:6: tag bad: address 'STS1:8' refused by the driver" \
    "the refused address, with file and line"
  expect err "^inverter-host: write nosuch: no such tag" "a write to an unknown tag"
  expect out '^  set +FRE_SET1:0 .*wrote 30.00 Hz' "the set frequency acknowledged"
  expect out '^  power +POWER1:0 .*wrote 2 ' "the run command acknowledged"
  expect out '^  mode2 +MODE2:0 +0 computer link +good' "inverter 2's mode"
  expect out 'channel 1 \(two.toml\): driver freed' "the driver freed"
  sim_status "$work"
  expect sim.out '^station 1 mode 0 run fwd set 3000 ' "the simulator's inverter 1"
  # The same line opened again by a second run.
  host run two.toml --port "COM1=$pty" --no-input --scans 1 --every 1 >again 2>&1 ||
    fail "a second run on the same line ended with $?"
  expect again '^  freq +FRE_OUTPUT1:0 +[1-9][0-9.]* Hz +good' "inverter 1 running in the second run"
}

case_trend() {
  start_simulator
  write_config one.toml "" '{ name = "freq", address = "FRE_OUTPUT1:0" }' \
    '{ name = "run", address = "STS1:0" }'
  host run one.toml --port "COM1=$pty" --no-input --scans 3 --every 0 --trend trend.csv \
    >out 2>&1 || fail "run ended with $?"
  expect trend.csv '^time,' "the trend file's header"
  [ "$(grep -c ',freq,' trend.csv)" -eq 3 ] && pass || fail "not one freq row a scan"
  expect trend.csv '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z,1,run,' "time-stamped rows"
}

# Ctrl-C ends the run: the driver is freed on the channel's thread and the port closed.
case_interrupt() {
  start_simulator
  write_config one.toml "" '{ name = "freq", address = "FRE_OUTPUT1:0" }'
  mkfifo input
  "$program" run one.toml --driver "$driver" --host-libs "$host_libs" --port "COM1=$pty" \
    --every 0 --watch freq <input >out 2>&1 &
  local pid=$!
  exec 4>input
  for _ in $(seq 100); do grep -q '^scan 2 ' out && break; sleep 0.1; done
  kill -INT $pid
  local status=0
  wait $pid || status=$?
  exec 4>&-
  [ $status -eq 0 ] && pass || fail "the interrupted run ended with $status"
  expect out '^interrupted$' "the interruption shown"
  expect out 'channel 1 \(one.toml\): driver freed' "the driver freed"
  expect Korvadine.dll_COM1.log ' stopped channel 1$' "the kernel's stop in its log"
  # The port is free again.
  host run one.toml --port "COM1=$pty" --no-input --scans 1 --every 0 >again 2>&1 &&
    pass || fail "the line could not be opened after the interruption"
}

# The end of the input ends the run: each channel's driver is freed and the kernel logs its stop.
case_end_of_input() {
  start_simulator
  write_config one.toml "" '{ name = "freq", address = "FRE_OUTPUT1:0" }'
  printf 'scans 2\n' | host run one.toml --port "COM1=$pty" --every 0 >out 2>&1 ||
    fail "run ended with $?"
  expect out '^end of input$' "the end of input shown"
  expect out 'channel 1 \(one.toml\): driver freed' "the driver freed"
  expect Korvadine.dll_COM1.log ' stopped channel 1$' "the kernel's stop in its log"
}

# Two channels, each on a simulator of its own: a write to a tag of channel 2 reaches
# simulator 2 and no other.
case_channels() {
  start_simulator
  local pty1=$pty
  mkdir sim2
  mkfifo sim2/control
  "$simulator" <sim2/control >sim2/sim.out 2>&1 &
  local sim2_pid=$!
  exec 5>sim2/control
  for _ in $(seq 50); do [ -s sim2/sim.out ] && break; sleep 0.1; done
  local pty2
  pty2=$(head -n1 sim2/sim.out)
  write_config ch1.toml "" '{ name = "set1", address = "FRE_SET1:0" }' \
    '{ name = "freq1", address = "FRE_OUTPUT1:0" }'
  write_config ch2.toml "" '{ name = "set2", address = "FRE_SET1:0" }' \
    '{ name = "freq2", address = "FRE_OUTPUT1:0" }'
  sed -i 's/port = "COM1"/port = "COM2"/' ch2.toml
  printf '%s\n' "scans 1" "freq set2 25" "scans 2" show >input
  host run ch1.toml ch2.toml --port "COM1=$pty1" --port "COM2=$pty2" --every 0 <input >out 2>&1 ||
    fail "run ended with $?"
  expect out '^  set2 +FRE_SET1:0 .*wrote 25.00 Hz' "the write on channel 2 acknowledged"
  expect out 'channel 1 \(ch1.toml\): driver freed' "channel 1 freed"
  expect out 'channel 2 \(ch2.toml\): driver freed' "channel 2 freed"
  expect Korvadine.dll_COM2.log ' stopped channel 2$' "channel 2's stop in its log"
  sim_status "$work"
  echo status >&5
  for _ in $(seq 50); do grep -q '^station 2 ' sim2/sim.out && break; sleep 0.1; done
  expect sim2/sim.out '^station 1 mode 0 run stop set 2500 ' "simulator 2 took the write"
  expect sim.out '^station 1 mode 0 run stop set 0 ' "simulator 1 did not"
  exec 5>&-
  kill "$sim2_pid" 2>/dev/null || true
}

# A run command typed while inverter 1 is off the line (renumbered to station 9, so that no
# request reaches it): held for the write expiry (1 s here), then reported as expired, and
# never sent when the inverter answers again.
case_expiry() {
  sim_start "$simulator" "$work" --param 1:117=9
  write_config one.toml "" '{ name = "power", address = "POWER1:0" }' \
    '{ name = "freq", address = "FRE_OUTPUT1:0" }'
  sed -i 's/^interval = 0$/interval = 0\nwrite-expiry = 1000\ndemote-after = 0/' one.toml
  printf '%s\n' "fwd power" "wait 3" "scans 2" >input
  (sleep 1.8 && echo "param 9 117 1" >&3) &
  local clearer=$!
  host run one.toml --port "COM1=$pty" --every 0 <input >out 2>&1 || fail "run ended with $?"
  wait "$clearer"
  expect out 'power = 2: expired: not sent within 1 s' "the expired write reported"
  expect Korvadine.dll_COM1.log 'FAILED write power = 2: expired: not sent within 1 s' \
    "the expired write logged"
  sim_status "$work"
  expect sim.out '^station 1 mode 0 run stop ' "the simulator never took the run command"
}

# A run command typed during a short outage (inverter 1 off the line as station 9) goes out
# once the inverter answers again within the expiry.
case_outage() {
  sim_start "$simulator" "$work" --param 1:117=9
  write_config one.toml "" '{ name = "power", address = "POWER1:0" }' \
    '{ name = "freq", address = "FRE_OUTPUT1:0" }'
  sed -i 's/^interval = 0$/interval = 0\nwrite-expiry = 10000\ndemote-after = 0/' one.toml
  printf '%s\n' "fwd power" "wait 3" "scans 2" show >input
  (sleep 1 && echo "param 9 117 1" >&3) &
  local clearer=$!
  host run one.toml --port "COM1=$pty" --every 0 <input >out 2>&1 || fail "run ended with $?"
  wait "$clearer"
  expect out '^  power +POWER1:0 .*wrote 2 ' "the run command acknowledged after the outage"
  sim_status "$work"
  expect sim.out '^station 1 mode 0 run fwd ' "the simulator took the run command"
}

"case_$case_name"
echo "$case_name: $passes passed, $failures failed"
[ $failures -eq 0 ]
