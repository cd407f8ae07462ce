#!/usr/bin/env python3
"""Asset stage: Zephyrix images, sprite sheets and body shapes.

Draws every frame from the vector art in tools/art, rasterises it for each resolution
class at that class's scale (sizes are design units at 2560 wide; 960 -> x0.375,
2048 -> x0.8), packs the frames into the sheets each class loads, writes the plain image
files per class folder, and writes "Cop.json" and "obsshape.json" at the asset root from
the same polygons the pictures are drawn with.

  build_images.py --src <repo>/assets --out <build>/assets [--keep-svg DIR] [--only 1,2,3]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

try:
    from PIL import Image
except ImportError:  # the build may pick an interpreter without Debian's imaging module
    system_python = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system_python) and os.path.exists(system_python):
        os.execv(system_python, [system_python] + sys.argv)
    raise

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "art"))
sys.path.insert(0, HERE)

import copters  # noqa: E402
import effects  # noqa: E402
import rocks  # noqa: E402
import scenes  # noqa: E402
import ui  # noqa: E402
from bleed import bleed_edges, opaque  # noqa: E402
from pack_sheets import pack  # noqa: E402
from qoi import save as save_qoi  # noqa: E402

# frame groups; the sheets below are made of these
GROUPS = {
    "cop1": [f"copter1{i}.png" for i in (1, 2, 3)],
    "cop2": [f"copter2{i}.png" for i in (1, 2, 3)],
    "cop3": [f"copter3{i}.png" for i in (1, 2, 3)],
    "cop4": [f"copter4{i}.png" for i in (1, 2, 3)],
    "cop5": [f"copter5{i}.png" for i in (1, 2, 3)],
    "obs": ["norrock.png", "spinrock.png", "volrock.png", "grndrock.png", "gravfield.png", "fireball1.png",
            "fireball2.png", "fireball3.png", "farnrock.png", "farvrock.png", "farsrock.png", "cloud.png",
            "planet.png"],
    "exp": [f"exp{i}.png" for i in range(1, 8)],
    "pick": ["coin.png", "sparkle.png", "shieldcoin.png", "boostcoin.png", "shootcoin.png", "coinsx2.png", "shield.png",
             "boost.png", "shooting.png", "warning.png", "hudplate1.png", "hudplate2.png", "hudplate3.png",
             "hudplate4.png", "hudplate5.png", "hudplate6.png"],
    "ui": ["buttonbg.png", "pause.png", "up.png", "play.png", "store.png", "settings.png", "ach.png",
           "credits.png", "stats.png", "home.png", "retry.png", "cost.png", "music.png", "soundon.png", "off.png",
           "swap.png", "flash.png", "side.png", "nameboard.png"],
    "title": ["zephyrix.png", "tarnwild.png"],
}

FILES = ["splashscreen.png", "dummy.png", "grnd.png", "gigrock.png", "layerbg.png", "magCoin.png"]

COMMON_SET = [("commonexplosionsheet", ["exp"]), ("commonsheet1", ["pick"]), ("commonsheet2", ["ui"]),
              ("titlesheet", ["title"])]

# class -> (folder, design size, scale, [(folder, sheet, groups)])
CLASSES = {
    1: ("firstRes", (2560, 1440), 1.0,
        [("firstRes", "classicsheet", ["cop2"]), ("firstRes", "hawkfirstressheet", ["cop4"]),
         ("firstRes", "obsheetfirstres", ["obs"]), ("firstRes", "rotorcar1sheet", ["cop5"]),
         ("firstRes", "zephyrixsheet", ["cop1"]), ("firstRes", "thebirdfirstressheet", ["cop3"])]
        + [("common", n, g) for n, g in COMMON_SET]),
    2: ("secondRes", (960, 540), 0.375,
        [("secondRes", "classicsheet", ["cop2"]), ("secondRes", "expolsionsheet", ["exp"]),
         ("secondRes", "menusheet", ["ui"]), ("secondRes", "metalhawksheet", ["cop4"]),
         ("secondRes", "obsheet", ["obs"]), ("secondRes", "rotorcar", ["cop5"]),
         ("secondRes", "spritesheet2", ["cop1", "pick"]), ("secondRes", "thebirdsheet", ["cop3"]),
         ("secondRes", "titlesheet", ["title"])]),
    # class 3 draws at 0.8, so it carries its own copy of the common set: "thirdRes" is
    # searched before "common", so these shadow the full-size ones
    3: ("thirdRes", (2048, 1536), 0.8,
        [("thirdRes", "classic3sheet", ["cop2"]), ("thirdRes", "hawk3sheet", ["cop4"]),
         ("thirdRes", "thirdressheet1", ["obs"]), ("thirdRes", "rotorcar3sheet", ["cop5"]),
         ("thirdRes", "zephyrix3sheet", ["cop1"]), ("thirdRes", "thebird3sheet", ["cop3"])]
        + [("thirdRes", n, g) for n, g in COMMON_SET]),
}


def all_frames():
    frames = {}
    for f in copters.frames() + rocks.frames() + effects.frames() + ui.frames():
        frames[f.name] = f
    frames["gigrock.png"] = rocks.sky_rock(rocks.gigrock())
    frames["magCoin.png"] = [t for t in effects.tokens() if t.name == "magCoin.png"][0]
    frames["grnd.png"] = scenes.grnd()
    frames["dummy.png"] = scenes.dummy()
    return frames


# Interface art (buttons, icons, the price button, the flight arrows, the title words) is
# laid out against text and rows that are fractions of the screen height, so it keeps its
# size in screen heights rather than in metres: in class 3, whose canvas is a third
# taller for its width than the others, it is drawn a third larger than the world art.
INTERFACE = GROUPS["ui"] + GROUPS["title"]


def interface_scale(cls):
    """Interface size relative to the world art of the class (1 for classes 1 and 2)."""
    _, (W, H), s, _ = CLASSES[cls]
    return (H / 1440) / s


# "layerbg.png": image width and its rounded box, as fractions of the design width and
# height. Class 3's image is wider than its canvas (cropped at the sides when drawn
# unscaled) so that the game-over card at 0.8 can hold "Total Coins: " at 0.09 H.
PANEL = {1: (1.0, 0.84, 0.92), 2: (1.0, 0.84, 0.92), 3: (1.125, 1.1, 0.9)}
# The part of the splash image that every screen of the class shows (width, height as
# fractions of the design size): class 1 runs from 5:4 (1800 wide) to 21:9 (1097 tall;
# 2560 x 1080 leaves 0.75), class 2 from 3:2 to 21:9, class 3 from 4:3 to 3:2.
SPLASH_SAFE = {1: (0.70, 0.75), 2: (0.84, 0.75), 3: (1.0, 0.88)}
# The splash is the one picture decoded before the first frame, so it also ships smaller,
# at these fractions of the class's canvas, as QOI (quick to decode): a 1920 x 1080 screen
# of class 1 reads "splashscreen_75.qoi" (1920 x 1080) instead of the 2560 x 1440 PNG.
# Class 2's canvas is already as small as its screens.
SPLASH_VARIANTS = {1: (0.5, 0.75), 3: (0.5, 0.75)}


def splash_variant_name(fraction):
    return f"splashscreen_{round(fraction * 100)}.qoi"


def ground_height(cls):
    """Design height of "grnd.png" in one class. Its top has to stand just under the
    copter's spawn at half the play field's height, and the play field is the same
    height in metres in every class (its class's 16:9 view), as are the obstacle lanes:
    so the strip keeps its height in metres, like the rest of the world art."""
    # a whole number of pixels: a fractional height makes the rasteriser fit the picture
    # inside the image, leaving the edge columns half transparent (a seam between pieces)
    _, _, s, _ = CLASSES[cls]
    return round(scenes.GRND_H * s) / s


def class_frames(frames, cls):
    """The frames of one class: the shared art plus the images sized for its shape."""
    folder, (W, H), s, _ = CLASSES[cls]
    out = dict(frames)
    iw, bw, bh = PANEL[cls]
    out["layerbg.png"] = scenes.layerbg(iw * W / s, H / s, bw * W / s, bh * H / s)
    out["splashscreen.png"] = scenes.splash(W / s, H / s, frames, SPLASH_SAFE[cls])
    k = interface_scale(cls)
    out["grnd.png"] = scenes.grnd(h=ground_height(cls))
    # the price coin is world art: its socket stays one coin width from the left edge
    out["cost.png"] = ui.cost(socket_x=64 / k)
    if k != 1:
        for name in INTERFACE:
            out[name] = ui.at_size(out[name], round(out[name].w * k))
    return out


def rasterise(jobs, workers):
    def run(job):
        svg_path, png_path = job
        subprocess.run(["rsvg-convert", "-o", png_path, svg_path], check=True)

    with ThreadPoolExecutor(max_workers=workers) as pool:
        list(pool.map(run, jobs))


# --- body shapes ---------------------------------------------------------------------

# where the extra boulders of the two ground-rock clusters sit, as centre offsets from
# the main boulder's centre in (boulder widths, boulder heights), y up
GROUND_S = [("groundrocks1", (0, 0)), ("groundrocks2", (0.35, -0.35)), ("groundrocks3", (-0.3, -0.55)),
            ("groundrocks4", (0.65, -0.55))]
GROUND_T = [("groundrock", (0, 0)), ("groundrock1", (-0.5, -0.3)), ("groundrock2", (0.4, -0.3))]


def normalised(frame, polys):
    """Design px (y down) -> units of the image width, y up, origin at the image centre."""
    w, h = frame.w, frame.h
    out = []
    for poly in polys:
        pts = [(x / w, (h - y) / w) for x, y in poly]
        # counter-clockwise in y-up coordinates
        area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
                   for i in range(len(pts)))
        if area < 0:
            pts.reverse()
        out.append([{"x": round(x, 5), "y": round(y, 5)} for x, y in pts])
    return out


def body(name, frame, polys):
    return {"name": name, "imagePath": frame.name, "origin": {"x": 0.5, "y": round(0.5 * frame.h / frame.w, 5)},
            "polygons": normalised(frame, polys), "circles": []}


def write_shapes(frames, out):
    cop = {"rigidBodies": [body(f"copter{m}", frames[f"copter{m}1.png"], frames[f"copter{m}1.png"].polygons)
                           for m in range(1, 6)]}
    g = frames["grndrock.png"]
    obs = [body("rock", frames["norrock.png"], frames["norrock.png"].polygons),
           body("spinner", frames["spinrock.png"], frames["spinrock.png"].polygons),
           body("volcanorock", frames["volrock.png"], frames["volrock.png"].polygons),
           body("giganticrock", frames["gigrock.png"], frames["gigrock.png"].polygons)]
    for name, (dx, dy) in GROUND_S + GROUND_T:
        polys = [[(x + dx * g.w, y - dy * g.h) for x, y in p] for p in g.polygons]
        obs.append(body(name, g, polys))
    for fname, doc in (("Cop.json", cop), ("obsshape.json", {"rigidBodies": obs})):
        with open(os.path.join(out, fname), "w", encoding="utf-8") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


def write_icon(src, out):
    """The game's icon, drawn once as an SVG: the window's at 256 px ("icon.png")
    and the desktop entry's, which the install lays out under share/icons."""
    svg = os.path.join(src, "art", "icon.svg")
    subprocess.run(["rsvg-convert", "-w", "256", "-h", "256", "-o", os.path.join(out, "icon.png"), svg], check=True)
    shutil.copyfile(svg, os.path.join(out, "icon.svg"))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--keep-svg", help="also keep the generated SVG documents in this folder")
    ap.add_argument("--only", default="1,2,3", help="resolution classes to build")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 4))
    args = ap.parse_args()
    if shutil.which("rsvg-convert") is None:
        sys.exit("images: rsvg-convert not found (Debian package librsvg2-bin; scripts/setup.sh installs it)")
    t0 = time.time()
    classes = [int(c) for c in args.only.split(",")]
    base = all_frames()
    os.makedirs(args.out, exist_ok=True)
    write_shapes(base, args.out)

    tmp = tempfile.TemporaryDirectory(prefix="zx-art-")
    work = args.keep_svg or tmp.name
    jobs = []
    per_class = {}
    for cls in classes:
        folder, _, scale, _ = CLASSES[cls]
        frames = class_frames(base, cls)
        per_class[cls] = frames
        d = os.path.join(work, f"class{cls}")
        os.makedirs(d, exist_ok=True)
        for name, fr in frames.items():
            svg = os.path.join(d, name[:-4] + ".svg")
            with open(svg, "w", encoding="utf-8") as f:
                f.write(fr.document(scale))
            jobs.append((svg, os.path.join(d, name)))
        for fraction in SPLASH_VARIANTS.get(cls, ()):
            name = splash_variant_name(fraction)
            svg = os.path.join(d, name + ".svg")
            with open(svg, "w", encoding="utf-8") as f:
                f.write(frames["splashscreen.png"].document(scale * fraction))
            jobs.append((svg, os.path.join(d, name + ".png")))
    rasterise(jobs, args.jobs)

    for cls in classes:
        folder, (W, H), scale, sheets = CLASSES[cls]
        d = os.path.join(work, f"class{cls}")
        images = {name: Image.open(os.path.join(d, name)).convert("RGBA") for name in per_class[cls]}
        for sheet_folder, sheet, groups in sheets:
            od = os.path.join(args.out, sheet_folder)
            os.makedirs(od, exist_ok=True)
            names = [n for g in groups for n in GROUPS[g]]
            size = pack([(n, images[n]) for n in names], os.path.join(od, sheet))
            print(f"  class {cls}: {sheet_folder}/{sheet}.plist {len(names)} frames, {size[0]}x{size[1]}")
        od = os.path.join(args.out, folder)
        for name in FILES:
            image = images[name]
            # Opaque pictures (the splash, the sky) are stored without alpha: less to
            # read and decode at start; the rest have their transparent edges bled.
            image = image.convert("RGB") if opaque(image) else bleed_edges(image)
            image.save(os.path.join(od, name))
        for fraction in SPLASH_VARIANTS.get(cls, ()):
            name = splash_variant_name(fraction)
            save_qoi(Image.open(os.path.join(d, name + ".png")).convert("RGB"), os.path.join(od, name))
    write_icon(args.src, args.out)
    print(f"images: {len(jobs)} rasterised in {time.time() - t0:.1f} s")


if __name__ == "__main__":
    main()
