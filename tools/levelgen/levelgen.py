#!/usr/bin/env python3
"""Generates levels 21-440: Tiled maps (assets/maps/m<N>.tmx, CSV layers), their rows of
assets/stage.xml and the level plan (tools/levelgen/plan.csv) that bubble-levels tunes and
checks them against. Seeded: the same seed writes the same files.

The difficulty curve
  Levels come in blocks of ten. Within a block the difficulty rises; from level 40 on the last
  level of each block (40, 50, ...) is a planned hard level and the one after it a breather.
  Along the curve boards grow taller (8 rows at level 21 towards 24 at 440), use more colours
  (3, then 4 from about level 60, 5 from about 150, 6 from about 270), hold more stars placed
  deeper, smaller groups of one colour, and more special bubbles at once (1 kind, later up to 3).

The plan of special kinds (KINDS below)
  Each kind is introduced on its own level (the "intro" band: easy, the kind featured and no
  other special), appears alone again on the next two levels, and then joins the pool from which
  the later levels mix one to three kinds, recent ones more often.

Rules the maps keep (see assets/maps/README.md): 11 columns, column 10 of odd rows empty, every
bubble hangs from the top row (or an anchor), the last row holds a bubble, at least one star.
Mystery, changing and spawner bubbles draw their colours from the ready list as written, so no
stage uses the random entry 9.

Win-rate targets (the plan's last three columns, judged by `make check-levels`, which plays
every level over 100 seeds at 1.5 degrees of aim noise with the bot's default and weak policies)
  floor    the least win rate of the default policy: 90 % on levels 1-30, 60 % after them
  ceiling  the most win rate of the default policy: 70 % on a planned hard level, else 100 %
  weak     the least win rate of the weak policy (no look-ahead, no swap): 40 % on every level
  The `target` column is what calibration aims the default policy at, above the floor.

The stage rows get a first guess at `move` and the stars; `bubble-levels calibrate` then sets
them from the bot's games. Usage:
  tools/levelgen/levelgen.py [--seed N] [--first 21] [--last 440] [--assets DIR] [--plan FILE]
"""
import argparse
import os
import random
import re
import sys

# (kind, level it is introduced on)
KINDS = [
    ("pierce", 24), ("rowbomb", 28), ("bomb", 33), ("absorb", 37), ("shield", 44), ("box", 48),
    ("energy", 53), ("poison", 57), ("color7", 63), ("anchor", 67), ("colorbomb", 74),
    ("fragile", 78), ("paint", 84), ("mystery", 88), ("swallow", 94), ("changing", 98),
    ("countdown", 104), ("converter", 108), ("spawner", 114), ("die", 118), ("infect", 124),
]
SHAPES = ["full", "pyramid", "columns", "diamond", "wave", "holes", "vee", "curtain"]


def columns_in_row(r):
    return 11 if r % 2 == 0 else 10


def neighbours(r, c):
    d = c - 1 if r % 2 == 0 else c + 1
    for (nr, nc) in ((r, c - 1), (r, c + 1), (r - 1, c), (r + 1, c), (r - 1, d), (r + 1, d)):
        if nr >= 0 and 0 <= nc < columns_in_row(nr):
            yield nr, nc


def mirror(r, c):
    return (10 - c) if r % 2 == 0 else (9 - c)


def band_of(level):
    if level <= 20:
        return "shipped"
    if any(level == first for _, first in KINDS):
        return "intro"
    if level >= 40 and level % 10 == 0:
        return "hard"
    if level >= 41 and level % 10 == 1:
        return "breather"
    return "normal"


def difficulty(level):
    base = (level - 21) / 419.0
    pos = (level - 21) % 10
    d = base * 0.85 + 0.06 * pos / 9.0
    band = band_of(level)
    if band == "hard":
        d += 0.15
    elif band == "breather":
        d -= 0.12
    elif band == "intro":
        d -= 0.15
    return max(0.0, min(1.0, d))


def target_win(level):
    band = band_of(level)
    if level <= 30:
        return 0.96
    return {"intro": 0.92, "breather": 0.92, "hard": 0.70}.get(band, 0.86 - 0.08 * (level - 21) / 419.0)


def win_limits(level):
    """(floor, ceiling, weak floor) of the win rates at 1.5 degrees of aim noise."""
    return (0.90 if level <= 30 else 0.60, 0.70 if band_of(level) == "hard" else 1.00, 0.40)


