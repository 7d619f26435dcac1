#!/usr/bin/env python3
"""The Windows soak on one line: inverter-host.exe, Korvadine.dll and the Windows kernel under
Wine poll two paced simulated inverters (the native simulator, COM1 of the Wine prefix mapped to
its pseudo-terminal) for a while, with faults injected, station 2 reset every few minutes and
writes typed on the host's input every few seconds. The values of the host's trend file are
checked against the simulator's record, each write must be acknowledged and found there or
reported failed and never carried out later, and the host process's memory is sampled.
Run by scripts/soak-windows.sh, which builds what it needs; exit status 0 when every check
held, 1 when one did not, 2 when the run could not be made."""

import argparse
import csv
import datetime
import os
import random
import subprocess
import sys
import threading
import time

PROGRAM = "soak_windows.py"
FAULTS = ["nak", "bad-sum", "short", "garbage", "trail", "no-reply", "delay"]
READS_PER_INVERTER = 6  # MODE, FRE_OUTPUT, CUR_OUTPUT, VOL_OUTPUT, ALM, STS
SCAN_SECONDS = 0.75
SLACK_US = 250_000  # a trend row's time against the steady clock of the record
FAILED_FOR_GOOD = ("EXPIRED", "REFUSED", "DROPPED")


def fail(message, status=2):
    print(f"{PROGRAM}: {message}", file=sys.stderr)
    sys.exit(status)


def mono_us():
    return time.monotonic_ns() // 1000


class Simulator:
    """The native simulator: its control commands on standard input, answers on its output."""

    def __init__(self, path, work):
        self.process = subprocess.Popen(
            [path, "--stations", "1,2", "--pace"], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=open(os.path.join(work, "sim.err"), "w"), text=True)
        self.line = self.process.stdout.readline().strip()
        if not self.line:
            fail("the simulator gave no line")
        self.lock = threading.Lock()

    def control(self, command):
        with self.lock:
            self.process.stdin.write(command + "\n")
            self.process.stdin.flush()
            while True:
                answer = self.process.stdout.readline()
                if not answer:
                    fail(f"the simulator ended at '{command}'")
                answer = answer.strip()
                if answer == "ok" or answer.startswith("err"):
                    if answer != "ok":
                        fail(f"simulator: {command}: {answer}")
                    return

    def stop(self):
        try:
            self.control("quit")
        finally:
            self.process.wait(timeout=10)


def read_record(path):
    """station -> list of (time_us, values) in time order."""
    stations = {}
    with open(path) as record:
        for line in record:
            if line.startswith("#") or not line.strip():
                continue
            w = line.split()
            entry = {"time": int(w[0]), "mode": int(w[2]), "run": int(w[3]), "set": int(w[4]),
                     "out": int(w[5]), "current": int(w[6]), "voltage": int(w[7]),
                     "status": int(w[8], 16), "alarms": int(w[9], 16)}
            stations.setdefault(int(w[1]), []).append(entry)
    for entries in stations.values():
        entries.sort(key=lambda e: e["time"])
    return stations


def record_value(entry, column):
    """The record's raw value for a trend column (inv1.freq, inv2.sts3, ...), or None."""
    item = column.split(".", 1)[1]
    if item == "freq":
        return entry["out"]
    if item == "current":
        return entry["current"]
    if item == "voltage":
        return entry["voltage"]
    if item == "mode":
        return entry["mode"]
    if item.startswith("sts"):
        return (entry["status"] >> int(item[3:])) & 1
    if item == "alarm":
        return entry["alarms"] & 0xFF
    if item == "alarm.prev":
        return entry["alarms"] >> 8
    return None


def raw_of(column, text):
    item = column.split(".", 1)[1]
    if item.startswith("alarm"):
        return int(text, 16)
    value = float(text)
    if item in ("freq", "current"):
        return round(value * 100)
    if item == "voltage":
        return round(value * 10)
    return round(value)


def had(entries, column, value, from_us, to_us):
    return any(from_us <= e["time"] <= to_us and record_value(e, column) == value for e in entries)


