#!/usr/bin/env python3
# The operator's page tested in headless Chromium against serve on the simulator.
"""The operator's page in a real browser: headless Chromium against `inverter-host serve` on
the inverter simulator, both started here on 127.0.0.1, every wait bounded.

  browser-test.py --program PATH --driver PATH --host-libs DIR --simulator PATH
                  --config FILE --artefacts DIR
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from lab import Simulator, wait_for_line  # noqa: E402

TOKEN = "page-test-token-5f2c"


def panel_js(entry, body):
    return f"(() => {{ const p = document.getElementById('inverter-{entry}'); " \
           f"if (!p) return null; {body} }})()"


def panel_values(browser, entry):
    return browser.evaluate(panel_js(entry, """
        const t = (s) => p.querySelector(s).textContent;
        const v = (k) => p.querySelector(`.values .v[data-point="${k}"]`).textContent;
        return {frequency: v('frequency'), current: v('current'), voltage: v('voltage'),
                kind: t('.kind'), link: t('.link'), reason: t('.reason'), mode: t('.mode'),
                latest: t('.alarm-latest'), previous: t('.alarm-previous'),
                offline: p.classList.contains('offline'),
                lamps: [...p.querySelectorAll('.lamp.on')].map((l) => l.textContent)};"""))


def click_command(browser, entry, button, frequency=None):
    """Clicks a command button of a panel and confirms; answers the outcome's text."""
    fill = "" if frequency is None else \
        f"p.querySelector('.set-frequency').value = '{frequency}';"
    browser.evaluate(panel_js(entry, f"p.querySelector('.outcome').textContent = ''; {fill} "
                                     f"p.querySelector('.{button}').click(); return true;"))
    browser.wait_for("!document.getElementById('confirm').hidden", 5, "the confirmation")
    browser.evaluate("document.getElementById('confirm-yes').click()")
    return browser.wait_for(panel_js(entry, """
        const o = p.querySelector('.outcome').textContent;
        return o && !o.startsWith('sent') ? o : null;"""), 15, f"the outcome of {button}")


def check(condition, what):
    if not condition:
        raise AssertionError(what)
    print(f"ok: {what}", flush=True)


