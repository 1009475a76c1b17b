#!/usr/bin/env python3
"""A black-box fuzzer of the headless driver: random sessions of every bubble-sim command with
hostile arguments, each in a fresh process on a fresh store, until the first finding.

usage: fuzz-driver.py [--sim BUBBLE_SIM] [--seconds N] [--jobs J] [--seed S] [--out DIR] [--keep-going]

A finding is a process that dies of a signal or a sanitizer report, an answer that is not one line
holding one JSON object, a command left without an answer, or a command that hangs. The session is
then cut down to the fewest lines that still fail the same way, and printed as a reproducer (also
written to OUT). With --keep-going every new kind of finding is reported and the run goes on.

Sessions never write outside their own scratch folder: every path a command writes to lies inside
it, and the driver runs there with its store there.
"""
import argparse
import json
import os
import random
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ProcessPoolExecutor, FIRST_COMPLETED, wait

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMMAND_SECONDS = 30     # a command that takes longer hangs (the longest commands made here take ~1 s)
SESSION_COMMANDS = (4, 40)
NOW = 1700000000
SANITIZER = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer|ThreadSanitizer)|runtime error:|"
                       r"SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer)")

# --- hostile arguments -------------------------------------------------------------------------
NUMBERS = ["0", "1", "-1", "2", "3", "4", "5", "10", "20", "100", "440", "441", "-100", "2147483647",
           "-2147483648", "2147483648", "-2147483649", "9223372036854775807", "1e9", "1e308", "-1e308",
           "1e-300", "0.5", "-0.0", "nan", "inf", "-inf", "0x10", "1e", "", "+5", "007", "99999999999999999999"]
TEXTS = ["x", "", "../../../etc/passwd", "%s%n%d", "\u00e9\u4e2d", "\\u0000", "{}", "[]", "null", "'", "\"",
         "a" * 300, "1;2", "$(id)", "`id`", "--help"]
REFUSED_COUNTS = ["-1", "0.5", "nan", "inf", "-inf", "1e308", "2147483648", "", "x", "-0.0", "1e"]
KEYS = ["life", "lst", "coins", "level", "ml", "mode", "upl", "upstatus", "updiff", "utl", "adr", "ckn", "hpnt",
        "try_nav_t", "adt", "trt", "music", "sound", "notify", "score1", "score4", "lvs_1", "unlimited_nav_1",
        "unlimited_nav_2", "grant.x", "unknown"]
KEY_NAMES = ["back", "menu", "left", "right", "up", "down", "enter", "space", "tab", "1", "2", "3", "x", ""]
READ_PATHS = ["/etc/passwd", "/dev/null", "/", "missing.json", "/proc/self/status", "exported.json", "dir",
              "../" * 12 + "etc/hostname"]


def number(rng, low=None, high=None):
    if low is not None and rng.random() < 0.7:
        return str(rng.randint(low, high))
    return rng.choice(NUMBERS)


def coordinate(rng):
    return str(rng.randint(-20, 340)) if rng.random() < 0.8 else rng.choice(NUMBERS)


def text(rng):
    return rng.choice(TEXTS) if rng.random() < 0.6 else "".join(rng.choice("abc01/._-") for _ in range(rng.randint(1, 12)))


def json_value(rng):
    return rng.choice(['{}', '{"status":"1"}', '{"to":"0"}', '{"coins":"20"}', '{"a":' + rng.choice(NUMBERS) + '}',
                       '[1]', '{"x":', '{"status":"' + rng.choice(NUMBERS) + '"}', 'null'])


