#!/usr/bin/env python3
"""Records the golden replays of tests/replays/: one winning game of every shipped level.

    scripts/record-replays.py [--build DIR] [--jobs N] [--fresh] [LEVEL...]

Run it (`make replays`) after a change that is meant to alter what shots do. For each level:
  1. the existing replay still plays back shot for shot: the file is left as it is, byte for byte;
  2. else its inputs are typed again at the same frames (`bubble-sim replay FILE --record NEW`);
     when they still win, the file takes the new checks;
  3. else the level bot plays the level anew (`bubble-levels play --inputs`, seeds 1 to 8), its
     shots are typed into a recording driver, and the recording must play back and win.
So the git diff afterwards shows exactly the levels whose outcome the change moved. --fresh skips
steps 1 and 2 for the levels given (or every level). A level that cannot be recorded keeps its old
file and makes the script fail, naming it.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile
import threading

NOW = 1767225600  # the wall clock of every recording: lives and seeds do not depend on the day
SEEDS = range(1, 9)
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "replays")


def shipped_levels():
    maps = os.listdir(os.path.join(ROOT, "assets", "maps"))
    return sorted(int(m.group(1)) for m in (re.fullmatch(r"m(\d+)\.tmx", name) for name in maps) if m)


def run(args, **kwargs):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)


def wins(path):
    """The recording ends with the level won and no input refused."""
    last = None
    with open(path) as f:
        for line in f:
            entry = json.loads(line)
            if "refused" in entry:
                return False
            if "shot" in entry:
                last = entry
    return last is not None and last["starsLeft"] == 0


class Recorder:
    def __init__(self, build, fresh):
        self.sim = os.path.join(build, "bin", "bubble-sim")
        self.bot = os.path.join(build, "bin", "bubble-levels")
        self.fresh = fresh

    def confirmed(self, path):
        return run([self.sim, "replay", path]).returncode == 0 and wins(path)

    def record(self, level, work):
        """What happened to the level's file, or None when no win was found."""
        golden = os.path.join(OUT, "level-%03d.replay" % level)
        new = os.path.join(work, "new.replay")
        if os.path.exists(golden) and not self.fresh:
            if run([self.sim, "replay", golden]).returncode == 0:
                return "unchanged"
            again = run([self.sim, "replay", golden, "--record", new])
            if again.returncode in (0, 1) and self.confirmed(new):
                os.replace(new, golden)
                return "checks recorded again from the same inputs"
        inputs = os.path.join(work, "inputs.txt")
        for seed in SEEDS:
            played = run([self.bot, "play", "--level", str(level), "--seed", str(seed), "--inputs", inputs])
            if played.returncode != 0 or '"won":true' not in (played.stdout.splitlines() or [""])[-1]:
                continue
            with open(inputs) as f:
                lines = f.read() + "quit\n"
            typed = run([self.sim, "--seed", str(seed), "--now", str(NOW), "--record", new], input=lines)
            if typed.returncode == 0 and self.confirmed(new):
                os.replace(new, golden)
                return "played by the bot (seed %d)" % seed
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--fresh", action="store_true", help="let the bot play every level given anew")
    parser.add_argument("levels", nargs="*", type=int)
    args = parser.parse_args()
    recorder = Recorder(os.path.abspath(args.build), args.fresh)
    for tool in (recorder.sim, recorder.bot):
        if not os.access(tool, os.X_OK):
            sys.exit("record-replays: %s missing (make build first)" % tool)
    levels = args.levels or shipped_levels()
    os.makedirs(OUT, exist_ok=True)

    lock = threading.Lock()
    done, counts, failed = [0], {}, []

    def one(level):
        with tempfile.TemporaryDirectory(prefix="bubble-replay-") as work:
            outcome = recorder.record(level, work)
        with lock:
            done[0] += 1
            key = outcome or "no win found"
            counts[key.split(" (")[0]] = counts.get(key.split(" (")[0], 0) + 1
            if outcome is None:
                failed.append(level)
            if outcome != "unchanged" or done[0] % 20 == 0 or done[0] == len(levels):
                print("[%d/%d] level %d: %s" % (done[0], len(levels), level, key), flush=True)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        list(pool.map(one, levels))
    print(", ".join("%d %s" % (n, what) for what, n in sorted(counts.items())))
    if failed:
        print("record-replays: no winning replay for levels %s; their old files are kept" %
              " ".join(map(str, sorted(failed))), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
