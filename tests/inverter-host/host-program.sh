#!/usr/bin/env bash
# The host program as a person uses it: its subcommands against the native driver, its host-side
# libraries and the inverter simulator on a pseudo-terminal.
#   host-program.sh --program PATH --driver PATH --host-libs DIR --simulator PATH CASE
# CASE: tags, options, refusals, configure, line, run, trend, interrupt, status, values,
# writes, read, scan, manual, english, wizard, wizard-tags, from-device, tag-check, screen,
# end_of_input, channels, expiry, outage, rs485.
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
  expect out '^  POWER +write +number +0,2,4 ' "POWER's run commands, reverse included"
  expect out '^  FRE_SET +write +number +0\.\.655\.35Hz ' "FRE_SET's range in Hz"
}

# The options come from one table per subcommand: an unknown one is refused with exit 2 and
# the usage hint; the shared ones serve every subcommand; --version answers.
case_options() {
  local command status
  for command in tags configure run read scan; do
    status=0
    "$program" $command --frobnicate >out 2>err || status=$?
    [ $status -eq 2 ] && pass || fail "$command --frobnicate ended with $status, not 2"
    expect err "^inverter-host: $command: unknown option --frobnicate$" "$command: the refusal"
    expect err "^Try 'inverter-host $command --help' for more\.$" "$command: the usage hint"
    "$program" $command --help >out 2>&1 || fail "$command --help ended with $?"
    expect out '^  --host-libs DIR ' "$command --help: the shared options"
  done
  "$program" tags --driver "$driver" --host-libs "$host_libs" --baud 9600 --parity odd \
    >out 2>&1 || fail "tags with the shared options ended with $?"
  expect out '^Tag templates of ' "tags with --host-libs"
  status=0
  "$program" run x.toml --parity evn >out 2>err || status=$?
  [ $status -eq 2 ] && pass || fail "--parity evn ended with $status, not 2"
  expect err "^inverter-host: run: --parity 'evn': none, even or odd$" "the parity refused"
  "$program" --version >out 2>&1 || fail "--version ended with $?"
  expect out '^inverter-host [0-9]+\.[0-9]+\.[0-9]+$' "the version"
}

