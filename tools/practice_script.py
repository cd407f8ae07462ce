#!/usr/bin/env python3
"""Writes the input script that flies the practice flight from the main menu.

The script starts at the main menu (``--start menu``), taps play, flies the
whole practice course with the on-screen buttons (climb, dive, pick up and fire
the practice shot, into the low-air-pressure zone and out again), answers
every dialog with the touch it asks for, and ends in the story intro.

Input scripts count frames, so the script belongs to the fixed course and to
one screen shape. This tool finds it by playing the real binary headless over
and over: each pass plays the script so far, reads the trace, and either
answers the dialog that froze the flight or switches the held flight button
where the copter leaves the flight path below. The game is deterministic, so
what one pass saw up to a frame the next pass sees again.

    python3 tools/practice_script.py --binary build/default/zephyrix \\
        --size 1920x1080 --out tests/data/practice-1920x1080.txt
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

# Touches, as fractions of the visible area from its lower-left corner: the
# up button sits in the lower-right corner, the down button in the lower-left
# (the default layout), the shoot button in the middle of the bottom edge and
# the play button of the main menu one button height above it.
UP = (0.97, 0.04)
DOWN = (0.03, 0.04)
SHOOT = (0.5, 0.04)
ANYWHERE = (0.5, 0.55)
PLAY = (0.5, 0.13)
ANSWER = {"up": UP, "down": DOWN, "shoot": SHOOT, "any": ANYWHERE}

MENU_TAP = 20  # the menu is up and listening by then
ANSWER_DELAY = 30  # frames a dialog stays on screen before it is answered
TAP = 3  # frames a touch is held
MIN_HOLD = 4  # frames between two switches of the flight buttons
LOOKAHEAD = 240  # frames played past the last decision in one pass
TAIL = 120  # frames of the story intro after the practice

# The flight path as (course x in reference widths of 20 m, copter y in field heights):
# over the first rock, down under the second, level with the power-up and the
# rock behind it (which the shot clears), up over the staircase of rocks, into
# the low-air-pressure zone just past its top and straight back out.
PATH = [
    (0.0, 1.45),
    (1.15, 1.45),
    (1.45, 1.78),
    (1.9, 1.78),
    (2.25, 1.32),
    (2.7, 1.32),
    (3.05, 1.55),
    (3.6, 1.55),
    (3.95, 1.85),
    (4.3, 2.15),
    (4.65, 2.45),
    (5.2, 2.6),
    (5.5, 2.75),
    (7.0, 3.85),
    (7.2, 4.12),
    (7.6, 4.12),
    (7.85, 3.6),
    (10.5, 3.6),
]


def target(c):
    for (x0, y0), (x1, y1) in zip(PATH, PATH[1:]):
        if c <= x1:
            t = 0.0 if x1 == x0 else max(0.0, (c - x0) / (x1 - x0))
            return y0 + t * (y1 - y0)
    return PATH[-1][1]


def fmt(p):
    return "%.3f %.3f" % p


class Script:
    def __init__(self):
        self.lines = []
        self.held = None  # the touch held down now, or None

    def add(self, frame, text):
        self.lines.append((frame, text))

    def press(self, frame, where):
        self.add(frame, "touch down " + fmt(where))
        self.held = where

    def release(self, frame):
        if self.held is not None:
            self.add(frame, "touch up " + fmt(self.held))
            self.held = None

    def text(self, header):
        out = ["# " + h for h in header]
        out += ["%d %s" % (f, t) for f, t in self.lines]
        return "\n".join(out) + "\n"


def play(binary, size, script, frames, work):
    """Plays `script` for `frames` frames on a fresh profile; the trace rows."""
    path = os.path.join(work, "script.txt")
    with open(path, "w") as f:
        f.write(script.text([]))
    profile = os.path.join(work, "profile.db")
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(profile + suffix):
            os.remove(profile + suffix)
    trace = os.path.join(work, "trace.jsonl")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    subprocess.run([binary, "--headless", "--start", "menu", "--size", size, "--frames", str(frames),
                    "--profile", profile, "--input", path, "--trace", trace],
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(trace) as f:
        return [json.loads(line) for line in f]


def desired(row, prev):
    """The flight button the copter should hold after this frame."""
    c, h = row["tutorial"]["course"]
    vy = 0.0
    if prev is not None and "tutorial" in prev:
        vy = h - prev["tutorial"]["course"][1]
    ahead = 12  # frames: the copter answers a button with some lag
    err = target(c + 0.02) - (h + ahead * vy)
    if err > 0.03:
        return UP
    if err < -0.03:
        return DOWN
    return None


def generate(binary, size, log):
    script = Script()
    script.add(MENU_TAP, "touch down " + fmt(PLAY))
    script.add(MENU_TAP + TAP, "touch up " + fmt(PLAY))
    cur = MENU_TAP + TAP  # frames before this one are settled
    last_switch = 0
    dialogs = []
    with tempfile.TemporaryDirectory() as work:
        while True:
            rows = play(binary, size, script, cur + LOOKAHEAD, work)
            changed = False
            for i, row in enumerate(rows):
                frame = row["frame"]
                if frame < cur:
                    continue
                t = row.get("tutorial")
                if t is None:
                    if row["scene"] == "GameLayer" and frame > MENU_TAP + 10:
                        if row.get("phase") == "practice":
                            continue
                        script.release(frame + 1)
                        return script, dialogs, frame + 1 + TAIL
                    continue
                if row["copter"]["name"] in ("explode", "exploded"):
                    raise SystemExit("the copter crashed at frame %d (%.2f W, %.2f H): adjust PATH"
                                     % (frame, t["course"][0], t["course"][1]))
                if t["frozen"] and t["dialog"]:
                    script.release(frame + 1)
                    at = frame + ANSWER_DELAY
                    script.press(at, ANSWER[t["expectedInput"]])
                    script.release(at + TAP)
                    dialogs.append((frame, t["dialogStep"] - 1, t["dialog"], t["expectedInput"], at))
                    log("frame %d: %r answered at %d" % (frame, t["dialog"], at))
                    cur = at + TAP
                    last_switch = cur
                    changed = True
                    break
                want = desired(row, rows[i - 1] if i else None)
                if want != script.held and frame + 1 >= last_switch + MIN_HOLD:
                    script.release(frame + 1)
                    if want is not None:
                        script.press(frame + 1, want)
                    cur = last_switch = frame + 1
                    changed = True
                    break
            if not changed:
                if len(rows) < cur + LOOKAHEAD - 1:
                    raise SystemExit("the game stopped early at frame %d" % len(rows))
                cur += LOOKAHEAD // 2


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/default/zephyrix")
    ap.add_argument("--size", default="1920x1080")
    ap.add_argument("--out", required=True)
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args()
    log = (lambda s: None) if args.quiet else (lambda s: print(s, file=sys.stderr))
    script, dialogs, frames = generate(args.binary, args.size, log)
    header = ["The practice flight at %s from the main menu with a fresh profile," % args.size,
              "written by tools/practice_script.py (see the README). Play it with",
              "  zephyrix --headless --start menu --size %s --frames %d --input THIS" % (args.size, frames),
              "frames: %d" % frames]
    header += ["dialog %d at frame %d: %s (%s, answered at %d)"
               % (step, f, text.replace("\n", "|"), expected, at) for f, step, text, expected, at in dialogs]
    with open(args.out, "w") as f:
        f.write(script.text(header))
    log("wrote %s: %d events, %d frames" % (args.out, len(script.lines), frames))


if __name__ == "__main__":
    main()