class Generator:
    """Commands of every kind, with arguments that are sometimes right, often at an edge."""

    def __init__(self, rng):
        self.rng = rng
        self.buttons = []  # paths the screens showed (from `texts` answers), for presses that reach something

    def learn(self, line, answer):
        if line == "texts" and isinstance(answer, dict):
            self.buttons = [b.get("path") for b in answer.get("buttons", []) if isinstance(b, dict) and b.get("path")]

    def write_path(self):
        # Only ever inside the session's folder (the driver runs there).
        return self.rng.choice(["out.json", "exported.json", "shot.png", "sub/none/x.png", "dir", "dir/x"])

    def command(self):
        r = self.rng
        kinds = {
            "start": 4, "play": 8, "button": 12, "tap": 6, "touch": 5, "swipe": 3, "aim": 3, "shoot": 8, "key": 8,
            "frames": 6, "wait": 3, "settle": 4, "clock": 3, "background": 2, "foreground": 2, "state": 2,
            "board": 1, "texts": 4, "ui": 1, "analytics": 1, "sounds": 1, "log": 1, "store": 6, "progress": 4,
            "host": 8, "screenshot": 1, "unknown": 1, "quit": 0.2,
        }
        kind = r.choices(list(kinds), weights=list(kinds.values()))[0]
        if kind == "play":
            args = [number(r, 1, 12)] + ([number(r, 0, 1)] if r.random() < 0.3 else [])
        elif kind == "button":
            if self.buttons and r.random() < 0.6:
                args = [r.choice(self.buttons)]
            else:
                args = ["/".join(str(r.randint(0, 25)) for _ in range(r.choice([1, 1, 1, 2, 3])))]
                if r.random() < 0.1:
                    args = [text(r)]
        elif kind == "tap":
            args = [coordinate(r), coordinate(r)]
        elif kind == "touch":
            args = [r.choice(["down", "move", "up", "x"]), coordinate(r), coordinate(r)]
        elif kind == "swipe":
            args = [coordinate(r) for _ in range(4)] + ([number(r, 1, 60)] if r.random() < 0.5 else [])
        elif kind in ("aim", "shoot"):
            args = [number(r, 10, 170)]
        elif kind == "key":
            args = [r.choice(KEY_NAMES)] + (["fine"] if r.random() < 0.2 else [])
        elif kind == "frames":
            # Past a few seconds of frames a command only costs time (the driver takes up to 10^7 frames).
            args = [str(r.choice([1, 2, 10, 30, 60, 120, 300]))] if r.random() < 0.9 else [r.choice(REFUSED_COUNTS)]
        elif kind in ("wait", "settle"):
            args = [str(r.choice([0, 0.5, 1, 2, 5]))]
        elif kind == "clock":
            args = [number(r, 0, 100000)]
        elif kind == "store":
            what = r.choice(["get", "set", "set", "set", "dump"])
            args = {"get": ["get", r.choice(KEYS)], "dump": ["dump"],
                    "set": ["set", r.choice(KEYS), number(r, -10, 500)]}[what]
        elif kind == "progress":
            what = r.choice(["", "export", "import", "import"])
            args = [] if not what else [what, self.write_path() if what == "export" else r.choice(READ_PATHS)]
        elif kind == "host":
            what = r.choice(["calls", "reply", "video", "price", "coins", "award", "share", "top", "x"])
            args = {"calls": ["calls"],
                    "reply": ["reply", r.choice(["onVideo", "onPay", "onShare", "x", ""]), json_value(r)],
                    "video": ["video", r.choice(["0", "1", "2"]), number(r, -1, 3)],
                    "price": ["price", number(r, -1, 6), text(r)] if r.random() < 0.8 else ["price", "none"],
                    "coins": ["coins", number(r, -200, 200)],
                    "award": ["award", r.choice(KEYS + ["grant.a"]), number(r, -5, 5)],
                    "share": ["share", number(r, 0, 3), text(r)],
                    "top": ["top"] + ([text(r)] if r.random() < 0.5 else []),
                    "x": [text(r)]}[what]
            args = [a for a in args if a != ""] if r.random() < 0.9 else args
            return " ".join(["host"] + args)
        elif kind == "screenshot":
            args = [self.write_path()] + ([number(r, 1, 4)] if r.random() < 0.5 else [])
        elif kind == "unknown":
            return r.choice(["", " ", "x" * r.choice([10, 5000]), text(r), "frames", "play", "store", "host"])
        else:
            args = [] if r.random() < 0.9 else [text(r)]
        return " ".join([kind] + args)

    def session(self):
        lines = ["start"] if self.rng.random() < 0.6 else []
        return lines, self.rng.randint(*SESSION_COMMANDS)


