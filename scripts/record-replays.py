#!/usr/bin/env python3
"""Records the golden replays of tests/replays/: one winning game of every shipped level, and of a
few rungs of the Up mode.

    scripts/record-replays.py [--build DIR] [--jobs N] [--fresh] [--rungs] [LEVEL...]

Run it (`make replays`) after a change that is meant to alter what shots do. For each level:
  1. the existing replay still plays back shot for shot: the file is left as it is, byte for byte;
  2. else its inputs are typed again at the same frames (`bubble-sim replay FILE --record NEW`);
     when they still win, the file takes the new checks;
  3. else the level bot plays the level anew (`bubble-levels play --inputs`, seeds 1 to 8), its
     shots are typed into a recording driver, and the recording must play back and win.
So the git diff afterwards shows exactly the levels whose outcome the change moved. --fresh skips
steps 1 and 2 for the levels given (or every level). A level that cannot be recorded keeps its old
file and makes the script fail, naming it.

An Up rung (tests/replays/up-rung-NNN.replay, the rungs of UP_RUNGS) is played as a player reaches
it: the store holds the rung and a frontier, and the driver goes from the level map through the Up
button and the rung's start button, where the game draws the rung's stage by its own rule, to the
start dialog's play button. Step 3 first asks a driver which stage that draw gives for the seed, lets
the bot play that stage as an Up rung (`bubble-levels play --mode 1`) and types its shots after the
same path. The recording's store and inputs then pin the draw as well as the shots. With level
--rungs records the rungs (beside the levels named, if any); with neither, everything is recorded.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

NOW = 1767225600  # the wall clock of every recording: lives and seeds do not depend on the day
SEEDS = range(1, 9)
# Up rungs recorded, each with the frontier (the highest open level) it is played at: 51, the
# least that opens the mode, for the first rungs (stages 11 to 61), then further up the ladder.
UP_RUNGS = {**{rung: 51 for rung in range(1, 11)}, 40: 120, 120: 300, 300: 440}
# From the level map to an Up rung's game: the Up button, the rung's start (the stage is drawn), the
# start dialog's play; past the double-tap interval before the first shot.
UP_PATH = ["start", "button 21", "frames 25", "button 21", "button 1", "frames 30"]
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


def rung_store(rung):
    """The store an Up rung's recording starts from: the rung, its frontier, the day checked in."""
    return ["store set ml %d" % UP_RUNGS[rung], "store set upl %d" % rung, "store set ckn %d" % NOW]


class Recorder:
    def __init__(self, build, fresh):
        self.sim = os.path.join(build, "bin", "bubble-sim")
        self.bot = os.path.join(build, "bin", "bubble-levels")
        self.fresh = fresh

    def confirmed(self, path):
        return run([self.sim, "replay", path]).returncode == 0 and wins(path)

    def drawn_stage(self, rung, seed):
        """The stage the rung's start button draws with this seed, or None."""
        lines = rung_store(rung) + UP_PATH[:4] + ["progress", "quit"]
        answer = run([self.sim, "--seed", str(seed), "--now", str(NOW)], input="\n".join(lines) + "\n")
        try:
            return int(json.loads(answer.stdout.splitlines()[len(lines) - 2])["utl"])
        except (IndexError, KeyError, ValueError):
            return None

    def bot_game(self, level, mode, seed, inputs):
        """The bot's winning game as driver lines after its `play` line, or None."""
        played = run([self.bot, "play", "--level", str(level), "--mode", str(mode), "--seed", str(seed),
                      "--inputs", inputs])
        if played.returncode != 0 or '"won":true' not in (played.stdout.splitlines() or [""])[-1]:
            return None
        with open(inputs) as f:
            return f.read().splitlines()[1:]

    def record(self, kind, number, work):
        """What happened to the file of a level or an Up rung, or None when no win was found."""
        golden = os.path.join(OUT, ("level-%03d.replay" if kind == "level" else "up-rung-%03d.replay") % number)
        new = os.path.join(work, "new.replay")
        if os.path.exists(golden) and not self.fresh:
            if run([self.sim, "replay", golden]).returncode == 0:
                return "unchanged"
            again = run([self.sim, "replay", golden, "--record", new])
            if again.returncode in (0, 1) and self.confirmed(new):
                os.replace(new, golden)
                return "checks recorded again from the same inputs"
        inputs = os.path.join(work, "inputs.txt")
        data = os.path.join(work, "data")
        # Each rung has seeds of its own, or every rung at one frontier would draw the same stage.
        for seed in SEEDS if kind == "level" else [number * 100 + s for s in SEEDS]:
            options = ["--seed", str(seed), "--now", str(NOW)]
            if kind == "level":
                game = self.bot_game(number, 0, seed, inputs)
                lines = ["play %d" % number] + (game or [])
            else:
                stage = self.drawn_stage(number, seed)
                game = self.bot_game(stage, 1, seed, inputs) if stage else None
                lines = UP_PATH + (game or [])
                # A recording refuses to change the store: the rung's store is laid down before it.
                shutil.rmtree(data, ignore_errors=True)
                os.makedirs(data)
                run([self.sim, "--data", data] + options, input="\n".join(rung_store(number) + ["quit"]) + "\n")
                options += ["--data", data]
            if game is None:
                continue
            typed = run([self.sim] + options + ["--record", new], input="\n".join(lines + ["quit"]) + "\n")
            if typed.returncode == 0 and self.confirmed(new):
                os.replace(new, golden)
                return "played by the bot (seed %d)" % seed
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--fresh", action="store_true", help="let the bot play every level given anew")
    parser.add_argument("--rungs", action="store_true", help="the Up rungs (beside the levels named, if any)")
    parser.add_argument("levels", nargs="*", type=int)
    args = parser.parse_args()
    recorder = Recorder(os.path.abspath(args.build), args.fresh)
    for tool in (recorder.sim, recorder.bot):
        if not os.access(tool, os.X_OK):
            sys.exit("record-replays: %s missing (make build first)" % tool)
    everything = not args.levels and not args.rungs
    targets = [("level", n) for n in (shipped_levels() if everything else args.levels)]
    if everything or args.rungs:
        targets += [("rung", n) for n in sorted(UP_RUNGS)]
    os.makedirs(OUT, exist_ok=True)

    lock = threading.Lock()
    done, counts, failed = [0], {}, []

    def one(target):
        kind, number = target
        with tempfile.TemporaryDirectory(prefix="bubble-replay-") as work:
            outcome = recorder.record(kind, number, work)
        with lock:
            done[0] += 1
            key = outcome or "no win found"
            counts[key.split(" (")[0]] = counts.get(key.split(" (")[0], 0) + 1
            if outcome is None:
                failed.append("%s %d" % target)
            if outcome != "unchanged" or done[0] % 20 == 0 or done[0] == len(targets):
                print("[%d/%d] %s %d: %s" % (done[0], len(targets), kind, number, key), flush=True)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        list(pool.map(one, targets))
    print(", ".join("%d %s" % (n, what) for what, n in sorted(counts.items())))
    if failed:
        print("record-replays: no winning replay for %s; their old files are kept" % ", ".join(sorted(failed)),
              file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
