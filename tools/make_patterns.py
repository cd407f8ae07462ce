#!/usr/bin/env python3
"""Writes assets/data/obsPattern.json, the obstacle patterns, from the table below,
after checking every pattern can be flown (the same rules as the content test,
tests/content/Patterns*Test.cpp).

  tools/make_patterns.py            check, then write the file
  tools/make_patterns.py --check    check only

A pattern is a list of rocks (kind, x, y) and one power-up point (x, y):
x in view widths from the lane's launch point, y in view heights within the
lane (0 bottom, 1 top). Kinds: N normal, G gravity, V volcano, S spinner,
X gigantic.

How the patterns are made: the way through a lane weaves from wall to wall.
A wall is two rocks at two of four heights (0.14, 0.40, 0.60, 0.86 of the
lane), a little apart: the low wall is passed over, the high wall under, so
every change of wall is a crossing of the lane, and with both walls in a
pattern no straight line across it is free. Every pattern starts with a high
wall and ends with a low one, so the crossings go on across the seam into the
next pattern (launched half a view beyond the last rock) and no height stays
free for long (tests/content/PatternsWeaveTest.cpp). Each wall stands as close
behind the last as the shapes allow for a climb or dive at 60 % of the top rate
with the room to spare, plus a slack: the difficulty. The first groups leave
much slack and stand the first wall 4 s into the flight; the hard ones leave
little, build walls of gigantic rocks and spinners, and bring gravity fields
(alone a high wall), volcanoes and their fireballs into the crossings.

Rules the table keeps (sizes in class-1 design units, from assets/art/SIZES.md),
on the play field every screen shape shows (lanes 11.25 m high, 20 m widths):
- every rock starts beyond the view's right edge (no pop-in) and the last rock
  is far enough in for the pattern to leave the widest view (21:9) before its
  lane takes the next;
- nothing reaches below its lane's bottom (gravity fields may reach up into the
  lane above), so the lowest lane is never blocked from outside: whatever the
  other lanes draw, the sky always has a way through;
- in its own lane, walls at both edges, the largest copter can thread the
  pattern with its own height plus 352 units (2.75 m) of room to spare,
  climbing or diving at no more than 60 % of its top rate (the top rate,
  a x 10 m/s against 10 m/s forward, is one lane height per 20 m);
  gravity fields count as solid, their pull is too
  strong to fly through. The room to spare is how closely a player holds a
  height, so it is in metres, not in copter heights;
- a copter held level at any height across the lane (the lowest copter frame,
  the hardest to hit, sampled at every hundredth of the lane) meets a rock or
  a field within the pattern;
- the coin rows the game lays by a normal, volcano or gigantic rock (one or
  two rows of 3, or 9, coins 0.2 view heights from it, over a rock in the
  lower half of its lane and under one in the upper half: on the way through)
  sit clear of the pattern's other rocks, so no coin is buried where it
  cannot be taken.
The content test tests/content/PatternsFlownTest.cpp also flies every pattern
with the autopilot's planner, for every copter model and shape.
"""
import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "data", "obsPattern.json")

TYPE = {"N": 0, "G": 1, "V": 2, "S": 3, "X": 4}

# Class-1 sizes (px). Circles: the spinner (it turns) and the gravity field.
SIZE = {"N": (312, 288), "V": (344, 304), "X": (624, 416), "S": (264, 264), "G": (312, 288)}
FIELD_RADIUS = 480
SPINNER_RADIUS = 132  # a round rock: its outline stays within its frame's width
COPTER = (496, 264)  # the largest copter frame (widest and tallest of the five)
GET_END = {"N": 156, "V": 172, "X": 312, "S": 132, "G": FIELD_RADIUS}
COIN = 64  # coin.png
FIREBALL = (144, 96)  # fireball1.png; round, of its height
COIN_LIFT = 0.2  # the first row's gap from its rock, in view heights: where the way through passes