# --- running ------------------------------------------------------------------------------------
class Outcome:
    def __init__(self, kind, detail, answered):
        self.kind = kind          # None when the session passed
        self.detail = detail      # what identifies the finding (the sanitizer's first line, ...)
        self.answered = answered  # how many lines were answered

    def signature(self):
        return (self.kind, self.detail)


def sanitizer_summary(stderr):
    """The kind of error and where (its first frame), without addresses and process ids."""
    lines = stderr.splitlines()
    for i, line in enumerate(lines):
        if SANITIZER.search(line):
            kind = re.sub(r"\s+", " ", re.sub(r"on address.*|0x[0-9a-f]+|==\d+==", "", line)).strip()
            frame = next((m.group(1) for l in lines[i:i + 8] if (m := re.search(r"#0 \S+ in (\S+)", l))), "")
            return f"{kind} in {frame}"[:200] if frame else kind[:200]
    return ""


def run_session(sim, options, lines, generator=None, scratch=None):
    """Runs `lines` (or, with a generator, as many generated lines as it asks for) on a fresh driver."""
    own = scratch is None
    scratch = scratch or tempfile.mkdtemp(prefix="fuzz-driver-")
    os.makedirs(os.path.join(scratch, "dir"), exist_ok=True)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    with tempfile.TemporaryFile() as stderr:
        process = subprocess.Popen([sim] + options + ["--data", os.path.join(scratch, "data")], cwd=scratch,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr, env=env)
        answered, kind, detail = 0, None, ""
        pending = b""
        script = list(lines)
        target = None
        if generator is not None:
            script, target = generator.session()
        sent = []
        try:
            while True:
                if generator is not None and len(script) < target and len(sent) == len(script):
                    script.append(generator.command())
                if len(sent) == len(script):
                    break
                line = script[len(sent)]
                sent.append(line)
                try:
                    process.stdin.write(line.encode() + b"\n")
                    process.stdin.flush()
                except BrokenPipeError:
                    kind = "no answer"
                    break
                deadline = time.monotonic() + COMMAND_SECONDS
                while b"\n" not in pending:
                    left = deadline - time.monotonic()
                    if left <= 0:
                        kind = "hang"
                        break
                    ready, _, _ = select.select([process.stdout], [], [], left)
                    if ready:
                        chunk = os.read(process.stdout.fileno(), 1 << 20)
                        if not chunk:
                            kind = "no answer"
                            break
                        pending += chunk
                if kind:
                    break
                answer_line, pending = pending.split(b"\n", 1)
                try:
                    answer = json.loads(answer_line)
                except ValueError:
                    answer = None
                if not isinstance(answer, dict):
                    kind, detail = "not JSON", answer_line[:120].decode(errors="replace")
                    break
                answered += 1
                if generator is not None:
                    generator.learn(line, answer)
                if line.split()[:1] == ["quit"] or answer.get("ended"):
                    break
            if kind == "hang":
                process.kill()
            else:
                process.stdin.close()
            try:
                status = process.wait(timeout=COMMAND_SECONDS)
            except subprocess.TimeoutExpired:
                process.kill()
                status = process.wait()
                kind = kind or "hang"
            if not kind and pending.strip():
                kind, detail = "not JSON", "more than one line for one command"
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        stderr.seek(0)
        report = stderr.read().decode(errors="replace")
    summary = sanitizer_summary(report)
    if summary:
        kind, detail = "sanitizer", summary
    elif kind != "hang" and status < 0:
        kind, detail = "signal", signal.Signals(-status).name
    elif kind is None and status != 0:
        kind, detail = "exit status", str(status)
    if own:
        shutil.rmtree(scratch, ignore_errors=True)
    outcome = Outcome(kind, detail, answered)
    outcome.lines = sent
    outcome.report = report
    return outcome


