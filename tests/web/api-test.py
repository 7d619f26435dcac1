#!/usr/bin/env python3
# The web server's API and security defaults tested against serve on the simulator.
"""The web server's API and its security defaults, against `inverter-host serve` on the
inverter simulator, both started here on 127.0.0.1, every wait bounded.

  api-test.py --program PATH --driver PATH --host-libs DIR --simulator PATH --config FILE
"""
import argparse
import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lab import Simulator, request, start_serve, stop_serve  # noqa: E402

TOKEN = "api-test-token-93ab"
CONFIG_TOKEN = "config-token-41d7"
failures = []


def check(condition, what):
    print(("ok: " if condition else "FAILED: ") + what, flush=True)
    if not condition:
        failures.append(what)


def bearer(token):
    return {"Authorization": f"Bearer {token}", "Content-Type": "application/json"}


def open_stream(url):
    """An event stream: the socket and the first bytes it answers (status line, first event)."""
    parts = urllib.parse.urlsplit(url)
    sock = socket.create_connection((parts.hostname, parts.port), timeout=10)
    sock.sendall(f"GET /api/events HTTP/1.1\r\nHost: {parts.netloc}\r\n\r\n".encode())
    data = b""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and (b"\r\n\r\n" not in data or
                                           (b" 200 " in data[:20] and b"\n\n" not in
                                            data.split(b"\r\n\r\n", 1)[1])):
        chunk = sock.recv(65536)
        if not chunk:
            break
        data += chunk
    return sock, data


def read_until(sock, marker, timeout):
    data = b""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and marker not in data:
        chunk = sock.recv(65536)
        if not chunk:
            break
        data += chunk
    return data


def writes_and_reads(options, sim, work):
    token_file = os.path.join(work, "token")
    with open(token_file, "w") as out:
        out.write(TOKEN + "\n")
    serve, url = start_serve(options, sim, work, "--http-token-file", token_file,
                             "--allow-writes", "1:set_frequency", "--http-clients", "2")
    try:
        write = url + "api/write"
        good = {"entry": 1, "point": "set_frequency", "value": 12.5}
        # Each row: body, headers, expected status, a text the answer holds.
        rows = [
            (good, {}, 401, "token"),
            (good, bearer("wrong"), 401, "token"),
            (good, {"Authorization": f"Basic {TOKEN}"}, 401, "token"),
            (good, bearer(TOKEN[:-1]), 401, "token"),
            (b"{not json", bearer(TOKEN), 400, "not a JSON object"),
            ({"point": "set_frequency", "value": 1}, bearer(TOKEN), 400, "entry"),
            ({"entry": 9, "point": "set_frequency", "value": 1}, bearer(TOKEN), 404, "entry 9"),
            ({"entry": 1, "point": "frequency", "value": 1}, bearer(TOKEN), 400, "'frequency'"),
            ({"entry": 1, "point": "set_frequency", "value": "30"}, bearer(TOKEN), 400, "value"),
            ({"entry": 1, "point": "set_frequency", "value": 500}, bearer(TOKEN), 422,
             "out of range (0.0 to 400.0 Hz)"),
            ({"entry": 1, "point": "run", "value": 2}, bearer(TOKEN), 403, "1:run"),
            ({"entry": 2, "point": "set_frequency", "value": 5}, bearer(TOKEN), 403,
             "2:set_frequency"),
        ]
        for body, headers, status, text in rows:
            got, answer = request(write, body, headers)
            check(got == status and text in str(answer),
                  f"write {body!r} with {headers.get('Authorization', 'no token')!r}: "
                  f"{got} {answer}")
        time.sleep(1.0)
        check(sim.station(1)["set"] == "0" and sim.station(2)["set"] == "0",
              "no refused write reached the simulator")
        got, answer = request(write, good, bearer(TOKEN))
        check(got == 200 and answer.get("result") == "acknowledged",
              f"the write with the token: {got} {answer}")
        check(sim.station(1)["set"] == "1250", "the simulator's set frequency is 12.50 Hz")

        got, state = request(url + "api/state")
        devices = state["devices"] if got == 200 else []
        check([d["entry"] for d in devices] == [1, 2] and
              all(d["link"] is True and d["counters"]["requests"] > 0 for d in devices),
              f"state: two inverters answering, with counters: {got}")
        got, tags = request(url + "api/tags")
        frequency = [t for t in tags if t["name"] == "gw.1.frequency"]
        check(got == 200 and frequency and frequency[0]["unit"] == "Hz" and
              frequency[0]["qualityText"] == "good" and frequency[0]["time"] > 0,
              f"tags: gw.1.frequency with unit, quality and time: {frequency}")
        got, channels = request(url + "api/channels")
        check(got == 200 and channels[0]["lineUp"] is True, f"channels: {channels}")
        for path, status, text in [
                ("api/trend?tag=gw.1.frequency", 200, "points"),
                ("api/trend?tag=gw.1.running", 404, "no trend"),
                ("api/trend?channel=x&tag=gw.1.frequency", 400, "channel 'x'"),
                ("api/trend", 400, "tag=NAME"),
                ("nowhere", 404, "no page /nowhere")]:
            got, answer = request(url + path)
            check(got == status and text in str(answer), f"GET /{path}: {got}")

        # Event streams: the first event is the whole state, then one per scan; past the limit
        # a stream is refused.
        first, head = open_stream(url)
        check(b" 200 " in head[:20] and b"event: state" in head, "a stream starts with the state")
        check(b"event: scan" in read_until(first, b"event: scan", 10), "then one event per scan")
        second, _ = open_stream(url)
        third, head = open_stream(url)
        head += read_until(third, b"}", 5) if b"}" not in head else b""
        check(b" 503 " in head[:20] and b"--http-clients" in head,
              f"the third stream of two allowed is refused: {head[:60]!r}")
        for sock in (first, second, third):
            sock.close()
        for path in ("", "app.js"):
            with urllib.request.urlopen(url + path, timeout=10) as answer:
                check(TOKEN.encode() not in answer.read(), f"the token is not in /{path}")
    finally:
        code = stop_serve(serve)
    log = open(os.path.join(work, "serve.out"), "rb").read()
    check(code == 0, f"serve ended with {code}")
    check(TOKEN.encode() not in log and b"writes with the token" in log,
          "the log says writes need the token and holds no token")