def run(options, work):
    sim = Simulator(options.simulator, work)
    serve = None
    browser = None
    try:
        # Inverter 2 runs at 15 Hz, so the page has values of its own to show.
        sim.command("set 2 freq 1500")
        sim.command("set 2 run fwd")
        token_file = os.path.join(work, "token")
        with open(token_file, "w") as out:
            out.write(TOKEN + "\n")
        serve_log = os.path.join(work, "serve.out")
        serve = subprocess.Popen(
            [options.program, "serve", options.config, "--port", f"COM1={sim.pty}",
             "--driver", options.driver, "--host-libs", options.host_libs, "--modbus", "off",
             "--name", "webtest", "--http", "127.0.0.1:0", "--http-token-file", token_file,
             "--allow-writes", "all"],
            stdin=subprocess.PIPE, stdout=open(serve_log, "wb"), stderr=subprocess.STDOUT)
        url = wait_for_line(serve_log, r"the page at (http://127\.0\.0\.1:\d+/)", 20,
                            "the gateway's page address")
        program = devtools.find_chromium()
        check(program is not None, "chromium found (on PATH or KV_CHROMIUM)")
        browser = devtools.Browser(program)
        browser.call("Page.enable")
        browser.call("Page.navigate", url=url)
        browser.wait_for("document.querySelectorAll('.panel').length === 2 && "
                         "document.getElementById('live').textContent === 'live'", 20,
                         "both panels and the live events")

        # 1. Both inverters and their values as the simulator has them.
        browser.wait_for(panel_js(2, "return p.querySelector('.v[data-point=\"frequency\"]')"
                                     ".textContent === '15.00';"), 20,
                         "inverter 2 at 15.00 Hz on the page")
        # Current and voltage follow the ramp a little later: the simulator's figures are
        # taken again until the page shows the same (a scan or two on a loaded machine).
        shown = False
        deadline = time.monotonic() + 20
        while not shown and time.monotonic() < deadline:
            station = sim.station(2)
            shown = browser.evaluate(panel_js(2, f"""
                const v = (k) => p.querySelector(`.v[data-point="${{k}}"]`).textContent;
                return v('current') === '{int(station['current']) / 100:.2f}' &&
                       v('voltage') === '{int(station['voltage']) / 10:.1f}';"""))
            if not shown:
                time.sleep(0.3)
        check(shown, f"inverter 2's frequency, current and voltage are the simulator's {station}")
        one, two = panel_values(browser, 1), panel_values(browser, 2)
        check(one["frequency"] == "0.00" and not one["offline"] and one["link"] == "answering",
              f"inverter 1 stopped and answering: {one}")
        check("E500" in one["kind"] and "station 1" in one["kind"], f"inverter 1: {one['kind']}")
        check("A500" in two["kind"] and "station 2" in two["kind"], f"inverter 2: {two['kind']}")
        check("RUN" in two["lamps"] and "FWD" in two["lamps"] and "RUN" not in one["lamps"],
              f"status lamps: inverter 1 {one['lamps']}, inverter 2 {two['lamps']}")
        check(one["mode"].startswith("0 ") and one["latest"] == "none",
              f"inverter 1's mode and alarm: {one['mode']}, {one['latest']}")

        # The latest alarm in words: the reply holds the previous code first, the latest second.
        sim.command("alarm 2 0x10")
        latest = browser.wait_for(panel_js(2, "const a = p.querySelector('.alarm-latest')"
                                              ".textContent; return a.startsWith('0x10') ? a : null;"),
                                  10, "inverter 2's alarm on the page")
        check("E.OC1" in latest and panel_values(browser, 2)["previous"] == "none",
              f"inverter 2's latest alarm {latest}, no previous one")

        # 4. A write without the token is refused and changes nothing.
        before = sim.station(1)["set"]
        outcome = click_command(browser, 1, "do-set", frequency="45")
        check("token" in outcome and "refused" in outcome, f"without the token: {outcome}")
        status = browser.evaluate("""fetch('/api/write', {method: 'POST',
            headers: {'Authorization': 'Bearer wrong', 'Content-Type': 'application/json'},
            body: JSON.stringify({entry: 1, point: 'set_frequency', value: 45})})
            .then((r) => r.status)""")
        check(status == 401, f"a wrong token answers 401 ({status})")
        time.sleep(1.0)
        check(sim.station(1)["set"] == before, "the simulator's set frequency is unchanged")

        # 2. Set frequency and forward from the page: the simulator ramps, the trend follows.
        browser.evaluate(f"document.getElementById('token').value = '{TOKEN}'; "
                         "document.querySelector('#token-form button').click()")
        outcome = click_command(browser, 1, "do-set", frequency="30")
        check(outcome.startswith("acknowledged"), f"set frequency 30 Hz: {outcome}")
        outcome = click_command(browser, 1, "do-forward")
        check(outcome.startswith("acknowledged"), f"run forward: {outcome}")
        seen = []
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            last = browser.evaluate("korvadine.lastPoint(1, 'gw.1.frequency')")
            if last and (not seen or last[1] != seen[-1]):
                seen.append(last[1])
            if last and last[1] >= 30:
                break
            time.sleep(0.2)
        check(seen and seen[-1] == 30 and any(0 < v < 30 for v in seen),
              f"the trend's last point climbs to 30 Hz: {seen}")
        station = sim.station(1)
        check(station["out"] == "3000" and station["run"] == "fwd",
              f"the simulator ramped inverter 1 to 30 Hz forward: {station}")
        check(panel_values(browser, 1)["frequency"] == "30.00", "the panel shows 30.00 Hz")

        # 3. Inverter 2 silenced: its panel greys out with the reason.
        sim.command("fault 2 no-reply")
        silenced = time.monotonic()
        browser.wait_for(panel_js(2, "return p.classList.contains('offline');"), 10,
                         "inverter 2's panel greyed out")
        took = time.monotonic() - silenced
        two = panel_values(browser, 2)
        check(two["link"] == "not answering" and "time-outs" in two["reason"],
              f"inverter 2 greyed out after {took:.1f} s: {two['reason']}")
        check(not panel_values(browser, 1)["offline"], "inverter 1 still answering")

        # A refusal by the inverter shows the NAK's meaning: outside computer-link operation
        # the run command is refused (NAK A), and the motor runs on.
        sim.command("set 1 mode 1")
        outcome = click_command(browser, 1, "do-stop")
        check("NAK A" in outcome and "mode error" in outcome, f"stop refused: {outcome}")
        check(sim.station(1)["run"] == "fwd", "inverter 1 still runs forward")

        # 5. Screenshots, at desktop and at phone width.
        os.makedirs(options.artefacts, exist_ok=True)
        browser.call("Emulation.setDeviceMetricsOverride", width=1280, height=1160,
                     deviceScaleFactor=1, mobile=False)
        time.sleep(0.5)
        size = browser.screenshot(os.path.join(options.artefacts, "web-page.png"))
        check(size > 10000, f"screenshot web-page.png, {size} bytes")
        browser.call("Emulation.setDeviceMetricsOverride", width=390, height=844,
                     deviceScaleFactor=2, mobile=True)
        time.sleep(0.5)
        fits = browser.evaluate("[document.documentElement.scrollWidth, "
                                "document.getElementById('inverter-1').getBoundingClientRect()"
                                ".width]")
        check(fits[0] <= 391 and fits[1] > 300,
              f"at phone width the panels take the width and nothing overflows: {fits}")
        size = browser.screenshot(os.path.join(options.artefacts, "web-page-phone.png"))
        check(size > 10000, f"screenshot web-page-phone.png, {size} bytes")
    finally:
        if browser:
            browser.close()
        if serve:
            try:
                serve.stdin.close()  # the end of its input ends the run
                serve.wait(timeout=15)
            except (OSError, subprocess.TimeoutExpired):
                serve.kill()
                serve.wait()
        sim.close()
    return serve.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("program", "driver", "host-libs", "simulator", "config", "artefacts"):
        parser.add_argument("--" + name, required=True)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="kv-web-") as work:
        try:
            code = run(options, work)
        except AssertionError as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            log = os.path.join(work, "serve.out")
            if os.path.exists(log):
                print("--- serve's output (last lines):", file=sys.stderr)
                print("\n".join(open(log, errors="replace").read().split("\n")[-30:]),
                      file=sys.stderr)
            return 1
        log = open(os.path.join(work, "serve.out"), errors="replace").read().split("\n")
        # Inverter 2 was silent at the end: serve says so and ends with 1.
        summary = [line for line in log if line.startswith("inverter-host: serve: ")]
        if code != 1 or not summary or "last scan failed" not in summary[-1]:
            print(f"FAILED: serve ended with {code}, not 1 with its summary", file=sys.stderr)
            print("\n".join(log[-8:]), file=sys.stderr)
            return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