# The manual page and bash completion come from the same tables as the usage.
case_manual() {
  "$program" help --man >page.1 || fail "help --man ended with $?"
  expect page.1 '^\.TH INVERTER\\-HOST 1 ' "the manual page's title"
  local command option
  for command in tags configure run read scan; do
    expect page.1 "^\\.SS $command( |$)" "the manual page's section of $command"
    "$program" $command --help >usage
    for option in $(grep -Eo '^  --[a-z-]+' usage); do
      grep -Fq ".B ${option//-/\\-}" page.1 && pass || fail "$command's $option not in the manual page"
    done
  done
  "$program" help --completion >completion.bash || fail "help --completion ended with $?"
  local words
  words=$(bash -c '. ./completion.bash; COMP_WORDS=(inverter-host sc); COMP_CWORD=1; _inverter_host
    echo "${COMPREPLY[*]}"; COMP_WORDS=(inverter-host tags --h); COMP_CWORD=2; _inverter_host
    echo "${COMPREPLY[*]}"; COMP_WORDS=(inverter-host run x --parity o); COMP_CWORD=4
    _inverter_host; echo "${COMPREPLY[*]}"')
  [ "$words" = "$(printf 'scan\n--host-libs --help\nodd')" ] && pass ||
    fail "the completion answered: $words"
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
  write_config baud.toml "" '"FRE_OUTPUT1:0"'
  sed -i 's/^parity = "even"$/buad = 9600/' baud.toml
  write_config protocol.toml "" '"FRE_OUTPUT1:0"'
  sed -i 's/^\[protocol\]$/[protocl]/' protocol.toml
  write_config badname.toml "" '{ name = "a=b", address = "STS1:0" }'
  printf "'\\xe0'" | xargs -0 printf >utf8.toml
  local cases=(
    "configure line1|^inverter-host: ./lib[A-Za-z]+\\.so: cannot load the driver library: .*\\(name the driver library with --driver PATH|1"
    "tags --driver /nonexistent/libKorvadine.so|^inverter-host: /nonexistent/libKorvadine.so: cannot load the driver library: |1"
    "tags --driver $host_libs/libQuorvane.so|: no export IniDriver: not a driver library|1"
    "run good.toml --driver $driver --host-libs $work --no-input --scans 1|^inverter-host: $work/libQuorvane.so: cannot load the kernel library|1"
    "run good.toml --driver $driver --host-libs $host_libs --port COM1=$work/none --no-input --scans 1|channel 1 \\(good.toml\\): the driver did not start: COM1 \\($work/none\\): cannot open: No such file|1"
    "run badparity.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: badparity.toml:6: parity 'evn' \\(none, even or odd\\)|1"
    "run twice.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: twice.toml:3: tag name 'a' given twice|1"
    "run station.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: station.toml:1[0-9]: .+|1"
    "run syntax.toml --driver $driver --host-libs $host_libs --no-input --scans 1|syntax.toml|1"
    "run noinverter.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: noinverter.toml: no \\[\\[inverter\\]\\]|1"
    "run baud.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: baud.toml:6: unknown key 'buad' in \\[line\\] \\(did you mean 'baud'\\?\\)|1"
    "run protocol.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: protocol.toml:8: unknown section \\[protocl\\] \\(did you mean \\[protocol\\]\\?\\)|1"
    "run badname.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: badname.toml:2: tag name 'a=b': |1"
    "run utf8.toml --driver $driver --host-libs $host_libs --no-input --scans 1|^inverter-host: utf8.toml:1: .*utf-8|1"
    "run good.toml --driver $driver --host-libs $host_libs --no-input --scans 1 --watch FRE_OUTPUT1:0,nosuch|^inverter-host: run: --watch: no tag 'nosuch' in the channels run|2"
    "configure zero --new --answers /dev/zero --driver $driver --host-libs $host_libs|^inverter-host: zero: not saved: /dev/zero: line 1: a NUL byte|1"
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
  expect out '^  Station \(0 to 31\) \[2\]: 256$' "the station asked for"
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
  expect out '^  Parity \(none, even, odd\) \[even\]: $' "even parity offered by default"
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
  # The line options of the command line take the place of the channel's line.
  host run line --port "COM1=$pty" --baud 9600 --parity none --stop-bits 1 --data-bits 7 \
    --no-input --scans 1 --every 1 >run.out 2>&1 || true
  expect run.out "^channel 1 \\(line\\): COM1 \\($pty\\) 9600 7N1: " "the line options in use"
  host configure line --from line.toml --baud 4800 --parity even --stop-bits 2 >out 2>&1 ||
    fail "configure with line options ended with $?"
  [ "$(settings_bytes line.pdb)" = "8 2 0 0" ] && pass ||
    fail "--baud 4800 --parity even --stop-bits 2 saved as $(settings_bytes line.pdb), not 8 2 0 0"
}

case_run() {
  start_simulator
  write_config two.toml 2 '{ name = "set", address = "FRE_SET1:0" }' \
    '{ name = "power", address = "POWER1:0" }' '{ name = "freq", address = "FRE_OUTPUT1:0" }' \
    '{ name = "mode2", address = "MODE2:0" }' '{ name = "bad", address = "STS1:8" }' \
    '{ name = "link2", address = "DEVICELINK2:" }'
  printf '%s\n' "scans 1" "freq set 30" "fwd power" "write nosuch 1" "scans 2" show quit >input
  local status=0
  host run two.toml --port "COM1=$pty" --every 0 <input >out 2>err || status=$?
  # The write to a tag that is not there makes the run end with 1, and says so.
  [ $status -eq 1 ] && pass || fail "run with a refused command ended with $status, not 1"
  expect err '^inverter-host: run: 1 input command\(s\) refused$' "the run's summary"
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
    '{ name = "run", address = "STS1:0" }' '{ name = "set", address = "FRE_SET1:0" }' \
    '{ name = "power", address = "POWER1:0" }'
  printf '%s\n' "scans 1" "freq set 0.6" "fwd power" "scans 3" quit >input
  host run one.toml --port "COM1=$pty" --every 0 --trend trend.csv <input >out 2>&1 ||
    fail "run ended with $?"
  # A column a tag read, with its unit; the write-only tags have none.
  expect trend.csv '^time,channel,scan,freq \(Hz\),run,bad,writes$' "the trend file's header"
  # A row a scan, in order of time.
  local rows
  rows=$(tail -n +2 trend.csv | wc -l)
  [ "$rows" -ge 4 ] && pass || fail "$rows rows for at least 4 scans"
  [ "$(tail -n +2 trend.csv | cut -d, -f3 | paste -sd' ')" = "$(seq -s' ' 1 "$rows")" ] && pass ||
    fail "not one row a scan"
  tail -n +2 trend.csv | cut -d, -f1 | sort -c && pass || fail "time stamps out of order"
  expect trend.csv '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z,1,1,[0-9]+\.[0-9]{2},[01],,$' \
    "the first scan's scaled values"
  # The writes are recorded, in the unit shown.
  expect trend.csv ',set wrote 0\.60 Hz; power wrote 2 forward$' "the writes recorded"
  expect trend.csv ',1,[0-9]+,0\.[0-9]{2},1,,' "the output frequency in Hz while running"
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
  [ $status -eq 130 ] && pass || fail "the interrupted run ended with $status, not 130"
  expect out '^interrupted$' "the interruption shown"
  expect out 'channel 1 \(one.toml\): driver freed' "the driver freed"
  expect Korvadine.dll_COM1.log ' stopped channel 1$' "the kernel's stop in its log"
  # The port is free again.
  host run one.toml --port "COM1=$pty" --no-input --scans 1 --every 0 >again 2>&1 &&
    pass || fail "the line could not be opened after the interruption"
  # SIGTERM: the same, with 143.
  "$program" run one.toml --driver "$driver" --host-libs "$host_libs" --port "COM1=$pty" \
    --every 0 --watch freq <input >out 2>&1 &
  pid=$!
  exec 4>input
  for _ in $(seq 100); do grep -q '^scan 2 ' out && break; sleep 0.1; done
  kill -TERM $pid
  status=0
  wait $pid || status=$?
  exec 4>&-
  [ $status -eq 143 ] && pass || fail "the terminated run ended with $status, not 143"
  expect out '^terminated$' "the termination shown"
  expect out 'channel 1 \(one.toml\): driver freed' "the driver freed after SIGTERM"
}

# Values as they are: the example's alarm tags with the latest alarm and the one before it, by
# name; status bits by signal; a value never read without a number, with its reason.
case_values() {
  sim_start "$simulator" "$work" --stations 1,2
  echo "alarm 1 0x10" >&3
  echo "reset 1" >&3
  echo "alarm 1 0x30" >&3
  local example
  example=$(dirname "$0")/../../examples/two-inverters.toml
  host run "$example" --port "COM1=$pty" --no-input --scans 1 --every 1 \
    --watch inv1.alarm,inv1.alarm.prev,inv2.alarm >out 2>&1 || true
  expect out '^  inv1\.alarm +ALM1:1 +0x30 E\.THT inverter overload +good' "the latest alarm"
  expect out '^  inv1\.alarm\.prev +ALM1:0 +0x10 E\.OC1 overcurrent while accelerating +good' \
    "the alarm before it"
  expect out '^scan 1  inv1\.alarm 0x30 E\.THT inverter overload  inv1\.alarm\.prev 0x10 E\.OC1 .*  inv2\.alarm 0x00 none$' \
    "the alarms on the watch line"
  expect out '^  inv1\.sts7 +STS1:7 +ABC: on +good' "the alarm bit by its signal"
  expect out '^  inv2\.sts0 +STS2:0 +RUN: off +good' "the run bit by its signal"
  # Station 2 silent: its values were never read, and say why.
  echo "fault 2 no-reply" >&3
  write_config one.toml 2 '{ name = "f2", address = "FRE_OUTPUT2:0" }' '{ name = "r2", address = "STS2:0" }'
  host run one.toml --port "COM1=$pty" --no-input --scans 1 --every 1 --watch f2 >out 2>&1 || true
  expect out '^scan 1  f2 not read: no reply \(time-out\)$' "the value never read, with its reason"
  expect out '^  f2 +FRE_OUTPUT2:0 +not read: no reply \(time-out\)' "the reason in the table"
  expect out '^  r2 +STS2:0 +not read: ' "the status bit's reason in the table"
  # Station 1 answers NAK C: the reason says what the code means.
  echo "fault 1 nak=C" >&3
  write_config one.toml "" '{ name = "f1", address = "FRE_OUTPUT1:0" }'
  host run one.toml --port "COM1=$pty" --no-input --scans 1 --every 0 --watch f1 >out 2>&1 || true
  expect out '^scan 1  f1 not read: refused \(NAK C: data range error\)$' "the NAK's meaning"
}

# Writes are checked before they go out, with the item's range in the refusal; names are taken
# for modes and run commands; a refused address says why.
case_writes() {
  start_simulator
  write_config one.toml "" '{ name = "set", address = "FRE_SET1:0" }' \
    '{ name = "power", address = "POWER1:0" }' '{ name = "mode", address = "MODE1:0" }' \
    '{ name = "bad", address = "STS1:9" }' '{ name = "far", address = "MODE7:0" }'
  printf '%s\n' "scans 1" "write set -5" "freq set 700" "mode mode 3" "write power 1" \
    "write mode external" "scans 2" "write mode link" "write power reverse" "freq set 12.5" \
    "scans 2" quit >input
  local status=0
  host run one.toml --port "COM1=$pty" --every 0 <input >out 2>err || status=$?
  [ $status -eq 1 ] && pass || fail "the run with refused writes ended with $status, not 1"
  expect err "^inverter-host: input 'write set -5': FRE_SET takes 0 to 655\\.35 Hz, not '-5'$" \
    "a negative frequency refused with the range"
  expect err "^inverter-host: input 'freq set 700': FRE_SET takes 0 to 655\\.35 Hz" "700 Hz refused"
  expect err "^inverter-host: input 'mode mode 3': MODE takes 0 computer link \\(link\\), 1 external, 2 PU, not '3'$" \
    "mode 3 refused with the modes"
  expect err "^inverter-host: input 'write power 1': POWER takes 0 stop, 2 forward, 4 reverse, not '1'$" \
    "run command 1 refused with the commands"
  expect err "^inverter-host: one.toml:[0-9]+: tag bad: address 'STS1:9' refused by the driver: STS takes sub-address 0 to 7 \\(the status bit\\), not '9'$" \
    "the refused address with its reason"
  expect err "^inverter-host: one.toml:[0-9]+: tag far: address 'MODE7:0' refused by the driver: no inverter at device entry 7 \\(configured: 1\\)$" \
    "the refused device entry with the ones configured"
  expect err '^inverter-host: run: 4 input command\(s\) refused$' "the refusals counted"
  sim_status "$work"
  expect sim.out '^station 1 mode 0 run rev set 1250 ' "the named mode, run command and frequency"
}

# read: every tag once, as a table or JSON; non-zero when a value is not good.
case_read() {
  start_simulator
  write_config two.toml 2 '{ name = "freq", address = "FRE_OUTPUT1:0" }' \
    '{ name = "mode2", address = "MODE2:0" }' '{ name = "run", address = "STS1:0" }' \
    '{ name = "set", address = "FRE_SET1:0" }'
  host read two.toml --port "COM1=$pty" >out 2>err || fail "read ended with $?"
  expect out '^  freq +FRE_OUTPUT1:0 +0\.00 Hz +good' "the table's frequency"
  expect out '^  mode2 +MODE2:0 +0 computer link +good' "the table's mode"
  host read two.toml --port "COM1=$pty" --json >out.json 2>err || fail "read --json ended with $?"
  python3 - out.json <<'PY' && pass || fail "the JSON"
import json, sys
doc = json.load(open(sys.argv[1]))
tags = {t["name"]: t for t in doc["channels"][0]["tags"]}
assert set(tags) == {"freq", "mode2", "run"}, tags  # the write-only tag has no value
assert tags["freq"]["value"] == 0 and tags["freq"]["unit"] == "Hz", tags["freq"]
assert tags["freq"]["quality"] == "good" and tags["freq"]["time"].endswith("Z"), tags["freq"]
assert tags["run"]["shown"] == "RUN: off", tags["run"]
PY
  # Inverter 2 silent: the exit status says so, and why.
  echo "fault 2 no-reply" >&3
  local status=0
  host read two.toml --port "COM1=$pty" --json >out.json 2>err || status=$?
  [ $status -eq 1 ] && pass || fail "read with a silent inverter ended with $status, not 1"
  expect err '^inverter-host: read: 1 value\(s\) not good: mode2: not read: no reply \(time-out\)$' \
    "the value not read in the summary"
  python3 -c 'import json,sys; t=json.load(open(sys.argv[1]))["channels"][0]["tags"]; m=[x for x in t if x["name"]=="mode2"][0]; assert m["value"] is None and m["reason"].startswith("no reply"), m' out.json &&
    pass || fail "the JSON of the value not read"
}

# scan: the stations that answer, at addresses other than 1 and 2, written as a configuration
# that read takes.
case_scan() {
  sim_start "$simulator" "$work" --stations 0,5,17
  host scan COM1 --port "COM1=$pty" --stations 0-20 --timeout 200 >found.toml 2>err ||
    fail "scan ended with $?"
  expect err '^COM1 at 19200 8E2: stations 0, 5, 17 answered$' "the stations found"
  expect found.toml '^station = 17$' "station 17 in the configuration"
  [ "$(grep -c '^\[\[inverter\]\]$' found.toml)" -eq 3 ] && pass || fail "not three inverters"
  host read found.toml --port "COM1=$pty" >out 2>&1 || fail "read of the scan's configuration ended with $?"
  expect out '^  st17\.mode +MODE3:0 +0 computer link +good' "station 17 read through the configuration"
  # On a terminal, a progress bar (through a pseudo-terminal of script(1)).
  script -qec "\"$program\" scan COM1 --driver \"$driver\" --host-libs \"$host_libs\" \
    --port COM1=$pty --stations 4-7 --timeout 200 >/dev/null" /dev/null >bar.out 2>&1 ||
    fail "scan on a terminal ended with $?"
  expect bar.out 'COM1 19200 8E2 \[#{16}\.{16}\] 2/4, 1 found' "the progress bar half way"
  expect bar.out 'COM1 19200 8E2 \[#{32}\] 4/4, 1 found' "the progress bar at the end"
  # Every speed and parity the inverters allow, for one station.
  host scan COM1 --port "COM1=$pty" --stations 5 --every-setting --timeout 200 >found.toml 2>err ||
    fail "scan --every-setting ended with $?"
  [ "$(grep -Ec '^COM1 at [0-9]+ 8[NEO]2: stations 5 answered$' err)" -eq 9 ] && pass ||
    fail "not nine settings tried"
  # Nothing answers: exit 1.
  local status=0
  host scan COM1 --port "COM1=$pty" --stations 20-22 --timeout 200 >found.toml 2>err || status=$?
  [ $status -eq 1 ] && pass || fail "a scan that found nothing ended with $status, not 1"
  expect err '^inverter-host: scan: COM1: no station 20 to 22 answered$' "nothing found, said"
  status=0
  host scan COM1 --stations 30-40 >found.toml 2>err || status=$?
  [ $status -eq 2 ] && pass || fail "--stations 30-40 ended with $status, not 2"
}

# The run's exit status: 0 only when every channel started, its last scan was good and every
# write was acknowledged; 1 otherwise, with a one-line summary.
case_status() {
  sim_start "$simulator" "$work" --stations 2
  write_config one.toml "" '{ name = "freq", address = "FRE_OUTPUT1:0" }'
  local status=0
  host run one.toml --port "COM1=$pty" --no-input --scans 1 --every 0 >out 2>err || status=$?
  [ $status -eq 1 ] && pass || fail "a run nothing answered ended with $status, not 1"
  expect err '^inverter-host: run: channel 1 \(one.toml\): last scan failed: .*time-out' \
    "the silent station in the summary"
  write_config two.toml 2 '{ name = "set", address = "FRE_SET2:0" }' \
    '{ name = "mode", address = "MODE2:0" }'
  sed -i 's/^station = 1$/station = 2/' two.toml
  # 500 Hz fits the data field; the inverter refuses it (NAK C, data range).
  printf '%s\n' "scans 1" "freq set 500" "scans 2" quit >input
  status=0
  host run two.toml --port "COM1=$pty" --every 0 <input >out 2>err || status=$?
  [ $status -eq 1 ] && pass || fail "a run with a refused write ended with $status, not 1"
  expect err '^inverter-host: run: channel 1 \(two.toml\): write of set not acknowledged$' \
    "the refused write in the summary"
  printf '%s\n' "scans 1" "freq set 50" "scans 2" quit >input
  status=0
  host run two.toml --port "COM1=$pty" --every 0 <input >out 2>err || status=$?
  [ $status -eq 0 ] && pass || { fail "a clean run ended with $status, not 0"; cat err >&2; }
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
  local status=0
  host run one.toml --port "COM1=$pty" --every 0 <input >out 2>&1 || status=$?
  wait "$clearer"
  # A write that was not acknowledged makes the run end with 1.
  [ $status -eq 1 ] && pass || fail "run ended with $status, not 1"
  expect out 'power = 2: expired: not sent within 1 s' "the expired write reported"
  expect Korvadine.dll_COM1.log 'FAILED write power = 2: expired: not sent within 1 s' \
    "the expired write logged"
  sim_status "$work"
  expect sim.out '^station 1 mode 0 run stop ' "the simulator never took the run command"
}

# The transmitter setting reaches the line: a pseudo-terminal refuses the serial driver's RS-485
# mode, naming the port and the setting, and the channel does not start; off opens it as before;
# a value the kernel has no name for is refused with the file's line.
case_rs485() {
  start_simulator
  write_config one.toml "" '{ name = "freq", address = "FRE_OUTPUT1:0" }'
  sed 's/^stop-bits = 2$/stop-bits = 2\nrs485 = "kernel"\nrs485-delay-after = 2/' one.toml >kernel.toml
  sed 's/^stop-bits = 2$/stop-bits = 2\nrs485 = "off"/' one.toml >off.toml
  sed 's/^stop-bits = 2$/stop-bits = 2\nrs485 = "Kernel"/' one.toml >bad.toml
  local status=0
  host run kernel.toml --port "COM1=$pty" --no-input --scans 1 --every 0 >out 2>err || status=$?
  [ $status -eq 1 ] && pass || fail "run with rs485 = kernel on a pseudo-terminal ended with $status"
  local refusal="COM1 \($pty\): rs485 = \"kernel\": the device refuses RS-485 mode \(Inappropriate ioctl for device\)"
  expect err "^inverter-host: channel 1 \(kernel.toml\): the driver did not start: $refusal\$" \
    "the channel's failure naming the port and the setting"
  expect err '^inverter-host: run: channel 1 \(kernel.toml\): did not start$' "the run's summary"
  status=0
  host run off.toml --port "COM1=$pty" --no-input --scans 1 --every 1 >out 2>err || status=$?
  [ $status -eq 0 ] && pass || fail "run with rs485 = off ended with $status"
  expect out "COM1 \($pty\) 19200 8E2: 1 tags, 1 valid" "the line opened with rs485 off"
  expect out '^  freq +FRE_OUTPUT1:0 .* good' "the inverter read with rs485 off"
  status=0
  host run bad.toml --port "COM1=$pty" --no-input --scans 1 --every 0 >out 2>err || status=$?
  [ $status -eq 1 ] && pass || fail "run with rs485 = Kernel ended with $status"
  expect err "^inverter-host: bad.toml:8: rs485 'Kernel': \"off\", \"kernel\" or \"rts\"" \
    "the bad value refused with the file's line and the values allowed"
  status=0
  KORVADINE_RS485=on host run one.toml --port "COM1=$pty" --no-input --scans 1 --every 0 >out 2>err ||
    status=$?
  [ $status -eq 1 ] && pass || fail "run with KORVADINE_RS485=on ended with $status"
  expect err "the driver did not start: KORVADINE_RS485 is 'on'; \"off\", \"kernel\" or \"rts\" expected" \
    "the bad setting refused by the kernel, named"
  # The tags' trial on the program's own pseudo-terminal switches no transmitter, whatever the
  # environment asks of the channels.
  printf '%s\n' "" "" "" "" "" "" "" "" "" 1 2 1 "" yes >answers
  KORVADINE_RS485=kernel KORVADINE_RS485_1=kernel host configure t --new --answers answers \
    --tag f=FRE_OUTPUT1:0 >out 2>&1 || fail "configure with KORVADINE_RS485=kernel ended with $?"
  expect out '^Saved t.pdb \(56227 bytes\) and t.tags \(1 tags\)' "the tags judged and saved"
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

# No text of the driver's own language where the program has its own: the templates, the
# wizard's pages, the types and the refusal of a station with the range that applies.
case_english() {
  "$program" tags --driver "$driver" >out 2>&1 || fail "tags ended with $?"
  no_foreign out "tags"
  expect out '^  FRE_OUTPUT +read +number +0\.\.65535 +output frequency, in 0\.01 Hz$' \
    "FRE_OUTPUT's description"
  expect out '^  POWER +write .* run command: 0 stop, 2 forward, 4 reverse$' "POWER's description"
  printf '%s\n' "" "" "" "" "" "" "" "" "" 1 2 300 1 "" yes >answers
  host configure line1 --new --answers answers >out 2>&1 || fail "configure ended with $?"
  no_foreign out "the wizard"
  expect out '^Configuration wizard for Mitsubishi A500, E500 and F500 inverters' "the welcome"
  expect out '^  Reply time-out \(ms\) \(0 to 65535\) \[500\]: $' "a label with its unit"
  expect out '^  Type \(1 Mitsubishi A500 series, 2 Mitsubishi E500 series, 3 Mitsubishi F500 series, 0 removes it\)' \
    "the types in English"
  expect out '^    station 300 is out of range: the driver takes 0 to 255, and the inverters answer to 0 to 31 \(H00 to H1F\)$' \
    "the refusal of station 300 with its range"
  expect out '^  entry 1: Mitsubishi E500 series, station 1$' "the saved type in English"
  write_config station.toml 300 '"FRE_OUTPUT1:0"'
  write_config type.toml "" '"FRE_OUTPUT1:0"'
  sed -i 's/type = "E500"/type = "X500"/' type.toml
  local status=0
  host run station.toml --no-input --scans 1 >out 2>err || status=$?
  [ $status -eq 1 ] && pass || fail "station 300 ended with $status"
  no_foreign err "the refusal of station 300"
  expect err '^inverter-host: station.toml:1[0-9]: station 300 is out of range: the driver takes 0 to 255' \
    "the file's refusal of station 300"
  host run type.toml --no-input --scans 1 >out 2>err || true
  no_foreign err "the refusal of a type"
  # The run's tables and device lines.
  start_simulator
  write_config run.toml 2 '"FRE_OUTPUT1:0"' '"DEVICELINK2:"'
  host run run.toml --port "COM1=$pty" --no-input --scans 1 --every 1 >out 2>&1 ||
    fail "run ended with $?"
  no_foreign out "the run's table"
  expect out '^  Mitsubishi inverters on COM1 ' "the inverters named in English"
  expect out '^  entry 2, station 2, Mitsubishi A500 series: link ' "a device's type in English"
  expect err "type 'X500' does not name one of the types \(Mitsubishi A500 series, Mitsubishi E500 series, Mitsubishi F500 series\)" \
    "the types named in English"
}

# no_foreign FILE WHAT: FILE holds only ASCII text.
no_foreign() {
  if LC_ALL=C grep -q '[^[:print:][:space:]]' "$1"; then
    fail "$2 shows text that is not English"
    LC_ALL=C grep -n '[^[:print:][:space:]]' "$1" | head -3 >&2
  else
    pass
  fi
}

# The wizard checks each answer as it is given and says what it takes: answers | expected line
# in its transcript | what it shows. Each row is a new channel whose inverter 1 is an E500 at
# station 1, saved unless the row quits.
case_wizard() {
  local rows=(
    "COM1 2400 9600 8 E 2|^    '2400' is not a baud rate of the inverters: 4800, 9600 or 19200$|a baud outside the inverters' list"
    "COM1 19200 9 8 E 2|^    '9' data bits: the inverters use 7 or 8$|data bits at once"
    "COM1 19200 8 X odd 2|^    'X' is not a parity: none, even or odd$|a parity not named"
    "COM1 19200 8 none 3 one|^  line: COM1 19200 8N1$|parity and stop bits by name"
    "COM1 19200 8 E 2 ?|^    how long a request waits for its reply, in milliseconds|? explains the question"
    "COM1 back COM2 9600 8 E 2|^  line: COM2 9600 8E2$|back from the baud rate to the port"
    "COM1 4800 back 9600 8 E 2|^  Baud rate \\(4800, 9600 or 19200\\) \\[4800\\]: 9600$|back shows the answer given"
    "COM1 19200 8 E 2 300 0 1 1 1 2 32 no 1|^    station 32 is above 31: the inverters answer only to 0 to 31 \\(H00 to H1F\\)$|station 32 warned about"
    "COM1 19200 8 E 2 300 0 1 1 1 2 1 '' maybe|^    'maybe': answer yes or no \\(or back, quit\\)$|why yes is asked again"
  )
  local row answers message what
  for row in "${rows[@]}"; do
    IFS='|' read -r answers message what <<<"$row"
    rm -f w.pdb w.tags
    # The row's answers, then enough to finish: the rest of the line and protocol kept, inverter
    # 1 an E500 at station 1, done, saved.
    eval "printf '%s\n' $answers" >answers
    printf '%s\n' "" "" "" "" "" "" "" "" "" 1 2 1 "" yes yes >>answers
    host configure w --new --answers answers >out 2>&1 || fail "$what: configure ended with $?"
    expect out "$message" "$what"
  done
  # Three mistakes on the line are three refusals in one round.
  printf '%s\n' COM1 1 9600 6 8 X even 2 "" "" "" "" 1 2 1 "" yes >answers
  host configure w --new --answers answers >out 2>&1 || fail "three mistakes: configure ended with $?"
  [ "$(grep -c '^    ' out)" -eq 3 ] && [ "$(grep -c '^  line: ' out)" -eq 1 ] && pass ||
    fail "three mistakes did not give three refusals in one round"
  # A configuration file's station above 31 is said, and kept.
  write_config high.toml 32 '"FRE_OUTPUT1:0"'
  host configure high --from high.toml >out 2>err || fail "station 32 in a file ended with $?"
  expect err '^inverter-host: high.toml:1[0-9]: warning: station 32 is above 31: the inverters answer only to 0 to 31 \(H00 to H1F\)$' \
    "station 32 of a file warned about"
  expect out '^  entry 2: Mitsubishi A500 series, station 32$' "station 32 kept"
  # quit saves nothing.
  rm -f q.pdb
  printf '%s\n' COM1 19200 quit >answers
  local status=0
  host configure q --new --answers answers >out 2>&1 || status=$?
  [ $status -eq 1 ] && [ ! -e q.pdb ] && pass || fail "quit saved q or ended with $status"
  expect out '^\(quit: nothing saved\)$' "quit said"
  expect out 'not saved: you quit the wizard' "why nothing was saved"
}

# configure --from keeps the device path of the file, and the saved channel runs on it.
case_from_device() {
  start_simulator
  write_config small.toml "" '{ name = "freq", address = "FRE_OUTPUT1:0" }'
  sed -i "s|^port = \"COM1\"|port = \"COM1\"\ndevice = \"$pty\"|" small.toml
  host configure line4 --from small.toml >out 2>&1 || fail "configure --from ended with $?"
  expect out "^  port COM1 \\(device $pty\\)" "the device path saved"
  host run line4 --no-input --scans 1 --every 1 >run.out 2>&1 || fail "run line4 ended with $?"
  expect run.out "^channel 1 \\(line4\\): COM1 \\($pty\\) 19200 8E2: " "the saved device opened"
  expect run.out '^  freq +FRE_OUTPUT1:0 +0.00 Hz +good' "the tag read on it"
  # A new channel without a device forgets it.
  printf '%s\n' "" "" "" "" "" "" "" "" "" 1 2 1 "" yes >answers
  host configure line4 --new --answers answers >out 2>&1 || fail "configure --new ended with $?"
  [ ! -e line4.device ] && pass || fail "line4.device kept by a new channel"
}

# --tag is judged by the driver before anything is saved.
case_tag_check() {
  printf '%s\n' "" "" "" "" "" "" "" "" "" 1 2 1 "" yes >answers
  local status=0
  host configure t --new --answers answers --tag bad=SPEED1:0 --tag f=FRE_OUTPUT1:0 \
    --tag g=STS1:9 >out 2>err || status=$?
  [ $status -eq 1 ] && [ ! -e t.pdb ] && [ ! -e t.tags ] && pass ||
    fail "refused tags saved or ended with $status"
  expect err "^inverter-host: t: not saved: --tag bad=SPEED1:0: refused by the driver.*; --tag g=STS1:9: refused by the driver" \
    "both refused tags named"
  host configure t --new --answers answers --tag f=FRE_OUTPUT1:0 --tag l=DEVICELINK1: >out 2>&1 ||
    fail "good tags ended with $?"
  expect out '^Saved t.pdb \(56227 bytes\) and t.tags \(2 tags\)' "the good tags saved"
  # No log file of the trial is left in the working folder.
  ls ./*.log >/dev/null 2>&1 && fail "the trial left a log file here" || pass
}

# The wizard's tags page: tags added from the templates, each address judged by the driver
# for the inverters of the wizard before it is taken; removed by -NAME; kept in CHANNEL.tags.
case_wizard_tags() {
  printf '%s\n' "" "" "" "" "" "" "" "" "" 1 E500 1 "" tags \
    '[x' 'a]' f1 '?' FRE_OUTPUT 1 0 \
    bad STS 1 9 back \
    f2 2 2 0 CUR_OUTPUT 1 0 \
    link DEVICELINK 1 \
    -nosuch -f2 "" yes >answers
  host configure tp --new --answers answers >out 2>&1 || fail "configure ended with $?"
  expect out '^      FRE_OUTPUT  output frequency, in 0\.01 Hz$' "? lists the templates"
  expect out "'\\[x': '\\[' at byte 1" "a name the project file would read as a section"
  expect out "'a\\]': '\\]' at byte 2" "a name holding ']'"
  expect out "^    address 'STS1:9' refused by the driver" "a refused status bit"
  expect out "^    address 'FRE_OUTPUT2:0' refused by the driver" "an entry the wizard does not hold"
  expect out '^    no tag nosuch$' "removing an unknown tag"
  expect out '^Saved tp.pdb \(56227 bytes\) and tp.tags \(2 tags\)' "the tags saved"
  [ "$(grep -v '^#' tp.tags | tr '\n' ' ')" = "f1 FRE_OUTPUT1:0 link DEVICELINK1: " ] && pass ||
    fail "tp.tags holds $(grep -v '^#' tp.tags | tr '\n' ' ')"
  # Edited again, the tags are offered and kept.
  printf '%s\n' "" "" "" "" "" "" "" "" "" "" yes >again
  host configure tp --answers again >out 2>&1 || fail "the second configure ended with $?"
  expect out '^  f1 = FRE_OUTPUT1:0$' "the saved tags shown"
  expect out '^Saved tp.pdb \(56227 bytes\) and tp.tags \(2 tags\)' "the tags kept"
}

# The full-screen view, read through tmux: a pseudo-terminal of 80x24 whose rows the test
# captures, keys it types, and the alternate screen it reports.
screen_start() {
  local name=$1
  shift
  # The shell says how the program ended once it has.
  tmux -S "$work/tmux" new-session -d -x 80 -y 24 -s "$name" \
    "$program run $* --driver $driver --host-libs $host_libs; echo \"exit \$?\""
  tmux -S "$work/tmux" set-option -t "$name" remain-on-exit on >/dev/null
}
screen_rows() { tmux -S "$work/tmux" capture-pane -p -t "$1"; }
screen_info() { tmux -S "$work/tmux" display -p -t "$1" "$2"; }
screen_keys() { tmux -S "$work/tmux" send-keys -t "$@"; }
# screen_wait NAME REGEX: until a row of the screen matches (at most 10 s).
screen_wait() {
  for _ in $(seq 100); do screen_rows "$1" | grep -Eq -- "$2" && return 0; sleep 0.1; done
  return 1
}
# screen_check NAME ROW REGEX WHAT: row ROW (0 the top, -1 the last) matches.
screen_check() {
  screen_rows "$1" >rows
  local line
  if [ "$2" -lt 0 ]; then line=$(tail -n $((-$2)) rows | head -n1); else line=$(sed -n "$(($2 + 1))p" rows); fi
  if grep -Eq -- "$3" <<<"$line"; then pass; else fail "$4: row $2 is '$line'"; sed 's/^/    /' rows >&2; fi
}

case_screen() {
  trap 'tmux -S "$work/tmux" kill-server 2>/dev/null; sim_cleanup' EXIT
  ulimit -c 0  # the fatal signal below leaves no core file
  start_simulator
  local tags=('{ name = "set", address = "FRE_SET1:0" }' '{ name = "freq", address = "FRE_OUTPUT1:0" }'
    '{ name = "cur", address = "CUR_OUTPUT1:0" }' '{ name = "alarm", address = "ALM1:1" }'
    '{ name = "link2", address = "DEVICELINK2:" }' '{ name = "freq2", address = "FRE_OUTPUT2:0" }')
  local bit
  for bit in 0 1 2 3 4 5 6 7; do tags+=("\"STS1:$bit\"" "\"STS2:$bit\""); done
  tags+=('{ name = "last", address = "VOL_OUTPUT1:0" }')
  write_config many.toml 2 "${tags[@]}"
  sed -i "s|^port = \"COM1\"|port = \"COM1\"\ndevice = \"$pty\"|" many.toml
  screen_start v many.toml
  screen_wait v '^ch1 many.toml .* scan ([3-9]|[1-9][0-9])' || fail "no scans on the screen"
  # The header on top, the table's head below it, the command line last: 80x24 holds them.
  screen_check v 0 '^ch1 many.toml  COM1 \('"$pty"'\) 19200 8E2  scan [0-9]+  line up' "the channel's line on top"
  screen_check v 1 '^TAG +VALUE +QUALITY +AGE +ADDRESS  \[1-[0-9]+ of 23\]$' \
    "the table's head with its scroll state"
  screen_check v -1 '^> ?$' "the prompt on the last row"
  [ "$(screen_info v '#{alternate_on}')" = 1 ] && pass || fail "not on the alternate screen"
  # A command typed halfway stays through the scans.
  screen_keys v 'freq se'
  local before
  before=$(screen_rows v | head -n1)
  sleep 1.5
  screen_check v -1 '^> freq se$' "the half-typed command kept"
  [ "$(screen_rows v | head -n1)" != "$before" ] && pass || fail "no scan while typing"
  screen_keys v 't 30' Enter
  screen_wait v '^set +wrote 30.00 Hz +write +FRE_SET1:0$' || fail "the write not shown as acknowledged"
  # The scrollback does not fill: nothing scrolled off the pane.
  [ "$(screen_info v '#{history_size}')" = 0 ] && pass || fail "the scrollback grew"
  # The table scrolls to its last rows.
  screen_keys v NPage
  screen_keys v NPage
  screen_wait v '^last +[0-9.]+ V +good' || fail "PgDn did not reach the last tag"
  screen_check v 1 '\[[0-9]+-23 of 23\]$' "the scroll state at the end"
  screen_keys v Home
  # An alarm in colour, a link down in colour, the device panel's counters.
  echo "alarm 1 0x10" >&3
  echo "fault 2 no-reply" >&3
  screen_wait v '^link2 +0 down' || fail "link2 not down"
  screen_wait v '^alarm +0x10' || fail "the alarm not shown"
  tmux -S "$work/tmux" capture-pane -p -e -t v >colours
  expect colours $'\e\\[[0-9;]*31m[^\e]*link2 +0 down' "the link down in red"
  expect colours $'\e\\[[0-9;]*33m[^\e]*alarm ' "the alarm in yellow"
  expect colours $'\e\\[[0-9;]*31m[^\e]*entry 2 station 2, A500 link down \\| req [0-9]+ good [0-9]+ t/o [1-9]' \
    "inverter 2's counters in red in the device panel"
  # The trend of a chosen tag.
  screen_keys v 'trend cur' Enter
  screen_wait v '^trend cur  [0-9.]+ \.\. [0-9.]+ A  now [0-9.]+ A$' || fail "the trend of cur not drawn"
  screen_rows v >rows
  grep -Eq '^ *\*' rows && pass || fail "no trend points"
  # help shows every line of it, and any key returns to the table.
  screen_keys v 'help' Enter
  screen_wait v '^  freq TAG HZ ' || fail "help's first line not shown"
  screen_keys v End
  screen_wait v '^  quit +end the run' || fail "help's lines not reachable"
  screen_keys v Escape
  screen_wait v '^freq +[0-9.]+ Hz' || fail "the table not back after help"
  # quit: the main screen back, the messages kept, the driver freed; inverter 2 is silent, so
  # the run ends with 1 and says why.
  screen_keys v 'quit' Enter
  screen_wait v '^exit 1$' || fail "quit did not end the run with 1"
  [ "$(screen_info v '#{alternate_on}')" = 0 ] && pass || fail "the alternate screen left on"
  screen_rows v >rows
  expect rows 'channel 1 \(many.toml\): driver freed' "the driver freed, shown after the screen"
  expect rows '^inverter-host: run: channel 1' "the run's summary after the screen"
  grep -q '^TAG ' rows && fail "the table left on the main screen" || pass
  # SIGTERM and a fatal signal give the terminal back too.
  local signal status
  for signal in TERM:143 ABRT:134; do
    IFS=: read -r signal status <<<"$signal"
    screen_start "s$signal" many.toml --watch cur
    screen_wait "s$signal" '^ch1 many.toml .* scan [1-9]' || fail "$signal: no scans"
    screen_wait "s$signal" '^trend cur ' || fail "$signal: --watch cur not drawn in the trend"
    # The program is the shell's only child.
    kill -"$signal" "$(pgrep -P "$(screen_info "s$signal" '#{pane_pid}')")"
    screen_wait "s$signal" '^exit [0-9]+$' || fail "$signal did not end the run"
    [ "$(screen_info "s$signal" '#{alternate_on}')" = 0 ] && pass ||
      fail "$signal left the alternate screen on"
    screen_rows "s$signal" >rows
    expect rows "^exit $status\$" "$signal's exit status"
  done
}

"case_${case_name//-/_}"
echo "$case_name: $passes passed, $failures failed"
[ $failures -eq 0 ]