def shape_mask(shape, rows, rng):
    mask = [[False] * 11 for _ in range(rows)]
    half = {}
    for r in range(rows):
        for c in range(columns_in_row(r)):
            x = (c + (0.5 if r % 2 else 0)) / 10.0  # 0..1 across
            t = r / max(1, rows - 1)                 # 0 top .. 1 bottom
            m = abs(x - 0.5) * 2                      # 0 centre .. 1 edge
            if shape == "full":
                on = True
            elif shape == "pyramid":
                on = m <= 1.05 - 0.75 * t
            elif shape == "columns":
                on = r < 2 or (int(x * 5.5) % 2 == 0)
            elif shape == "diamond":
                on = r < 2 or m <= 1.0 - abs(t - 0.45) * 1.4
            elif shape == "wave":
                on = t <= 0.55 + 0.45 * abs(((x * 3) % 1.0) - 0.5) * 2
            elif shape == "holes":
                on = not (r >= 2 and (r % 4 == 2) and (c % 3 == 1))
            elif shape == "vee":
                on = r < 2 or m >= 0.15 + 0.5 * t - 0.3
            else:  # curtain: a full top and strands below
                on = t < 0.5 or c % 3 != 2
            mask[r][c] = on
    # Left-right symmetry: the pattern reads as designed.
    for r in range(rows):
        for c in range(columns_in_row(r)):
            if mask[r][c] != mask[r][mirror(r, c)]:
                mask[r][c] = mask[r][mirror(r, c)] = True
    for c in range(11):
        mask[0][c] = True
    return mask


def hanging(grid, rows):
    """The occupied cells linked to row 0 or an anchor through occupied neighbours."""
    seen = set()
    todo = [(0, c) for c in range(11) if grid[0][c]] + \
           [(r, c) for r in range(rows) for c in range(columns_in_row(r)) if grid[r][c] == 36]
    seen.update(todo)
    while todo:
        r, c = todo.pop()
        for n in neighbours(r, c):
            if n[0] < rows and grid[n[0]][n[1]] and n not in seen:
                seen.add(n)
                todo.append(n)
    return seen


def make_level(level, rng):
    band = band_of(level)
    d = difficulty(level)
    colours = 3 if d < 0.09 else 4 if d < 0.3 else 5 if d < 0.6 else 6
    if band == "hard":
        colours = min(6, colours + 1)
    if band in ("breather", "intro"):
        colours = max(3, colours - 1)
    palette = rng.sample(range(7), colours)
    rows = 8 + round(d * 14) + (2 if band == "hard" else 0) - (2 if band == "breather" else 0)
    rows = max(7, min(24, rows + rng.choice((-1, 0, 0, 1))))
    shape = rng.choice(SHAPES)
    mask = shape_mask(shape, rows, rng)

    # Colours in blobs: big ones early, smaller ones later.
    colour = [[-1] * 11 for _ in range(rows)]
    cells = [(r, c) for r in range(rows) for c in range(columns_in_row(r)) if mask[r][c]]
    rng.shuffle(cells)
    mean_blob = 5.5 - 3.0 * d
    for (r, c) in cells:
        if colour[r][c] >= 0:
            continue
        # A colour no coloured neighbour has, so that groups stay the size of their blob: random
        # colours would join into a few huge groups, and one shot would clear half the board.
        near = {colour[n[0]][n[1]] for n in neighbours(r, c) if n[0] < rows}
        free = [k for k in palette if k not in near]
        k = rng.choice(free or palette)
        size = max(1, int(rng.gauss(mean_blob, 1.2)))
        blob = [(r, c)]
        colour[r][c] = k
        i = 0
        while i < len(blob) and len(blob) < size:
            options = [n for n in neighbours(*blob[i]) if n[0] < rows and mask[n[0]][n[1]] and colour[n[0]][n[1]] < 0
                       and not any(colour[m[0]][m[1]] == k and m not in blob for m in neighbours(*n) if m[0] < rows)]
            rng.shuffle(options)
            for n in options[:2]:
                if len(blob) < size:
                    colour[n[0]][n[1]] = k
                    blob.append(n)
            i += 1
    grid = [[(colour[r][c] + 1 if colour[r][c] >= 0 else 0) for c in range(11)] for r in range(rows)]

    # Special kinds: the intro kind alone, its two follow-ups alone, else a mix from the pool.
    kinds = []
    for kind, first in KINDS:
        if level == first or level in (first + 1, first + 2):
            kinds = [kind]
    if not kinds:
        pool = [(kind, first) for kind, first in KINDS if first + 2 < level]
        if pool:
            count = min(len(pool), 1 + int(d * 2.6 + rng.random() * 0.6))
            weights = [1.0 + 2.0 * (first / level) ** 4 for _, first in pool]
            while len(kinds) < count:
                kind = rng.choices([k for k, _ in pool], weights)[0]
                if kind not in kinds:
                    kinds.append(kind)
    featured = band == "intro"
    ready_extra = []
    for kind in kinds:
        place_kind(kind, grid, rows, rng, featured, d, ready_extra)

    # Keep only what hangs; the map ends at its last used row.
    keep = hanging(grid, rows)
    for r in range(rows):
        for c in range(11):
            if (r, c) not in keep:
                grid[r][c] = 0
    while rows > 1 and not any(grid[rows - 1]):
        rows -= 1
        grid.pop()

    # Stars: deeper and more of them along the curve, on plain bubbles of the lower part.
    stars = 2 + round(d * 4) + (1 if band == "hard" else 0) - (1 if band in ("breather", "intro") else 0)
    plain = [(r, c) for r in range(rows) for c in range(columns_in_row(r)) if 1 <= grid[r][c] <= 7]
    low = max(1, int(rows * (0.35 + 0.3 * d)))
    spots = [p for p in plain if p[0] >= low] or plain
    rng.shuffle(spots)
    chosen = []
    for (r, c) in spots:
        if len(chosen) >= stars:
            break
        if all(abs(r - r2) + abs(c - c2) > 2 for r2, c2 in chosen):
            chosen.append((r, c))
    if not chosen:
        chosen = spots[:1]
    for (r, c) in chosen:
        grid[r][c] = 8 + (grid[r][c] - 1)

    ready = make_ready(grid, rows, palette, ready_extra, rng)
    bubbles = sum(1 for row in grid for g in row if g)
    return grid, rows, ready, bubbles, kinds, shape