# The play field in class-1 units: every screen shape shows lanes 1440 units
# (11.25 m) high and patterns laid out in 2560-unit (20 m) widths, with the
# room to spare over the copter's height; only how wide the view is differs
# (21:9 shows 26 m, 5:4 about 18 m), which decides how far in a pattern's last
# rock must stand for it to leave the view before its lane takes the next.
SHAPES = [("field", 2560, 1440, 352)]
VIEWS = {"21:9": 2560 * 1.3, "16:9": 2560, "16:10": 2304, "5:4": 1800, "4:3": 1920}
SMALLEST_COPTER = (432, 232)  # the narrowest and the lowest frame: the hardest to hit
FIRST_COPTER = (432, 264)  # the copter a new player flies
# A line across the lane is sampled this finely, from 1 % to 99 % of its height;
# a level copter meets a rock only when it overlaps its frame this deep (the
# outlines fill nearly, not quite, the frame).
LINE_SAMPLES = 99
BITE = 10
CLIMB_SLOPE = 0.6  # lane heights per view width: 60 % of the copter's top rate



class Obstacle:
    """A rock's blocking shape in one screen shape, in pixels within the lane."""

    def __init__(self, kind, x, y, w_px, h_px):
        self.cx, self.cy = x * w_px, y * h_px
        if kind == "S":
            self.circle = SPINNER_RADIUS
        elif kind == "G":
            self.circle = FIELD_RADIUS
        else:
            self.circle = None
            self.hw, self.hh = SIZE[kind][0] / 2, SIZE[kind][1] / 2

    def left(self):
        return self.cx - (self.circle if self.circle else self.hw)

    def bottom(self):
        return self.cy - (self.circle if self.circle else self.hh)

    def blocked(self, x, hx, hy):
        """Copter-centre y interval blocked at x (copter half size hx, hy), or None."""
        dx = abs(x - self.cx)
        if self.circle is None:
            if dx > self.hw + hx:
                return None
            return (self.cy - self.hh - hy, self.cy + self.hh + hy)
        r = self.circle
        if dx > r + hx:
            return None
        reach = hy + (r if dx <= hx else math.sqrt(max(0.0, r * r - (dx - hx) ** 2)))
        return (self.cy - reach, self.cy + reach)


def subtract(intervals, cut):
    out = []
    for lo, hi in intervals:
        if cut[1] <= lo or cut[0] >= hi:
            out.append((lo, hi))
            continue
        if cut[0] > lo:
            out.append((lo, cut[0]))
        if cut[1] < hi:
            out.append((cut[1], hi))
    return out


def intersect(a, b):
    out = []
    for lo1, hi1 in a:
        for lo2, hi2 in b:
            lo, hi = max(lo1, lo2), min(hi1, hi2)
            if lo <= hi:
                out.append((lo, hi))
    return out


def flyable(rocks, w_px, h_px, spare):
    """Sweeps the lane left to right keeping the copter-centre heights it can
    reach (as intervals); returns True, or the x (design units) where they run out."""
    hx, hy = COPTER[0] / 2, (COPTER[1] + spare) / 2
    obs = [Obstacle(k, x, y, w_px, h_px) for k, x, y in rocks]
    step = 4.0
    rise = CLIMB_SLOPE * h_px / w_px * step
    walls = [(hy, h_px - hy)]
    reach = walls
    x = min(o.cx for o in obs) - 1200
    end = max(o.cx for o in obs) + 1200
    while x <= end:
        free = walls
        for o in obs:
            b = o.blocked(x, hx, hy)
            if b:
                free = subtract(free, b)
        grown = [(lo - rise, hi + rise) for lo, hi in reach]
        reach = intersect(grown, free)
        if not reach:
            return x
        x += step
    return True