def config_token_and_none(options, sim, work):
    config = os.path.join(work, "line.toml")
    with open(options.config) as source, open(config, "w") as out:
        out.write(source.read() + f'\n[serve]\nhttp-token = "{CONFIG_TOKEN}"\n')
    serve, url = start_serve(options, sim, work, "--allow-writes", "all", config=config)
    try:
        body = {"entry": 2, "point": "run", "value": 0}
        got, _ = request(url + "api/write", body, bearer(TOKEN))
        check(got == 401, f"a token other than the configuration's: {got}")
        got, answer = request(url + "api/write", body, bearer(CONFIG_TOKEN))
        check(got == 200, f"the configuration's token: {got} {answer}")
    finally:
        stop_serve(serve)
    os.environ.pop("KORVADINE_HTTP_TOKEN", None)
    serve, url = start_serve(options, sim, work, "--allow-writes", "all")
    try:
        got, answer = request(url + "api/write", {"entry": 1, "point": "run", "value": 0},
                              bearer("anything"))
        check(got == 403 and "without a token" in str(answer), f"no token, no writes: {got}")
    finally:
        stop_serve(serve)


def refusals(options, sim):
    base = [options.program, "serve", options.config, "--port", f"COM1={sim.pty}",
            "--driver", options.driver, "--host-libs", options.host_libs, "--modbus", "off",
            "--no-input", "--scans", "1"]
    env = dict(os.environ)
    env.pop("KORVADINE_HTTP_TOKEN", None)
    for extra, text in [
            (["--http", "0.0.0.0:0"], "listening beyond this machine needs a token"),
            (["--http", "192.0.2.7:8080"], "listening beyond this machine needs a token"),
            (["--http", "abc"], "--http port 'abc'"),
            (["--http", "127.0.0.1:70000"], "--http port '70000'"),
            (["--http", "0", "--http-token-file", "/nonexistent/token"],
             "cannot read the HTTP token file")]:
        done = subprocess.run(base + extra, capture_output=True, timeout=30, env=env)
        message = done.stderr.decode(errors="replace")
        check(done.returncode in (1, 2) and text in message and
              message.startswith("inverter-host: "),
              f"{' '.join(extra)}: exit {done.returncode}, {message.splitlines()[:1]}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("program", "driver", "host-libs", "simulator", "config"):
        parser.add_argument("--" + name, required=True)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="kv-web-api-") as work:
        sim = Simulator(options.simulator, work)
        try:
            refusals(options, sim)
            writes_and_reads(options, sim, work)
            config_token_and_none(options, sim, work)
        except AssertionError as failure:
            failures.append(str(failure))
            print(f"FAILED: {failure}", file=sys.stderr)
        finally:
            sim.close()
        if failures:
            print("--- serve's output (last lines):", file=sys.stderr)
            log = os.path.join(work, "serve.out")
            if os.path.exists(log):
                print("\n".join(open(log, errors="replace").read().split("\n")[-15:]),
                      file=sys.stderr)
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