def place_kind(kind, grid, rows, rng, featured, d, ready_extra):
    plain = [(r, c) for r in range(rows) for c in range(columns_in_row(r)) if 1 <= grid[r][c] <= 7]
    rng.shuffle(plain)

    def take(n, lo=0.0, hi=1.0):
        spots = [p for p in plain if lo * rows <= p[0] <= hi * rows and grid[p[0]][p[1]] <= 7 and grid[p[0]][p[1]] >= 1]
        return spots[:max(0, n)]

    many = 6 if featured else 2 + int(d * 4)
    few = 3 if featured else 1 + int(d * 2)
    if kind == "pierce":
        for r, c in take(many):
            grid[r][c] = 16
    elif kind == "absorb":
        for r, c in take(many):
            grid[r][c] = 17
    elif kind == "rowbomb":
        for r, c in take(few, 0.2, 0.8):
            grid[r][c] = 18
    elif kind == "bomb":
        for r, c in take(few, 0.2, 0.9):
            grid[r][c] = 44
    elif kind == "colorbomb":
        for r, c in take(max(1, few - 1), 0.2, 0.9):
            grid[r][c] = 37
    elif kind == "shield":
        for r, c in take(many + 2):
            grid[r][c] = 57 + grid[r][c] - 1
    elif kind == "box":
        for r, c in take(many):
            grid[r][c] = 50 + grid[r][c] - 1
    elif kind == "energy":
        for r, c in take(few + 1):
            grid[r][c] = 29 + grid[r][c] - 1
    elif kind == "poison":
        for r, c in take(few):
            grid[r][c] = 22 + grid[r][c] - 1
    elif kind == "color7":
        spots = take(1, 0.0, 0.5)
        for r, c in spots:
            grid[r][c] = 15
            for n in list(neighbours(r, c))[:3]:
                if n[0] < rows and 1 <= grid[n[0]][n[1]] <= 7:
                    grid[n[0]][n[1]] = 15
        if spots:
            ready_extra.append(7)
    elif kind == "anchor":
        for r, c in take(max(1, few - 1), 0.4, 1.0):
            grid[r][c] = 36
    elif kind == "fragile":
        for r, c in take(many):
            grid[r][c] = 47
    elif kind == "paint":
        for r, c in take(few, 0.2, 0.9):
            grid[r][c] = 45
    elif kind == "mystery":
        for r, c in take(many):
            grid[r][c] = 43
    elif kind == "swallow":
        for r, c in take(few, 0.3, 1.0):
            grid[r][c] = 42
    elif kind == "changing":
        for r, c in take(few + 1):
            grid[r][c] = 48
    elif kind == "countdown":
        # 15 shots are enough to reach the bottom of a short board only.
        gid = 40 if d >= 0.6 and rows <= 12 else 41
        for r, c in take(max(1, few - 1), 0.85, 1.0):
            grid[r][c] = gid
    elif kind == "converter":
        for r, c in take(max(1, few - 1), 0.0, 0.6):
            grid[r][c] = 49
    elif kind == "spawner":
        for r, c in take(1, 0.1, 0.5):
            grid[r][c] = 46
    elif kind == "die":
        for r, c in take(1 if not featured else 2, 0.1, 0.6):
            grid[r][c] = 38
    elif kind == "infect":
        for r, c in take(1 if not featured else 2, 0.1, 0.7):
            grid[r][c] = 64