def meets(rocks, w, h, copter, y):
    """The first pattern x (view widths) where a copter held level at lane height
    y (lane heights) meets a rock or field, or None when it never does."""
    hx, hy = copter[0] / 2, copter[1] / 2
    hits = []
    for kind, x, ry in rocks:
        o = Obstacle(kind, x, ry, w, h)
        reach = o.circle if o.circle else o.hh
        if abs(y * h - o.cy) < reach + hy - BITE:
            hits.append((o.cx - (o.circle if o.circle else o.hw) - hx) / w)
    return min(hits) if hits else None


def free_lines(rocks, w, h, copter):
    """The sampled heights (lane heights) at which a copter held level meets nothing."""
    heights = [(i + 1) / (LINE_SAMPLES + 1) for i in range(LINE_SAMPLES)]
    return [y for y in heights if meets(rocks, w, h, copter, y) is None]


def coin_rows(kind, x, y, w, h):
    """The centres of the coins the game lays by a rock (design units in the
    lane): rows on the side of the rock the way through passes, over a rock in
    the lower half of its lane and under one in the upper half, the second row
    a coin further out."""
    if kind not in "NVX":
        return []
    per, step = (9, 0.1) if kind == "X" else (3, 0.25)
    rw, rh = SIZE[kind]
    side = -1 if y > 0.5 else 1
    return [(x * w - rw / 2 + j * step * rw, y * h + side * (rh / 2 + COIN_LIFT * h + row * COIN))
            for row in range(2) for j in range(1, per + 1)]


def buried_coins(rocks, w, h):
    """Indices of rocks whose coin rows (as the game lays them) sit in another rock."""
    obs = [Obstacle(k, x, y, w, h) for k, x, y in rocks]
    out = []
    for i, (kind, x, y) in enumerate(rocks):
        for cx, cy in coin_rows(kind, x, y, w, h):
            for k, o in enumerate(obs):
                b = None if k == i else o.blocked(cx, COIN / 2, COIN / 2)
                if b and b[0] < cy < b[1] and i not in out:
                    out.append(i)
    return out


def check(patterns):
    problems = []
    for level, group in patterns.items():
        for index, (rocks, power) in enumerate(group):
            where = f'{level} "{index}"'
            if not 1 <= len(rocks) <= 5:
                problems.append(f"{where}: {len(rocks)} rocks")
            last = max(rocks, key=lambda r: (r[1], r[2]))
            for name, w, h, spare in SHAPES:
                end = (max(GET_END.values()) + max(VIEWS.values()) - w) / w
                if last[1] < end:
                    problems.append(f"{where}: last rock x {last[1]} < {end:.3f} on {name}")
                for kind, x, y in rocks:
                    o = Obstacle(kind, x, y, w, h)
                    if x * w < GET_END[kind]:
                        problems.append(f"{where}: {kind} at x {x} pops in on {name}")
                    if o.bottom() < -0.5:
                        problems.append(f"{where}: {kind} at y {y} reaches below the lane on {name}")
                    px, py = power[0] * w, power[1] * h
                    b = o.blocked(px, 64, 64)
                    if b and b[0] < py < b[1]:
                        problems.append(f"{where}: power-up inside a {kind} on {name}")
                # A volcano's fireballs are born at its left edge, at its height, and
                # fly left: born inside another rock (fields let them through) they
                # explode at once.
                for vi, (kind, x, y) in enumerate(rocks):
                    if kind != "V":
                        continue
                    v = Obstacle(kind, x, y, w, h)
                    born = v.cx - v.hw - FIREBALL[0] / 2
                    for ri, (other, ox, oy) in enumerate(rocks):
                        if ri == vi or other == "G":
                            continue
                        b = Obstacle(other, ox, oy, w, h).blocked(born, FIREBALL[1] / 2, FIREBALL[1] / 2)
                        if b and b[0] < v.cy < b[1]:
                            problems.append(f"{where}: the V at x {x} fires into a {other} on {name}")
                for i in buried_coins(rocks, w, h):
                    problems.append(f"{where}: the coins on rock {i} sit in another rock on {name}")
                free = free_lines(rocks, w, h, SMALLEST_COPTER)
                if free:
                    problems.append(f"{where}: a copter held level at {free[0]:.2f} of the lane meets nothing on {name}")
                stuck = flyable(rocks, w, h, spare)
                if stuck is not True:
                    problems.append(f"{where}: no way through on {name} at x {stuck / w:.2f}")
    return problems