class HostProcess:
    """inverter-host.exe run under Wine, its input typed by the soak."""

    def __init__(self, args, work, line, trend):
        config = os.path.join(work, "two-inverters.toml")
        command = [args.runner, "--prefix", args.prefix, "--port", f"COM1={line}", args.program,
                   "run", wine_path(config), "--driver", wine_path(args.driver),
                   "--host-libs", wine_path(args.host_libs), "--log-dir", ".",
                   "--trend", wine_path(trend), "--every", "0"]
        self.output = open(os.path.join(work, "host.out"), "w")
        # The runner's limit, meant for the tests' runs of seconds, held above the soak's.
        environment = dict(os.environ, KV_WINE_TIMEOUT=str(int(args.minutes * 60) + 600))
        self.process = subprocess.Popen(command, cwd=work, stdin=subprocess.PIPE, env=environment,
                                        stdout=self.output, stderr=subprocess.STDOUT, text=True)

    def type(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def descendants(pid):
    """The process and its descendants, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found


def host_resident_kb(root):
    """VmRSS of the Wine process that runs inverter-host.exe, 0 when it is not found."""
    for pid in descendants(root):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                words = cmdline.read().split(b"\0")
            if not words[0].endswith(b"inverter-host.exe"):
                continue
            with open(f"/proc/{pid}/status") as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1])
        except OSError:
            continue
    return 0


class Soak:
    def __init__(self, args):
        self.args = args
        self.random = random.Random(args.seed)
        self.work = args.work
        self.writes = []  # {tag, station, field, value, asked}
        self.resets = []  # (from_us, to_us)
        self.injected = {}
        self.memory = []  # (time_us, kB)

    def run(self):
        args = self.args
        self.sim = Simulator(args.simulator, self.work)
        record = os.path.join(self.work, "record.txt")
        trend = os.path.join(self.work, "trend.csv")
        self.offset_us = int(time.time() * 1e6) - mono_us()  # wall clock minus steady clock
        self.sim.control("record " + record)
        with open(args.config) as source, open(os.path.join(self.work, "two-inverters.toml"),
                                                 "w") as config:
            config.write(source.read())
        host = HostProcess(args, self.work, self.sim.line, trend)
        start = mono_us()
        end = start + int(args.minutes * 60e6)
        next_write = start + 5_000_000  # the host up first
        next_reset = start + int(args.reset_every * 60e6)
        next_sample = start + 10_000_000
        next_shown = start + 60_000_000
        counters = {"inv1.set": 0, "inv2.set": 0}
        power = {"inv1.power": 0, "inv2.power": 0}
        while mono_us() < end:
            if host.process.poll() is not None:
                fail(f"the host program ended early with {host.process.returncode}; see "
                     f"{self.work}/host.out")
            for station in (1, 2):
                if self.random.random() < args.fault_rate * READS_PER_INVERTER:
                    self.inject(station)
            now = mono_us()
            if now >= next_write:
                for tag in counters:
                    value = 500 + (counters[tag] * 2477 + (tag == "inv2.set") * 1000) % 5501
                    counters[tag] += 1
                    self.ask(host, tag, f"freq {tag} {value / 100:.2f}", value)
                for tag in power:
                    power[tag] = (power[tag] + 2 * self.random.randint(1, 2)) % 6
                    verb = {0: "stop", 2: "fwd", 4: "rev"}[power[tag]]
                    self.ask(host, tag, f"{verb} {tag}", power[tag])
                next_write += int(args.write_every * 1e6)
            if now >= next_reset:
                began = mono_us()
                self.sim.control("reset 2")
                self.resets.append((began, mono_us()))
                next_reset += int(args.reset_every * 60e6)
            if now >= next_sample:
                self.memory.append((now, host_resident_kb(host.process.pid)))
                next_sample += 10_000_000
            if now >= next_shown:
                print(f"{PROGRAM}: {(now - start) // 60_000_000} of {args.minutes:g} minutes, "
                      f"{len(self.writes)} writes, {sum(self.injected.values())} faults",
                      file=sys.stderr)
                next_shown += 60_000_000
            time.sleep(SCAN_SECONDS)
        self.sim.control("clear all")
        time.sleep(8)  # the writes still queued go out or expire
        host.type("devices")
        host.type("quit")
        try:
            host.process.communicate(timeout=120)
        except subprocess.TimeoutExpired:
            host.process.kill()
            fail("the host program did not end after quit")
        self.sim.control("record off")
        self.sim.stop()
        return self.report(record, trend, host.process.returncode, mono_us() - start)

    def inject(self, station):
        kind = self.random.choice(FAULTS)
        fault = kind
        if kind == "nak":
            fault += "=" + self.random.choice("0123456789ABCDEF")
        elif kind == "short":
            fault += f"={self.random.randint(1, 10)}"
        elif kind in ("garbage", "trail"):
            fault += f"={self.random.randint(1, 24)}"
        elif kind == "delay":
            fault += f"={self.random.randint(20, 500)}"
        self.sim.control(f"fault {station} {fault}*1")
        self.injected[kind] = self.injected.get(kind, 0) + 1

    def ask(self, host, tag, line, value):
        field = "set" if tag.endswith(".set") else "run"
        self.writes.append({"tag": tag, "station": int(tag[3]), "field": field, "value": value,
                            "asked": mono_us(), "state": None, "settled": None})
        host.type(line)

    def trend_rows(self, trend):
        with open(trend, newline="") as source:
            rows = list(csv.reader(source))
        header = [name.split(" ")[0] for name in rows[0]]
        return header, rows[1:]

    def row_time_us(self, text):
        stamp = datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%S.%fZ").replace(
            tzinfo=datetime.timezone.utc)
        return int(stamp.timestamp() * 1e6) - self.offset_us

    def settle_writes(self, header, rows):
        """The state of each write from the trend's writes column, in order per tag."""
        column = header.index("writes")
        for row in rows:
            at = self.row_time_us(row[0])
            for part in filter(None, (p.strip() for p in row[column].split(";"))):
                tag, state, shown = (part.split(" ", 2) + ["", ""])[:3]
                number = shown.split(" ")[0]
                value = round(float(number) * 100) if tag.endswith(".set") else int(number)
                for write in self.writes:
                    if write["tag"] == tag and write["value"] == value and \
                            write["settled"] is None and write["asked"] <= at + SLACK_US:
                        write["state"] = state
                        if state in ("wrote", "EXPIRED", "REFUSED", "DROPPED"):
                            write["settled"] = at
                        break
        # A write left failed in the table, whose row a newer write of the tag took over: the
        # kernel sends a tag's writes in order, so it was done with it by the newer one's end.
        for write in self.writes:
            if write["settled"] is not None:
                continue
            newer = [w["settled"] for w in self.writes if w["tag"] == write["tag"] and
                     w["asked"] > write["asked"] and w["settled"] is not None]
            if newer:
                write["settled"] = min(newer)
                write["state"] = "superseded " + (write["state"] or "pending")

    def check_values(self, header, rows, stations):
        checked = wrong = 0
        before = {}
        columns = [(i, name) for i, name in enumerate(header)
                   if name.startswith("inv") and record_value(
                       {"out": 0, "current": 0, "voltage": 0, "mode": 0, "status": 0,
                        "alarms": 0}, name) is not None]
        for row in rows:
            at = self.row_time_us(row[0])
            since = before.get(row[1], at - 2_000_000)
            before[row[1]] = at
            for index, name in columns:
                if index >= len(row) or row[index] == "":
                    continue
                checked += 1
                value = raw_of(name, row[index])
                entries = stations.get(int(name[3]), [])
                if not had(entries, name, value, since - SLACK_US, at + SLACK_US):
                    wrong += 1
                    if wrong <= 10:
                        print(f"  wrong value: {name} = {row[index]} in the row of {row[0]}")
        return checked, wrong

    def check_changes(self, stations):
        """Each change of a written value: by a write in flight, a reset, or late."""
        figures = {"changes": 0, "by writes": 0, "by resets": 0, "taken though reported failed": 0,
                   "late": 0, "unexplained": 0}
        for tag in ("inv1.set", "inv1.power", "inv2.set", "inv2.power"):
            field = "set" if tag.endswith(".set") else "run"
            writes = [w for w in self.writes if w["tag"] == tag]
            entries = stations.get(int(tag[3]), [])
            for previous, entry in zip(entries, entries[1:]):
                value = entry[field]
                if value == previous[field]:
                    continue
                figures["changes"] += 1
                at = entry["time"]
                flight = [w for w in writes if w["value"] == value and w["asked"] <= at and
                          (w["settled"] is None or at <= w["settled"] + SLACK_US)]
                if any(w["state"] not in FAILED_FOR_GOOD for w in flight):
                    figures["by writes"] += 1
                elif flight:
                    figures["taken though reported failed"] += 1
                elif field == "run" and value == 0 and int(tag[3]) == 2 and any(
                        previous["time"] <= to and at >= began for began, to in self.resets):
                    figures["by resets"] += 1
                elif any(w["value"] == value and w["state"] in FAILED_FOR_GOOD and
                         w["settled"] < at for w in writes):
                    figures["late"] += 1
                    print(f"  late write: {tag} to {value} at {at} us")
                else:
                    figures["unexplained"] += 1
                    print(f"  unexplained change: {tag} to {value} at {at} us")
        return figures

    def report(self, record, trend, host_status, elapsed_us):
        stations = read_record(record)
        header, rows = self.trend_rows(trend)
        self.settle_writes(header, rows)
        checked, wrong = self.check_values(header, rows, stations)
        lost = 0
        for write in self.writes:
            if write["state"] != "wrote":
                continue
            entries = stations.get(write["station"], [])
            if not any(write["asked"] <= e["time"] <= write["settled"] + SLACK_US and
                       e[write["field"]] == write["value"] for e in entries):
                lost += 1
                print(f"  lost write: {write['tag']} = {write['value']}")
        changes = self.check_changes(stations)
        ends = {}
        for write in self.writes:
            ends[write["state"]] = ends.get(write["state"], 0) + 1
        print(f"soak (Windows build under Wine): {elapsed_us / 60e6:.1f} min, 1 line at 19200 "
              f"baud 8E2, paced, 2 inverters, fault rate {self.args.fault_rate * 100:.1f}%, seed "
              f"{self.args.seed}; station 2 reset {len(self.resets)} times")
        print("faults injected: " + ", ".join(f"{k} {v}" for k, v in sorted(self.injected.items())))
        with open(os.path.join(self.work, "host.out")) as output:
            lines = output.read().splitlines()
        for line in lines:
            if "requests" in line and "good" in line:
                print("  " + line.strip())
        print(f"scans: {len(rows)}; values read and checked: {checked}, against "
              f"{sum(len(e) for e in stations.values())} record entries; wrong values: {wrong}")
        print("writes asked: " + str(len(self.writes)) + ": " +
              ", ".join(f"{k or 'no word'} {v}" for k, v in sorted(ends.items(), key=str)))
        print("written values changed " + ", ".join(f"{k} {v}" for k, v in changes.items()) +
              f"; lost writes {lost}")
        if self.memory:
            span = min(600_000_000, (self.memory[-1][0] - self.memory[0][0]) // 3)
            first = [kb for at, kb in self.memory if at <= self.memory[0][0] + span]
            last = [kb for at, kb in self.memory if at >= self.memory[-1][0] - span]
            print(f"host process resident ({len(self.memory)} samples, means of the first and "
                  f"last {span / 60e6:.1f} min): {sum(first) / len(first):.0f} -> "
                  f"{sum(last) / len(last):.0f} kB")
        print(f"host program exit status: {host_status}")
        held = wrong == 0 and lost == 0 and changes["late"] == 0 and \
            changes["unexplained"] == 0 and changes["taken though reported failed"] == 0
        return 0 if held else 1


def main():
    parser = argparse.ArgumentParser(
        prog=PROGRAM, description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog="examples (scripts/soak-windows.sh gives the paths):\n"
               "  scripts/soak-windows.sh                  10 minutes, 5% faults\n"
               "  scripts/soak-windows.sh --minutes 1      a short run\n"
               "  scripts/soak-windows.sh --seed 7 --fault-rate 0.01")
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--fault-rate", type=float, default=0.05)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--write-every", type=float, default=3)
    parser.add_argument("--reset-every", type=float, default=3)
    for name in ("--simulator", "--program", "--driver", "--host-libs", "--prefix", "--runner",
                 "--config", "--work"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    for name in ("simulator", "program", "driver", "host_libs", "prefix", "runner", "config",
                 "work"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    if not 0 <= args.fault_rate <= 1 or args.minutes <= 0:
        fail("--fault-rate takes 0 to 1 and --minutes a number above 0")
    sys.exit(Soak(args).run())


if __name__ == "__main__":
    main()