def base_colour(gid):
    if 1 <= gid <= 7:
        return gid - 1
    if 8 <= gid <= 14:
        return gid - 8
    for first in (22, 29, 50, 57):
        if first <= gid <= first + 6:
            return gid - first
    return None


def make_ready(grid, rows, palette, extra, rng):
    counts = {k: 1 for k in palette}
    for row in grid:
        for g in row:
            k = base_colour(g)
            if k is not None and k in counts:
                counts[k] += 1
    length = rng.choice((8, 9, 10, 12))
    ready = list(palette) + list(extra)
    weights = [counts[k] for k in palette]
    while len(ready) < length:
        ready.append(rng.choices(palette, weights)[0])
    rng.shuffle(ready)
    return ready


TMX_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
            'width="11" height="{rows}" tilewidth="32" tileheight="32" infinite="0" nextlayerid="2" nextobjectid="1">\n'
            ' <tileset firstgid="1" name="bubbles" tilewidth="32" tileheight="32" tilecount="64" columns="8">\n'
            '  <image source="bubble_tiles.png" width="256" height="256"/>\n'
            ' </tileset>\n'
            ' <layer id="1" name="bubble" width="11" height="{rows}">\n'
            '  <data encoding="csv">\n')
TMX_TAIL = '</data>\n </layer>\n</map>\n'


def write_tmx(path, grid, rows):
    lines = [",".join(str(g) for g in grid[r]) for r in range(rows)]
    with open(path, "w") as f:
        f.write(TMX_HEAD.format(rows=rows) + ",\n".join(lines) + "\n" + TMX_TAIL)


def stage_row(level, move, bubbles, ready):
    one = 10 * bubbles
    return ("  <stage><stageid>%d</stageid><move>%d</move><onestar>%d</onestar><twostar>%d</twostar>"
            "<threestar>%d</threestar><ready>%s</ready></stage>" % (level, move, one, one * 2, one * 3,
                                                                   ",".join(map(str, ready))))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--seed", type=int, default=2026)
    parser.add_argument("--first", type=int, default=21)
    parser.add_argument("--last", type=int, default=440)
    parser.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    parser.add_argument("--plan", default=os.path.join(here, "plan.csv"))
    args = parser.parse_args()
    if not 21 <= args.first <= args.last:
        sys.exit("levelgen: levels 1-20 are hand-made; --first must be 21 or more")

    stage_file = os.path.join(args.assets, "stage.xml")
    text = open(stage_file).read()
    rows_by_level = {}
    for line in text.splitlines():
        m = re.search(r"<stageid>\s*(\d+)\s*</stageid>", line)
        if m:
            rows_by_level[int(m.group(1))] = line
    for level in range(args.first, args.last + 1):
        rng = random.Random(args.seed * 100003 + level)
        grid, rows, ready, bubbles, kinds, shape = make_level(level, rng)
        write_tmx(os.path.join(args.assets, "maps", "m%d.tmx" % level), grid, rows)
        rows_by_level[level] = stage_row(level, 12 + bubbles // 3, bubbles, ready)
    root = re.search(r"^<stages>", text, re.M)
    head = text[:root.end()]
    body = "\n".join(rows_by_level[k] for k in sorted(rows_by_level))
    with open(stage_file, "w") as f:
        f.write(head + "\n" + body + "\n</stages>\n")

    with open(args.plan, "w") as f:
        f.write("# level,band,target win rate,kind introduced,least and most win rate of the default policy,"
                "least win rate of the weak policy (written by levelgen.py)\n")
        f.write("level,band,target,intro,floor,ceiling,weak\n")
        intro = {first: kind for kind, first in KINDS}
        for level in range(1, 441):
            f.write("%d,%s,%.2f,%s,%.2f,%.2f,%.2f\n" % ((level, band_of(level), 0.96 if level <= 30 else target_win(level),
                                                       intro.get(level, "")) + win_limits(level)))


if __name__ == "__main__":
    main()