# Heights of the four bands (lane heights): with a rock at each, no straight
# line across the lane is free. A wall is two bands' rocks a little apart in x
# (so the coins of the first do not sit in the second): the low wall is passed
# over, the high wall under, so each change of wall is a crossing of the lane.
LO, ML, MH, HI = 0.10, 0.40, 0.60, 0.90
FH = 0.84  # a gravity field high in its lane: a high wall in one rock
STEP = 0.18  # x between the two rocks of a wall, view widths
XSTEP = 0.26  # the same with a gigantic rock


def low(k1="N", k2="N"):
    return [(k1, 0.0, LO), (k2, STEP, ML)]


def high(k1="N", k2="N"):
    return [(k1, 0.0, MH), (k2, STEP, HI)]


def xlow():
    """A low wall with the gigantic rock over a normal one, further apart: the
    gigantic rock is wide."""
    return [("N", 0.0, LO), ("X", XSTEP, 0.38)]


def xhigh():
    return [("X", 0.0, 0.64), ("N", XSTEP, HI)]


def ghigh():
    """A high wall of a rock with a gravity field right over it: the way
    passes under the rock, out of the field's reach."""
    return [("N", 0.0, MH), ("G", 0.0, 0.9)]


def one(kind, y):
    return [(kind, 0.0, y)]


def tightest(rocks, part, x):
    """The least x (view widths, to a hundredth) from x on at which `part` can
    follow `rocks` and the lane stays flyable on every shape."""
    for _ in range(400):
        placed = rocks + [(k, round(x + dx, 3), y) for k, dx, y in part]
        if all(flyable(placed, w, h, spare) is True for _, w, h, spare in SHAPES):
            return x
        x = round(x + 0.01, 3)
    raise SystemExit(f"make_patterns: no x makes {part} flyable after {rocks}")


def pat(first, parts, slack):
    """A pattern: its first part at x `first`, each later one `slack` view
    widths further than the tightest the shapes allow (the climb or dive at 60 %
    of the top rate with the room to spare). The power-up waits on the way
    between the first two parts, at the middle of the lane."""
    rocks = [(k, round(first + dx, 3), y) for k, dx, y in parts[0]]
    gaps = []
    for part in parts[1:]:
        start = max(x for _, x, _ in rocks)
        x = round(tightest(rocks, part, start) + slack, 3)
        gaps.append((start, x))
        rocks += [(k, round(x + dx, 3), y) for k, dx, y in part]
    power = (round((gaps[0][0] + gaps[0][1]) / 2, 3), 0.5) if gaps else (0, 0)
    return (rocks, power)


