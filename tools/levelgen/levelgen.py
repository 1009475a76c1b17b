#!/usr/bin/env python3
"""Generates every level, 1-440: Tiled maps (assets/maps/m<N>.tmx, CSV layers), their rows of
assets/stage.xml and the level plan (tools/levelgen/plan.csv) that bubble-levels tunes and
checks them against. Seeded: the same seed writes the same files.

The plan of special kinds (KINDS below)
  Every kind is introduced once, on its own level (band "intro"), about every five levels from
  level 3 to level 103, the helpers first (they do something for the player), then the obstacles,
  then the bubbles that act by themselves. On its introduction level the kind is the point: it
  comes in numbers, no other special is on the board, and the stars sit beside it (not beside
  row bombs, which would clear them at one shot); the board is still a few rows deep, so it
  takes several shots. The kind then appears alone on the next two
  levels that are neither an introduction nor a tutorial (the newer kind's, where two kinds'
  follow-ups meet), and from then on joins the pool that later levels mix one to three kinds
  from (recent ones more often; die and countdown bubbles, which end a level at one stray shot,
  less often). Level 91, a breather, is the one level with a countdown from 4, in its last row.

    level  kind         level  kind         level  kind
        3  pierce          33  fragile         73  swallow
        6  box             37  absorb          77  changing
       12  bomb            43  anchor          83  countdown
       17  rowbomb         47  poison          87  converter
       23  shield          53  colorbomb       93  spawner
       27  energy          58  paint           97  die
                           63  color7         103  infect
                           67  mystery

  The prop tutorials keep their levels and cards: 4 (the guide line is free; a board of bank
  shots), 6 (the bomb is free; the boxes of the box introduction are what it blasts open) and 8
  (the colour bubble is free; a board of four colours). Their band is "tutorial" (6 is
  "intro"). Level 1 is the first board: three colours, a star pair low and one high. The
  game's general hint card (the props can help) shows on its own list of levels; those are
  normal levels here.

The difficulty curve
  A difficulty d runs from 0 at level 1 to 1 at level 440 and rises inside every block of ten.
  From level 40 on the last level of each block (40, 50, ...) is a planned hard level (band
  "hard": two more rows, one more colour, stars higher up, one more special kind) and the one
  after it a breather (band "breather": fewer rows and colours, stars lower). Along d the boards
  grow from 6 to 21 rows, use 3 colours (to level 12), 4 (to 90), 5 (to 230), then 6, hold more
  stars placed higher up (further from the shooter), and mix more special kinds.

Win-rate targets (plan.csv, judged by `make check-levels`: 100 seeds at 1.5 degrees of aim noise)
  target   what calibration aims the default policy at: 0.97 at level 1 falling evenly to 0.76 at
           440 on normal levels; introductions and tutorials 3 points above, breathers 6 above;
           hard levels from 0.64 falling evenly to 0.54. Never below 0.92 on levels 1-30. The
           mean target of every band of 50 levels (1-50, 51-100, ..., 401-440) is at least 2
           points below the band before (levelgen refuses to write a plan that breaks this).
  floor    the least win rate of the default policy: the target less 12 points (0.90 on 1-30)
  ceiling  the most: 0.70 on a hard level, else 1.00 (the weak policy's floor may call for more
           shots than the default policy's target; the bands' means show the curve)
  weak     the least win rate of the weak policy (no look-ahead, no swap): 0.40 everywhere

The boards
  Every outline is left-right symmetric (rectangles, funnels, bells, diamonds, hourglasses,
  pillars, arches, hearts, castles, waves, crosses and letters), picked so that a run of levels
  never repeats one before all have come. The colour fill mirrors the outline: bricks, chevrons,
  arcs, blocks, zigzags, or a picture (a heart, a diamond, a ring, a letter) on chevrons; each
  shows several colours along a row, so the shooter's colour mostly has a place to go. Special
  bubbles and stars come in mirrored pairs or on the middle line. No plain colour is left in a
  patch of one or two bubbles: such patches take the colour around them. Hard levels take a
  solid outline (no letters, pillars or strands).
  Each board is played through once here, greedily and with the whole board in view (pop the
  group, or set off the bomb, that leaves the fewest stars): a board that frees its stars in
  fewer shots than the curve wants (3 at the start, 7 at the end, one more on an introduction,
  two more on a hard level, one fewer on a breather) is drawn again with its stars higher up,
  then with the next fill; the one that needs the most shots is kept.

Rules the maps keep (see assets/maps/README.md): 11 columns, column 10 of odd rows empty, every
bubble hangs from the top row (or an anchor), the last row holds a bubble, at least one star,
and all the tiles appear somewhere. No stage uses the random entry 9 in its ready list.

The stage rows get a generous first guess at `move` from the board and the curve (a shot for
about every third bubble, fewer spare as d rises) and stars at 10, 20 and 30 points a bubble;
`bubble-levels calibrate` then sets them from the bot's games. Usage:
  tools/levelgen/levelgen.py [--seed N] [--first 1] [--last 440] [--assets DIR] [--plan FILE]
"""
import argparse
import functools
import math
import os
import random
import re
import sys

