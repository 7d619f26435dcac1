# What the web tests and the load client share: the inverter simulator on a pseudo-terminal and
# `inverter-host serve` on it, both on 127.0.0.1 and bounded in time.
import json
import os
import re
import subprocess
import time
import urllib.error
import urllib.request


class Simulator:
    """The inverter simulator on a pseudo-terminal, its control commands on standard input."""

    def __init__(self, program, work, *args):
        self.out_path = os.path.join(work, "sim.out")
        self.out = open(self.out_path, "wb")
        self.process = subprocess.Popen([program, *args], stdin=subprocess.PIPE, stdout=self.out,
                                        stderr=subprocess.STDOUT)
        self.pty = wait_for_line(self.out_path, r"^(/dev/\S+)$", 10, "the simulator's line")

    def command(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def station(self, number):
        """The simulator's state of a station, each field as a number or a word."""
        before = open(self.out_path).read().count("\n")
        self.command(f"status {number}")
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            lines = open(self.out_path).read().split("\n")[before:]
            for line in lines:
                if line.startswith(f"station {number} "):
                    words = line.split()
                    return dict(zip(words[2::2], words[3::2]))
            time.sleep(0.05)
        raise AssertionError(f"the simulator gave no status of station {number}")

    def close(self):
        if self.process.poll() is None:
            try:
                self.command("quit")
                self.process.stdin.close()
                self.process.wait(timeout=5)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        self.out.close()


def wait_for_line(path, pattern, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path):
            for line in open(path, errors="replace").read().split("\n"):
                found = re.search(pattern, line)
                if found:
                    return found.group(1)
        time.sleep(0.05)
    raise AssertionError(f"{what}: not within {timeout} s")


def start_serve(options, sim, work, *extra, config=None):
    """serve on the simulator's line with its page on a free port: the process and the URL."""
    log = os.path.join(work, "serve.out")
    process = subprocess.Popen(
        [options.program, "serve", config or options.config, "--port", f"COM1={sim.pty}",
         "--driver", options.driver, "--host-libs", options.host_libs, "--modbus", "off",
         "--name", "webtest", "--http", "127.0.0.1:0", *extra],
        stdin=subprocess.PIPE, stdout=open(log, "wb"), stderr=subprocess.STDOUT)
    try:
        url = wait_for_line(log, r"the page at (http://127\.0\.0\.1:\d+/)", 20,
                            "the gateway's page address")
    except AssertionError:
        stop_serve(process)
        raise
    return process, url


def stop_serve(process):
    """Ends serve by the end of its input; its exit status."""
    try:
        process.stdin.close()
        process.wait(timeout=15)
    except (OSError, subprocess.TimeoutExpired):
        process.kill()
        process.wait()
    return process.returncode


def request(url, body=None, headers=None, timeout=15):
    """(status, JSON answer) of a GET, or of a POST when `body` is given."""
    data = None if body is None else (body if isinstance(body, bytes) else json.dumps(body).encode())
    req = urllib.request.Request(url, data=data, headers=headers or {},
                                 method="GET" if body is None else "POST")
    try:
        with urllib.request.urlopen(req, timeout=timeout) as answer:
            return answer.status, json.loads(answer.read() or b"null")
    except urllib.error.HTTPError as error:
        text = error.read()
        try:
            return error.code, json.loads(text)
        except ValueError:
            return error.code, text.decode(errors="replace")
