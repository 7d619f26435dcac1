#!/usr/bin/env python3
# Benchmark: serve's CPU and memory with many event-stream subscribers held open.
"""Benchmark, not a test: `inverter-host serve` polling the paced simulator (19200 baud, 8E2,
interval 0) first alone, then with N event-stream subscribers held open (a load client, not
browsers). Per phase: the gateway's CPU and memory, the events and bytes the subscribers got,
and the line's transactions a second against its limit.

  sse-load.py --program PATH --driver PATH --host-libs DIR --simulator PATH --config FILE
              [--subscribers 100] [--seconds 30]
"""
import argparse
import os
import re
import socket
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lab import Simulator, request, start_serve, stop_serve  # noqa: E402

# A read: 9 bytes out, 11 back (9 for the status byte), 12 bit times a byte at 19200 baud, and
# the 50 ms waiting time; a scan of the example line: 5 reads of 11 and 1 of 9 per inverter.
SCAN_SECONDS = 2 * (5 * (9 + 11) + (9 + 9)) * 12 / 19200 + 12 * 0.050
LIMIT_PER_SECOND = 12 / SCAN_SECONDS


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def memory_kib(pid):
    status = open(f"/proc/{pid}/status").read()
    return {key: int(re.search(rf"^{key}:\s+(\d+)", status, re.M).group(1))
            for key in ("VmRSS", "VmHWM")}


def threads_of(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


class Subscriber(threading.Thread):
    def __init__(self, url, stop):
        super().__init__(daemon=True)
        self.url, self.stop, self.events, self.bytes, self.error = url, stop, 0, 0, None

    def run(self):
        parts = urllib.parse.urlsplit(self.url)
        try:
            sock = socket.create_connection((parts.hostname, parts.port), timeout=20)
            sock.sendall(f"GET /api/events HTTP/1.1\r\nHost: {parts.netloc}\r\n\r\n".encode())
            while not self.stop.is_set():
                chunk = sock.recv(65536)
                if not chunk:
                    self.error = "closed"
                    break
                if self.bytes == 0 and b" 200 " not in chunk[:20]:
                    self.error = chunk[:40].decode(errors="replace")
                    break
                self.bytes += len(chunk)
                self.events += chunk.count(b"\nevent: ")
            sock.close()
        except OSError as error:
            self.error = str(error)


def requests_done(url):
    """Read requests sent so far: 12 a scan."""
    _, channels = request(url + "api/channels")
    return 12 * sum(c["scans"] for c in channels)


def phase(url, pid, subscribers, seconds):
    stop = threading.Event()
    clients = [Subscriber(url, stop) for _ in range(subscribers)]
    for client in clients:
        client.start()
    time.sleep(2)  # all connected and past their first event
    first_requests, first_cpu, start = requests_done(url), cpu_seconds(pid), time.monotonic()
    events_before = sum(c.events for c in clients)
    bytes_before = sum(c.bytes for c in clients)
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    done = requests_done(url) - first_requests
    cpu = cpu_seconds(pid) - first_cpu
    memory = memory_kib(pid)
    threads = threads_of(pid)
    events = sum(c.events for c in clients) - events_before
    got = sum(c.bytes for c in clients) - bytes_before
    stop.set()
    errors = [c.error for c in clients if c.error]
    for client in clients:
        client.join(timeout=20)
    return {"subscribers": subscribers, "seconds": elapsed, "cpu": cpu / elapsed * 100,
            "rss": memory["VmRSS"] / 1024, "peak": memory["VmHWM"] / 1024, "threads": threads,
            "events": events / elapsed, "kib": got / elapsed / 1024,
            "per_second": done / elapsed, "ratio": done / elapsed / LIMIT_PER_SECOND,
            "errors": len(errors)}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("program", "driver", "host-libs", "simulator", "config"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--subscribers", type=int, default=100)
    parser.add_argument("--seconds", type=float, default=30)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="kv-web-load-") as work:
        config = os.path.join(work, "line.toml")
        text = open(options.config).read()
        open(config, "w").write(re.sub(r"(?m)^interval = \d+", "interval = 0", text))
        sim = Simulator(options.simulator, work, "--pace")
        serve = None
        try:
            serve, url = start_serve(options, sim, work, "--http-clients",
                                     str(max(options.subscribers, 1)), config=config)
            time.sleep(3)
            rows = [phase(url, serve.pid, n, options.seconds) for n in (0, options.subscribers)]
        finally:
            if serve:
                stop_serve(serve)
            sim.close()
    print(f"limit: {LIMIT_PER_SECOND:.2f} transactions a second "
          f"({SCAN_SECONDS * 1000:.0f} ms a scan of 12 reads)")
    print("| Subscribers | Seconds | Gateway CPU % | RSS MiB | Peak RSS MiB | Threads | "
          "Events/s received | KiB/s sent | Transactions/s | Ratio to limit | Streams lost |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for r in rows:
        print(f"| {r['subscribers']} | {r['seconds']:.1f} | {r['cpu']:.1f} | {r['rss']:.1f} | "
              f"{r['peak']:.1f} | {r['threads']} | {r['events']:.1f} | {r['kib']:.1f} | "
              f"{r['per_second']:.2f} | {r['ratio']:.3f} | {r['errors']} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