LEVELS = 440

# (kind, level it is introduced on)
KINDS = [
    ("pierce", 3), ("box", 6), ("bomb", 12), ("rowbomb", 17), ("shield", 23), ("energy", 27),
    ("fragile", 33), ("absorb", 37), ("anchor", 43), ("poison", 47), ("colorbomb", 53),
    ("paint", 58), ("color7", 63), ("mystery", 67), ("swallow", 73), ("changing", 77),
    ("countdown", 83), ("converter", 87), ("spawner", 93), ("die", 97), ("infect", 103),
]
INTRO = {first: kind for kind, first in KINDS}
QUICK_COUNTDOWN = 91  # the one breather with a countdown from 4, in its last row
TUTORIALS = {4: "guide line", 8: "colour bubble"}  # 6, the bomb's, is the box introduction

OUTLINES = ["rect", "funnel", "bell", "diamond", "hourglass", "pillars", "arch", "heart", "castle",
            "wave", "cross", "letter"]
THIN = ("letter", "pillars", "cross", "hourglass", "castle")
SOLID = ("rect", "wave", "arch", "heart", "diamond", "bell", "funnel")
FILLS = ["bricks", "chevron", "vee", "smile", "rainbow", "blocks", "zigzag", "picture"]

# Symmetric letters, 5 wide and 7 tall.
GLYPHS = {
    "A": ["..#..", ".#.#.", "#...#", "#####", "#...#", "#...#", "#...#"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", ".#.#.", "..#..", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", ".#.#.", "..#..", "..#..", "..#..", "..#..", "..#.."],
}
PICTURES = ["heart", "diamond", "letter", "ring"]


def columns_in_row(r):
    return 11 if r % 2 == 0 else 10


def cells(rows):
    return [(r, c) for r in range(rows) for c in range(columns_in_row(r))]


@functools.lru_cache(maxsize=None)
def neighbours(r, c, rows):
    d = c - 1 if r % 2 == 0 else c + 1
    return tuple((nr, nc) for (nr, nc) in ((r, c - 1), (r, c + 1), (r - 1, c), (r + 1, c), (r - 1, d), (r + 1, d))
                 if 0 <= nr < rows and 0 <= nc < columns_in_row(nr))


def mirror(r, c):
    return (10 - c) if r % 2 == 0 else (9 - c)


def xpos(r, c):
    """The bubble's centre across the board, 0 to 10; the middle line is 5."""
    return c + (0.5 if r % 2 else 0.0)


# ---------------------------------------------------------------------------------------------
# The plan


def band_of(level):
    if level in INTRO:
        return "intro"
    if level in TUTORIALS:
        return "tutorial"
    if level >= 40 and level % 10 == 0:
        return "hard"
    if level >= 41 and level % 10 == 1:
        return "breather"
    return "normal"


def difficulty(level):
    d = (level - 1) / (LEVELS - 1) * 0.9 + 0.08 * ((level - 1) % 10) / 9.0
    return max(0.0, min(1.0, d))


def target_win(level):
    normal = 0.97 - 0.21 * (level - 1) / (LEVELS - 1)
    band = band_of(level)
    if band in ("intro", "tutorial"):
        t = normal + 0.03
    elif band == "breather":
        t = normal + 0.06
    elif band == "hard":
        t = 0.64 - 0.10 * (level - 1) / (LEVELS - 1)
    else:
        t = normal
    if level <= 30:
        t = max(t, 0.92)
    return round(min(0.97, t), 2)


def win_limits(level):
    """(floor, ceiling, weak floor) of the win rates at 1.5 degrees of aim noise."""
    t = target_win(level)
    floor = 0.90 if level <= 30 else round(t - 0.12, 2)
    # No ceiling but on hard levels: where the weak policy needs more shots than the default one,
    # its floor may take the default policy above the target, and the bands' means show the curve.
    ceiling = 0.70 if band_of(level) == "hard" else 1.00
    return floor, ceiling, 0.40


def band_means():
    means = []
    for first in range(1, LEVELS + 1, 50):
        levels = range(first, min(LEVELS, first + 49) + 1)
        means.append((first, levels[-1], sum(target_win(l) for l in levels) / len(levels)))
    return means


def check_curve():
    means = band_means()
    for (a, b, m), (_, _, m2) in zip(means, means[1:]):
        if m2 > m - 0.02 + 1e-9:
            sys.exit("levelgen: the band after %d-%d is not 2 points harder (%.3f, %.3f)" % (a, b, m, m2))


def featured_kinds(level, rng, d):
    """The special kinds on a level: the introduced kind alone on its level and its two
    follow-ups, else a mix from the pool of kinds whose follow-ups are done."""
    if level in INTRO:
        return [INTRO[level]], True
    if level in TUTORIALS:
        return [], False
    if level == QUICK_COUNTDOWN:
        return ["countdown"], False
    for kind, first in reversed(KINDS):
        after = [l for l in range(first + 1, first + 6) if l not in INTRO and l not in TUTORIALS][:2]
        if level in after:
            return [kind], False
    pool = [(kind, first) for kind, first in KINDS if first + 4 < level]
    if not pool:
        return [], False
    count = 1 + int(d * 2.2 + rng.random() * 0.7)
    if band_of(level) == "hard":
        count += 1
    if band_of(level) == "breather":
        count -= 1
    count = max(0, min(len(pool), count, 3))
    # Recent kinds more often; the ones that end a level at a stray shot less.
    weights = [(1.0 + 3.0 * (first / level) ** 3) * (0.4 if kind in ("die", "countdown") else 1.0)
               for kind, first in pool]
    kinds = []
    for _ in range(100):
        if len(kinds) >= count:
            break
        kind = rng.choices([k for k, _ in pool], weights)[0]
        # An anchor would hold a countdown up until it runs out.
        if kind not in kinds and not {"countdown", "anchor"} <= set(kinds) | {kind}:
            kinds.append(kind)
    return kinds, False


# ---------------------------------------------------------------------------------------------
# Outlines and fills


def glyph_on(glyph, r, c, rows):
    g = GLYPHS[glyph]
    gy = min(6, int(r * 7 / rows))
    gx = 2 + min(2, int(abs(xpos(r, c) - 5) / 2.2 + 0.5))  # the glyphs are symmetric
    return g[gy][gx] == "#"


def outline_mask(outline, rows, glyph):
    mask = {}
    for (r, c) in cells(rows):
        x = xpos(r, c)
        ax = abs(x - 5) / 5.0              # 0 in the middle .. 1 at the edges
        t = r / max(1, rows - 1)           # 0 top .. 1 bottom
        if outline == "rect":
            on = True
        elif outline == "funnel":
            on = ax <= 1.05 - 0.8 * t
        elif outline == "bell":
            on = ax <= 0.45 + 0.65 * t
        elif outline == "diamond":
            on = ax <= 1.05 - abs(t - 0.45) * 1.5
        elif outline == "hourglass":
            on = ax <= 0.3 + 1.4 * abs(t - 0.5)
        elif outline == "pillars":
            on = t < 0.3 or abs(x - 5) <= 1.5 or abs(x - 5) >= 3.5
        elif outline == "arch":
            hole = 0.5 * math.sqrt(max(0.0, (t - 0.4) / 0.6))
            on = not (t > 0.4 and ax < hole)
        elif outline == "heart":
            hx, hy = ax * 1.3, 1.3 - 2.5 * t  # two lobes with a notch between them at the top
            on = (hx * hx + hy * hy - 1) ** 3 - hx * hx * hy ** 3 <= 0
        elif outline == "castle":
            on = t < 0.72 or int(abs(x - 5) + 0.5) // 2 % 2 == 0  # merlons two or three wide
        elif outline == "wave":
            on = t <= 0.72 + 0.28 * max(-1.0, min(1.0, 1.8 * math.cos(ax * 2.2 * math.pi)))
        elif outline == "cross":
            on = t < 0.2 or ax < 0.3 or abs(t - 0.55) < 0.14
        else:  # letter
            on = glyph_on(glyph, r, c, rows)
        mask[(r, c)] = on
    for (r, c) in cells(rows):
        if mask[(r, c)] != mask[(r, mirror(r, c))]:
            mask[(r, c)] = mask[(r, mirror(r, c))] = True
    # The top row holds whatever hangs below it.
    for c in range(11):
        if any(mask[n] for n in neighbours(0, c, rows) if n[0] == 1):
            mask[(0, c)] = True
    return mask


def picture_on(picture, r, c, rows, glyph):
    """The motif of a picture fill, in the middle of the board."""
    ax = abs(xpos(r, c) - 5) / 5.0
    t = r / max(1, rows - 1)
    if picture == "heart":
        hx, hy = ax * 1.9, 1.1 - 2.3 * (t - 0.25) / 0.65
        return (hx * hx + hy * hy - 1) ** 3 - hx * hx * hy ** 3 <= 0 and 0.2 < t < 0.92
    if picture == "diamond":
        return ax * 1.6 + abs(t - 0.6) * 2.6 <= 1.0
    if picture == "ring":
        dd = math.hypot(ax * 1.6, (t - 0.6) * 2.6)
        return 0.45 <= dd <= 1.0
    top = max(1, rows // 5)
    if r < top or ax > 0.72:
        return False
    rr = r - top
    h = rows - top
    g = GLYPHS[glyph]
    gy = min(6, int(rr * 7 / h))
    gx = 2 + int(abs(xpos(r, c) - 5) / 1.44 + 0.5)
    return gx <= 4 and g[gy][gx] == "#"


def fill_index(fill, r, c, rows, h, picture, glyph):
    x = xpos(r, c)
    ax = abs(x - 5)
    # Every fill shows more than one colour along a row, so that what the shooter holds usually
    # has somewhere to go (a board of plain bands asks for one colour at a time).
    if fill == "bricks":
        band = r // h
        return band + int((ax + 1.5 * (band % 2)) / 3.0)
    if fill == "chevron":
        return (r + int(ax * 0.8)) // h
    if fill == "vee":
        return (r + int((5 - ax) * 0.8)) // h
    if fill == "smile":
        return int(math.hypot(ax, r * 0.87 + 6) - 6) // h
    if fill == "rainbow":
        return int(12 - math.hypot(ax, rows * 0.87 + 2 - r * 0.87)) // h
    if fill == "blocks":
        return r // h + int(ax / 2.2 + 0.5)
    if fill == "zigzag":
        return (r + (1 if int(ax) % 4 < 2 else 0)) // h
    # picture: the motif in colour 0 on chevrons of the others
    if picture_on(picture, r, c, rows, glyph):
        return -1
    return (r + int(ax * 0.8)) // h


def colour_board(mask, rows, palette, fill, h, picture, glyph):
    k = len(palette)
    grid = {}
    for (r, c) in cells(rows):
        if not mask[(r, c)]:
            continue
        i = fill_index(fill, r, c, rows, h, picture, glyph)
        if fill == "picture":
            grid[(r, c)] = palette[0] if i < 0 else palette[1 + i % (k - 1)]
        else:
            grid[(r, c)] = palette[i % k]
    return grid


def components(grid, rows, colour_of):
    """Groups of touching cells of one colour, colour_of(cell) giving a cell's colour or None."""
    colour = {cell: colour_of(cell) for cell in grid}
    seen = set()
    groups = []
    for cell in sorted(grid):
        k = colour[cell]
        if k is None or cell in seen:
            continue
        group = [cell]
        seen.add(cell)
        for g in group:
            for n in neighbours(g[0], g[1], rows):
                if n not in seen and colour.get(n, None) == k:
                    seen.add(n)
                    group.append(n)
        groups.append((k, group))
    return groups


def merge_small_patches(grid, rows, colour_of, set_colour):
    """Patches of one or two bubbles of a colour take the colour that touches them most, mirror
    halves alike (the choice depends on counts and colour numbers only)."""
    for _ in range(12):
        changed = False
        for k, group in components(grid, rows, colour_of):
            if len(group) > 2 or any(colour_of(g) != k for g in group):
                continue  # big enough, or already recoloured as a mirror image
            around = {}
            for g in group:
                for n in neighbours(*g, rows):
                    kn = colour_of(n) if n in grid else None
                    if kn is not None and kn != k:
                        around[kn] = around.get(kn, 0) + 1
            if not around:
                continue
            best = max(sorted(around), key=lambda kk: around[kk])
            for g in group:
                m = (g[0], mirror(*g))
                set_colour(g, best)
                if m in grid and colour_of(m) == k:
                    set_colour(m, best)
            changed = True
        if not changed:
            break


def hanging(grid, rows):
    seen = {cell for cell in grid if cell[0] == 0 or grid[cell] == ("gid", 36)}
    todo = list(seen)
    while todo:
        cell = todo.pop()
        for n in neighbours(*cell, rows):
            if n in grid and n not in seen:
                seen.add(n)
                todo.append(n)
    return seen


# ---------------------------------------------------------------------------------------------
# Specials and stars

# A board cell holds ("c", colour) for a plain bubble, ("gid", n) for a colourless special or
# ("k", base gid, colour) for a coloured one (poison, energy, box, shield, star).


def base_colour(value):
    if value[0] == "c":
        return value[1]
    if value[0] == "k":
        return value[2]
    return None


def gid_of(value):
    if value[0] == "c":
        return value[1] + 1
    if value[0] == "k":
        return value[1] + value[2]
    return value[1]


def pairs_in(grid, rows, lo, hi, rng, avoid=()):
    """Mirrored pairs (or single middle cells) of plain bubbles on rows lo..hi, shuffled."""
    found = []
    for (r, c) in sorted(grid):
        if not lo <= r <= hi or grid[(r, c)][0] != "c" or (r, c) in avoid:
            continue
        m = (r, mirror(r, c))
        if m == (r, c):
            found.append([(r, c)])
        elif c < m[1] and m in grid and grid[m][0] == "c" and m not in avoid:
            found.append([(r, c), m])
    rng.shuffle(found)
    return found


def place(grid, rows, rng, count, lo, hi, make, spread=2):
    """Turns about `count` plain bubbles on rows lo..hi (fractions of the board) into `make(value)`,
    in mirrored pairs kept apart; the cells it took."""
    lo_r, hi_r = int(lo * (rows - 1)), max(int(lo * (rows - 1)), int(round(hi * (rows - 1))))
    taken = []
    for pair in pairs_in(grid, rows, lo_r, hi_r, rng):
        if len(taken) >= count:
            break
        if any(abs(p[0] - q[0]) + abs(xpos(*p) - xpos(*q)) <= spread for p in pair for q in taken):
            continue
        for p in pair:
            grid[p] = make(grid[p])
        taken.extend(pair)
    return taken


def place_kind(kind, grid, rows, rng, featured, d, level, ready_extra):
    many = 8 if featured else 2 + int(d * 4)
    few = 4 if featured else 2 + int(d * 2)
    plain_gid = lambda gid: (lambda v: ("gid", gid))
    coloured = lambda base: (lambda v: ("k", base, v[1]))
    if kind == "pierce":
        return place(grid, rows, rng, many, 0.15, 0.9, plain_gid(16))
    if kind == "absorb":
        return place(grid, rows, rng, many, 0.15, 0.9, plain_gid(17))
    if kind == "rowbomb":
        return place(grid, rows, rng, few - 1, 0.25, 0.8, plain_gid(18), spread=4)
    if kind == "bomb":
        return place(grid, rows, rng, few - 1, 0.2, 0.85, plain_gid(44), spread=4)
    if kind == "colorbomb":
        return place(grid, rows, rng, 1 if not featured else 2, 0.25, 0.8, plain_gid(37), spread=5)
    if kind == "shield":
        return place(grid, rows, rng, many + 2, 0.0, 1.0, coloured(57), spread=1)
    if kind == "box":
        return place(grid, rows, rng, many, 0.1, 0.95, coloured(50), spread=1)
    if kind == "energy":
        return place(grid, rows, rng, few, 0.2, 1.0, coloured(29))
    if kind == "poison":
        return place(grid, rows, rng, few, 0.2, 1.0, coloured(22))
    if kind == "color7":
        # A small cluster on the middle line, and colour 7 in the shooter's list.
        spots = [(r, 5) for r in range(2, rows - 1, 2) if grid.get((r, 5), ("x",))[0] == "c"]
        if not spots:
            return []
        r, c = spots[rng.randrange(len(spots))]
        cluster = [(r, 5), (r, 4), (r, 6)] + ([(r + 1, 4), (r + 1, 5)] if featured or d > 0.5 else [])
        cluster = [p for p in cluster if p in grid and grid[p][0] == "c"]
        for p in cluster:
            grid[p] = ("gid", 15)
        ready_extra.append(7)
        return cluster
    if kind == "anchor":
        return place(grid, rows, rng, 1 if not featured else 2, 0.5, 1.0, plain_gid(36), spread=5)
    if kind == "fragile":
        return place(grid, rows, rng, many, 0.1, 1.0, plain_gid(47))
    if kind == "paint":
        return place(grid, rows, rng, few - 1, 0.25, 0.85, plain_gid(45), spread=4)
    if kind == "mystery":
        return place(grid, rows, rng, many, 0.1, 1.0, plain_gid(43))
    if kind == "swallow":
        return place(grid, rows, rng, few - 1, 0.4, 1.0, plain_gid(42), spread=3)
    if kind == "changing":
        return place(grid, rows, rng, few, 0.1, 1.0, plain_gid(48))
    if kind == "countdown":
        # 4 shots leave time to drop it only from the last row of one easy board; 15 on boards
        # of ten rows at most; 36 elsewhere.
        if level == QUICK_COUNTDOWN:
            gid, lo = 39, 1.0
        elif rows <= 10 and not featured:
            gid, lo = 40, 0.75
        else:
            gid, lo = 41, 0.7
        return place(grid, rows, rng, 1 if not featured else 2, lo, 1.0, plain_gid(gid), spread=5)
    if kind == "converter":
        return place(grid, rows, rng, 1 if not featured else 2, 0.15, 0.6, plain_gid(49), spread=5)
    if kind == "spawner":
        return place(grid, rows, rng, 1, 0.15, 0.5, plain_gid(46), spread=5)
    if kind == "die":
        # In the top corners, out of the way until the board is nearly clear: a stray shot that
        # grazes it ends the level.
        corners = [p for p in ((0, 0), (0, 10), (1, 0), (1, 9)) if p in grid and grid[p][0] == "c"]
        corners = corners[:2]
        for p in corners:
            grid[p] = ("gid", 38)
        return corners or place(grid, rows, rng, 1, 0.0, 0.12, plain_gid(38), spread=5)
    if kind == "infect":
        return place(grid, rows, rng, 1 if not featured else 2, 0.15, 0.7, plain_gid(64), spread=5)
    raise ValueError(kind)


STAR_FORMS = {15: 19, 16: 20, 17: 21}


def place_stars(grid, rows, rng, count, lo, hi, near):
    """Stars in mirrored pairs on rows lo..hi (fractions), beside `near` where given, in more than
    one colour group where the board allows; colour-7, pierceable and absorbing bubbles beside
    them may take their star form."""
    lo_r = max(0, int(lo * (rows - 1)))
    hi_r = max(lo_r, int(round(hi * (rows - 1))))
    # Not where the shots that free a star would graze a bubble that ends the level.
    # Die bubbles sit in the top corners: stars keep well away from them, so the shots that free
    # the stars never go there.
    danger = [(cell, 6.5 if gid_of(v) == 38 else 3.5)
              for cell, v in grid.items() if gid_of(v) in (38, 39, 40, 41)]
    avoid = {cell for cell in grid
             if any(abs(cell[0] - q[0]) + abs(xpos(*cell) - xpos(*q)) <= far for q, far in danger)}
    pairs = pairs_in(grid, rows, lo_r, hi_r, rng, avoid)
    if near:
        close = {n for cell in near for n in neighbours(*cell, rows)}
        pairs.sort(key=lambda pair: 0 if any(p in close for p in pair) else 1)
    chosen = []
    rows_used = set()
    for pair in pairs:
        if len(chosen) >= count:
            break
        if any(abs(p[0] - q[0]) + abs(xpos(*p) - xpos(*q)) <= 2.5 for p in pair for q in chosen):
            continue
        # Stars on more than one row band: one shot at the lowest group must not free them all.
        if chosen and len(rows_used) == 1 and pair[0][0] in rows_used and len(chosen) + len(pair) >= count:
            continue
        chosen.extend(pair)
        rows_used.add(pair[0][0])
    if not chosen:
        pairs = pairs_in(grid, rows, 0, rows - 1, rng, avoid) or pairs_in(grid, rows, 0, rows - 1, rng)
        chosen = pairs[0] if pairs else []
    for p in chosen:
        grid[p] = ("k", 8, grid[p][1])
    return chosen


# ---------------------------------------------------------------------------------------------
# Levels


class Picker:
    """Outlines and fills in shuffled rounds: none comes again before the others have."""

    def __init__(self, items, seed):
        self.items, self.rng, self.queue, self.last = items, random.Random(seed), [], None

    def next(self):
        if not self.queue:
            self.queue = self.items[:]
            self.rng.shuffle(self.queue)
            if self.queue[0] == self.last:
                self.queue.append(self.queue.pop(0))
        self.last = self.queue.pop(0)
        return self.last


def colours_for(level, d):
    band = band_of(level)
    k = 3 if level <= 12 else 4 if level <= 90 else 5 if level <= 230 else 6
    if level == 8:
        k = 4
    if band == "hard":
        k += 1
    elif band == "breather" or (band == "intro" and level > 12):
        k -= 1
    return max(3, min(6, k))


def rows_for(level, d, rng):
    band = band_of(level)
    rows = 6 + round(d * 15)
    rows += {"hard": 2, "breather": -2, "intro": 1}.get(band, 0)
    return max(6, min(22, rows + rng.choice((-1, 0, 0, 1))))


def star_cells(grid):
    return {cell for cell, v in grid.items() if 8 <= gid_of(v) <= 14 or 19 <= gid_of(v) <= 21}


def match_colour(v):
    """The colour a bubble matches in for the shot count below; colour 7 is 7."""
    g = gid_of(v)
    return 7 if g in (15, 19) else base_colour(v)


_NEIGHBOURS = {}


def neighbour_table(rows):
    """Cell r * 11 + c's neighbours on a board of `rows` rows and one open row below it."""
    if rows not in _NEIGHBOURS:
        _NEIGHBOURS[rows] = [[nr * 11 + nc for nr, nc in neighbours(i // 11, i % 11, rows + 1)]
                             if i % 11 < columns_in_row(i // 11) else [] for i in range((rows + 1) * 11)]
    return _NEIGHBOURS[rows]


def shots_to_free_stars(grid, rows, enough):
    """A rough count of the shots that free every star, played greedily with the whole board in
    view: each shot pops a group (a group of one costs two shots), breaks a pierceable bubble or
    sets off a bomb, row bomb or colour bomb, always one that touches the open space below the
    board and leaves the fewest stars; what no longer hangs falls. Stops counting at `enough`."""
    table = neighbour_table(rows)
    size = rows * 11
    gid = [0] * size
    for (r, c), v in grid.items():
        gid[r * 11 + c] = gid_of(v)
    colour = [match_colour(grid[(i // 11, i % 11)]) if gid[i] else None for i in range(size)]
    is_star = [8 <= g <= 14 or 19 <= g <= 21 for g in gid]
    stars_at = [i for i in range(size) if is_star[i]]
    anchors = [i for i in range(size) if gid[i] == 36]
    inside = [[n for n in table[i] if n < size] for i in range(size)]

    def settle(board):
        """The board without what no longer hangs."""
        held = [i for i in range(11) if board[i]] + [i for i in anchors if board[i]]
        keep = bytearray(size)
        for i in held:
            keep[i] = 1
        while held:
            i = held.pop()
            for n in inside[i]:
                if board[n] and not keep[n]:
                    keep[n] = 1
                    held.append(n)
        return [b if k else 0 for b, k in zip(board, keep)]

    shots = 0
    board = gid
    while shots < enough:
        if not any(board[i] for i in stars_at):
            return shots
        reach = set(range(size, size + 11))
        todo = list(reach)
        while todo:
            i = todo.pop()
            for n in table[i]:
                if (n >= size or not board[n]) and n not in reach:
                    reach.add(n)
                    todo.append(n)
        touching = [i for i in range(size) if board[i] and any(n in reach for n in table[i])]
        moves = []
        seen = set()
        for i in touching:
            g, k = board[i], colour[i]
            if k is not None and i not in seen:
                group = [i]
                seen.add(i)
                for j in group:
                    for n in table[j]:
                        if n < size and board[n] and n not in seen and colour[n] == k:
                            seen.add(n)
                            group.append(n)
                moves.append((group, 1 if len(group) >= 2 else 2))
            if g in (16, 20):
                moves.append(([i], 1))
            elif g == 44:
                ring = {i} | {n for n in table[i] if n < size}
                ring |= {m for n in list(ring) for m in table[n] if m < size}
                moves.append((list(ring), 1))
            elif g == 18:
                r = i // 11
                moves.append(([j for j in range(r * 11, r * 11 + 11) if board[j] and board[j] != 36], 1))
            elif g == 37:
                for kk in {colour[j] for j in range(size) if board[j] and colour[j] is not None}:
                    moves.append(([i] + [j for j in range(size) if board[j] and colour[j] == kk], 1))
        best = None
        for group, cost in moves:
            after = board[:]
            for j in group:
                after[j] = 0
            after = settle(after)
            key = (sum(1 for j in stars_at if after[j]), cost, size - after.count(0))
            if best is None or key < best[0]:
                best = (key, after, cost)
        if best is None:
            return enough
        board = best[1]
        shots += best[2]
    return shots


def shots_wanted(level, d):
    """The fewest shots (by the count above) a board must need: several even on the first levels."""
    band = band_of(level)
    if level <= 2:
        return 3
    need = 3 + round(d * 4)
    need += {"intro": 1, "hard": 2, "breather": -1}.get(band, 0)
    return max(2, need)


def make_level(level, seed, outline, fill):
    """The level's board, its ready list, bubbles, first guess at shots and kinds. A board that
    frees its stars in fewer shots than the curve wants is drawn again with its stars higher up
    (then also with the next fill); the one that needs the most is kept."""
    rng = random.Random(seed * 100003 + level)
    band = band_of(level)
    d = difficulty(level)
    k = colours_for(level, d)
    palette = rng.sample(range(7), k)
    kinds, featured = featured_kinds(level, rng, d)
    if level == 4:
        outline = "pillars"  # stars behind the pillars: the guide line shows the bank shots
    need = shots_wanted(level, d)
    best = None
    for attempt in range(6):
        if attempt >= 3:
            fill = FILLS[(FILLS.index(fill) + 1) % len(FILLS)]
        board = draw_board(level, rng, band, d, palette, kinds, featured, outline, fill, attempt)
        shots = shots_to_free_stars(board[0], board[1], need)
        if best is None or shots > best[0]:
            best = (shots, board)
        if shots >= need:
            break
    grid, rows, ready_extra = best[1]
    layout = [[gid_of(grid[(r, c)]) if (r, c) in grid else 0 for c in range(11)] for r in range(rows)]
    ready = make_ready(grid, palette, ready_extra, rng)
    # A first guess at the shots, generous (calibration sets them): a shot for about every third
    # bubble, a little fewer spare as the curve rises.
    move = round(len(grid) * (0.34 - 0.06 * d)) + 8
    return layout, rows, ready, len(grid), move, kinds


def draw_board(level, rng, band, d, palette, kinds, featured, outline, fill, attempt):
    k = len(palette)
    rows = rows_for(level, d, rng)
    glyph = rng.choice(sorted(GLYPHS))
    if outline == "letter" and rows < 10:
        outline = "rect"  # a letter needs the rows to read
    if band == "hard" and outline in THIN:
        outline = SOLID[level // 10 % len(SOLID)]  # a hard level is a wall, not a few strokes
    mask = outline_mask(outline, rows, glyph)
    h = 1 if (k >= 5 and rows >= 14 and rng.random() < 0.5) else 2
    picture = rng.choice(PICTURES)
    board = colour_board(mask, rows, palette, fill, h, picture, glyph)
    grid = {cell: ("c", colour) for cell, colour in board.items()}

    def set_colour(cell, colour):
        v = grid[cell]
        grid[cell] = ("c", colour) if v[0] == "c" else ("k", v[1], colour)

    merge_small_patches(grid, rows, lambda cell: base_colour(grid[cell]), set_colour)

    ready_extra = []
    near = []
    for kind in kinds:
        near += place_kind(kind, grid, rows, rng, featured, d, level, ready_extra)
    merge_small_patches(grid, rows, lambda cell: base_colour(grid[cell]), set_colour)
    # A plain bubble walled in by specials joins them.
    for k, group in components(grid, rows, lambda cell: base_colour(grid[cell])):
        walls = [grid[n] for g in group for n in neighbours(*g, rows) if n in grid and n not in group]
        if len(group) <= 2 and walls and all(w[0] == "gid" and w[1] in (15, 16, 17, 43, 47, 48)
                                             for w in walls):
            for g in group:
                grid[g] = walls[0]

    keep = hanging(grid, rows)
    grid = {cell: v for cell, v in grid.items() if cell in keep}
    while rows > 1 and not any(cell[0] == rows - 1 for cell in grid):
        rows -= 1

    # Stars: more of them and higher up (further from the shooter) along the curve.
    count = 2 + round(d * 4) + (2 if band == "hard" else 0) - (1 if band == "breather" else 0)
    if level <= 2:
        count = 2
    # Stars near the top cannot fall: they must be dug out and popped.
    hi = 0.65 - 0.4 * d - 0.12 * attempt
    hi += {"hard": -0.15, "breather": 0.15}.get(band, 0.0)
    hi = max(0.0, hi)
    lo = max(0.0, hi - 0.3)
    if level == 1:
        # The first board: two stars the first shots can free, two to dig for.
        place_stars(grid, rows, rng, 2, 0.6, 0.8, [])
        hi, lo = 0.2, 0.0
    # On an introduction the stars sit by the new kind, unless it would clear them at one shot.
    beside = near if featured and kinds != ["rowbomb"] else []
    stars = place_stars(grid, rows, rng, count, lo, hi, beside)
    # Colour-7, pierceable and absorbing bubbles beside a star share the star on some levels.
    if featured or rng.random() < 0.25:
        for cell in near:
            gid = gid_of(grid[cell]) if cell in grid else 0
            if gid in STAR_FORMS and (featured or any(n in stars for n in neighbours(*cell, rows))):
                grid[cell] = ("gid", STAR_FORMS[gid])
                m = (cell[0], mirror(*cell))
                if m in grid and gid_of(grid[m]) == gid:
                    grid[m] = ("gid", STAR_FORMS[gid])
                break
    return grid, rows, ready_extra


def make_ready(grid, palette, extra, rng):
    counts = {kk: 1 for kk in palette}
    for v in grid.values():
        kk = base_colour(v)
        if kk in counts:
            counts[kk] += 1
    length = rng.choice((8, 9, 10, 12))
    ready = list(palette) + list(extra)
    weights = [counts[kk] for kk in palette]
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


def write_tmx(path, layout, rows):
    lines = [",".join(str(g) for g in layout[r]) for r in range(rows)]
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
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--last", type=int, default=LEVELS)
    parser.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    parser.add_argument("--plan", default=os.path.join(here, "plan.csv"))
    args = parser.parse_args()
    if not 1 <= args.first <= args.last <= LEVELS:
        sys.exit("levelgen: levels run from 1 to %d" % LEVELS)
    check_curve()

    stage_file = os.path.join(args.assets, "stage.xml")
    text = open(stage_file).read()
    rows_by_level = {}
    for line in text.splitlines():
        m = re.search(r"<stageid>\s*(\d+)\s*</stageid>", line)
        if m:
            rows_by_level[int(m.group(1))] = line
    # Outlines and fills come in rounds over the whole run, so a level looks the same whatever
    # range is written.
    outlines, fills = Picker(OUTLINES, args.seed * 7 + 1), Picker(FILLS, args.seed * 7 + 2)
    levels = {}
    for level in range(1, LEVELS + 1):
        outline, fill = outlines.next(), fills.next()
        if args.first <= level <= args.last:
            levels[level] = make_level(level, args.seed, outline, fill)
    if args.first == 1 and args.last == LEVELS:
        used = {g for layout, *_ in levels.values() for row in layout for g in row}
        missing = sorted(set(range(1, 65)) - used)
        if missing:
            sys.exit("levelgen: no level uses the tiles %s" % missing)
    for level, (layout, rows, ready, bubbles, move, kinds) in levels.items():
        write_tmx(os.path.join(args.assets, "maps", "m%d.tmx" % level), layout, rows)
        rows_by_level[level] = stage_row(level, move, bubbles, ready)
    root = re.search(r"^<stages>", text, re.M)
    head = text[:root.end()]
    body = "\n".join(rows_by_level[k] for k in sorted(rows_by_level))
    with open(stage_file, "w") as f:
        f.write(head + "\n" + body + "\n</stages>\n")

    with open(args.plan, "w") as f:
        f.write("# level,band,target win rate,kind introduced,least and most win rate of the default policy,"
                "least win rate of the weak policy (written by levelgen.py)\n")
        f.write("# bands: intro (a special kind's first level), tutorial (a free prop's card), hard, "
                "breather (after a hard level), normal\n")
        f.write("level,band,target,intro,floor,ceiling,weak\n")
        for level in range(1, LEVELS + 1):
            f.write("%d,%s,%.2f,%s,%.2f,%.2f,%.2f\n" % ((level, band_of(level), target_win(level),
                                                       INTRO.get(level, "")) + win_limits(level)))


if __name__ == "__main__":
    main()