# Every pattern starts with a high wall and ends with a low one (or a high
# one after a low), so the crossings go on from one pattern into the next: the
# first wall is far enough in for the crossing from the last pattern's low
# wall. The edge rocks stand at the lane's very edges, so the seam between
# two lanes is closed wherever a wall stands. Spinners stand in the middle
# bands only: a spinner is a little lower than a normal rock.
# fmt: off
PATTERNS = {
    # The first: the middle of the lane, where a copter left alone hovers, is
    # clear until the first wall, 4 s into the flight; a crossing a pattern.
    "easiestnr": [
        pat(1.2, [high(), low()], 1.25),
        pat(1.25, [high(), low()], 1.3),
        pat(1.2, [high(), low()], 1.35),
        pat(1.25, [high(), low()], 1.25),
    ],
    "easynr": [
        pat(0.95, [high(), low()], 1.05),
        pat(0.9, [high(), low()], 1.1),
        pat(0.95, [high(), low()], 1.0),
        pat(0.9, [high(), low()], 1.05),
    ],
    "easysr": [
        pat(0.9, [high("S"), low()], 1.05),
        pat(0.9, [high(), low()], 0.95),
        pat(0.95, [high(), low("N", "S")], 1.05),
        pat(0.9, [high(), low()], 0.9),
    ],
    "easygr": [
        pat(0.9, [high(), low()], 0.8),
        pat(0.9, [high(), low()], 0.85),
        pat(0.9, [one("G", FH), low()], 0.6),
        pat(0.9, [high(), low()], 0.8),
    ],
    "hardnr": [
        pat(0.55, [high(), low()], 0.1),
        pat(0.55, [xhigh(), xlow()], 0.1),
        pat(0.55, [high(), xlow()], 0.1),
        pat(0.55, [xhigh(), low()], 0.1),
    ],
    "hardsr": [
        pat(0.55, [high("S"), xlow()], 0.1),
        pat(0.55, [xhigh(), low("N", "S")], 0.1),
        pat(0.55, [high("S"), low("N", "S")], 0.1),
        pat(0.55, [xhigh(), xlow()], 0.1),
    ],
    "hardgr": [
        pat(0.9, [ghigh(), low()], 0.6),
        pat(0.5, [one("G", FH), low()], 0.1),
        pat(0.5, [high("S"), low()], 0.1),
        pat(0.5, [one("G", FH), low()], 0.1),
    ],
    "easyvr": [
        pat(0.9, [high("N", "V"), low()], 0.95),
        pat(0.85, [high(), low()], 0.85),
        pat(0.9, [high(), low()], 0.9),
        pat(0.85, [high(), low()], 0.85),
    ],
    "hardgr2": [
        pat(0.5, [one("G", FH), xlow()], 0.1),
        pat(0.5, [xhigh(), xlow()], 0.1),
        pat(0.5, [one("G", FH), low()], 0.1),
        pat(0.5, [high("S"), xlow()], 0.1),
    ],
    "hardnr2": [
        pat(0.5, [high(), low()], 0.1),
        pat(0.5, [xhigh(), xlow()], 0.1),
        pat(0.5, [high(), low()], 0.1),
        pat(0.5, [high(), xlow()], 0.1),
        pat(0.5, [xhigh(), low()], 0.1),
    ],
    "hardvr": [
        pat(0.5, [high("S", "V"), low()], 0.3),
        pat(0.5, [high("S"), low("N", "S")], 0.1),
        pat(0.5, [high(), low("N", "S")], 0.15),
        pat(0.5, [high("N", "V"), low()], 0.3),
    ],
}
# fmt: on


def document(patterns):
    entries = []
    for level, group in patterns.items():
        entry = {"level": level}
        for index, (rocks, power) in enumerate(group):
            records = [{"x": x, "y": y, "type": TYPE[k]} for k, x, y in rocks]
            records.append({"x": power[0], "y": power[1], "type": -1})
            entry[str(index)] = records
        entries.append(entry)
    return {"obstacles": entries}


def render(doc):
    """JSON with one record per line, so a diff shows which rock moved."""
    entries = []
    for entry in doc["obstacles"]:
        parts = [f'   "level": {json.dumps(entry["level"])}']
        for key, records in entry.items():
            if key == "level":
                continue
            lines = ",\n".join("    " + json.dumps(r) for r in records)
            parts.append(f'   "{key}": [\n{lines}\n   ]')
        entries.append("  {\n" + ",\n".join(parts) + "\n  }")
    return '{\n "obstacles": [\n' + ",\n".join(entries) + "\n ]\n}\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="check only, write nothing")
    args = ap.parse_args()
    problems = check(PATTERNS)
    for p in problems:
        print("make_patterns:", p)
    if problems:
        sys.exit(1)
    if not args.check:
        os.makedirs(os.path.dirname(OUT), exist_ok=True)
        with open(OUT, "w") as f:
            f.write(render(document(PATTERNS)))
        print(f"make_patterns: wrote {os.path.relpath(OUT)}")


if __name__ == "__main__":
    main()