def minimise(sim, options, lines, signature):
    """Delta debugging over the lines: the shortest list found that fails with the same signature."""
    def fails(candidate):
        return candidate and run_session(sim, options, candidate).signature() == signature

    lines = list(lines)
    chunk = max(1, len(lines) // 2)
    while chunk >= 1:
        i, removed = 0, False
        while i < len(lines):
            candidate = lines[:i] + lines[i + chunk:]
            if fails(candidate):
                lines, removed = candidate, True
            else:
                i += chunk
        if not removed:
            chunk //= 2
    return lines


def session_options(rng):
    options = ["--seed", str(rng.randint(0, 9999)), "--now", str(NOW + rng.randint(0, 86400 * 400))]
    if rng.random() < 0.2:
        options += ["--lang", "zh"]
    return options


def worker(sim, seed, deadline, stop_file):
    """Sessions until the deadline, a finding, or the stop file: (sessions run, finding or None)."""
    rng = random.Random(seed)
    sessions = 0
    while time.time() < deadline and not os.path.exists(stop_file):
        options = session_options(rng)
        outcome = run_session(sim, options, [], generator=Generator(rng))
        sessions += 1
        if outcome.kind:
            return sessions, (options, outcome.lines, outcome.signature(), outcome.report)
    return sessions, None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sim", default=os.path.join(ROOT, "build-asan/bin/bubble-sim"))
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--out", default=os.path.join(ROOT, "build-asan/fuzz-driver"))
    parser.add_argument("--keep-going", action="store_true")
    a = parser.parse_args()
    if not os.access(a.sim, os.X_OK):
        sys.exit(f"fuzz-driver: {a.sim} is not built (make fuzz-driver builds it)")
    sim = os.path.abspath(a.sim)
    os.makedirs(a.out, exist_ok=True)
    base = a.seed if a.seed is not None else random.randrange(1 << 30)
    start = time.time()
    deadline = start + a.seconds
    print(f"fuzz-driver: {a.jobs} workers for {a.seconds:g} s on {sim} (seed {base})", flush=True)
    sessions, seen, next_seed = 0, set(), base
    found = 0
    stop_file = os.path.join(a.out, "stop")
    if os.path.exists(stop_file):
        os.remove(stop_file)
    with ProcessPoolExecutor(a.jobs) as pool:
        running = set()
        for _ in range(a.jobs):
            running.add(pool.submit(worker, sim, next_seed, deadline, stop_file))
            next_seed += 1
        while running:
            done, running = wait(running, return_when=FIRST_COMPLETED)
            for future in done:
                count, finding = future.result()
                sessions += count
                if not finding:
                    continue
                options, lines, signature, report = finding
                if signature not in seen:
                    seen.add(signature)
                    found += 1
                    if not a.keep_going:
                        open(stop_file, "w").close()  # the other workers stop after their session
                    report_finding(sim, options, lines, signature, report, a.out, found, time.time() - start)
                if (a.keep_going or not found) and time.time() < deadline:
                    running.add(pool.submit(worker, sim, next_seed, deadline, stop_file))
                    next_seed += 1
    elapsed = time.time() - start
    print(f"fuzz-driver: {sessions} sessions in {elapsed:.0f} s, {found} finding{'s' if found != 1 else ''}")
    sys.exit(1 if found else 0)


def report_finding(sim, options, lines, signature, report, out, number, elapsed):
    kind, detail = signature
    print(f"fuzz-driver: finding {number} after {elapsed:.0f} s: {kind}: {detail}", flush=True)
    small = minimise(sim, options, lines, signature)
    path = os.path.join(out, f"reproducer-{number}.txt")
    with open(path, "w") as f:
        f.write("\n".join(small) + "\n")
    with open(os.path.join(out, f"report-{number}.txt"), "w") as f:
        f.write(report)
    quoted = " ".join(shlex.quote(line) for line in small)
    print(f"  {len(lines)} lines cut down to {len(small)}:")
    for line in small:
        print(f"    {line[:200]}")
    print(f"  to run it: printf '%s\\n' {quoted} | {sim} {' '.join(options)}")
    print(f"  (lines in {path}, the sanitizer's report beside it)", flush=True)


if __name__ == "__main__":
    main()
