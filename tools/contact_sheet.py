#!/usr/bin/env python3
"""Renders every frame one resolution class loads, plus its plain image files, with their
names and sizes, into one PNG, so the whole set can be judged at a glance.

  contact_sheet.py --assets <build>/assets --class 1 --out /tmp/class1.png
"""
import argparse
import os
import json
import plistlib
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    system_python = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system_python) and os.path.exists(system_python):
        os.execv(system_python, [system_python] + sys.argv)
    raise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from build_images import CLASSES, FILES  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# picture -> body drawn over it with --outlines
OUTLINES = {"copter11.png": "copter1", "copter21.png": "copter2", "copter31.png": "copter3",
            "copter41.png": "copter4", "copter51.png": "copter5", "norrock.png": "rock", "spinrock.png": "spinner",
            "volrock.png": "volcanorock", "gigrock.png": "giganticrock", "grndrock.png": "groundrocks1"}

# the two ground-rock clusters: child centres in the main boulder's frame (origin at its
# lower-left corner, in boulder widths and heights), and the bodies that go with them
CLUSTERS = {"ground cluster S": ([(0.5, 0.5), (0.85, 0.15), (0.2, -0.05), (1.15, -0.05)],
                                 ["groundrocks1", "groundrocks2", "groundrocks3", "groundrocks4"]),
            "ground cluster T": ([(0.5, 0.5), (0.0, 0.2), (0.9, 0.2)], ["groundrock", "groundrock1", "groundrock2"])}


def load_bodies(assets):
    bodies = {}
    for name in ("Cop.json", "obsshape.json"):
        with open(os.path.join(assets, name), encoding="utf-8") as f:
            for b in json.load(f)["rigidBodies"]:
                bodies.setdefault(b["name"], b)
    return bodies


def draw_outline(img, body, ox=0.0, oy=0.0, scale=1.0):
    """Draws a body's polygons over its picture; (ox, oy) is where the picture's
    lower-left corner sits in img, in pixels, y down to the corner."""
    draw = ImageDraw.Draw(img)
    w = img.size[0] if scale == 1.0 else scale
    for poly in body["polygons"]:
        pts = [(ox + p["x"] * w, oy - p["y"] * w) for p in poly]
        draw.line(pts + [pts[0]], fill=(255, 0, 200, 255), width=2)


def cluster(frames, bodies, title):
    """The main boulder with its children placed as the ground rock places them."""
    g = frames["grndrock.png"]
    w, h = g.size
    spots, names = CLUSTERS[title]
    canvas = Image.new("RGBA", (int(w * 2.4), int(h * 2.4)), (0, 0, 0, 0))
    base_x, base_y = int(w * 0.7), int(h * 1.2)  # main boulder's lower-left corner, y down
    for i, (cx, cy) in enumerate(spots):
        x = base_x + cx * w - w / 2
        y = base_y - cy * h - h / 2
        canvas.alpha_composite(g, (int(x), int(y)))
    for n in names:
        draw_outline(canvas, bodies[n], base_x, base_y, w)
    return canvas


def parse_rect(s):
    nums = [int(float(v)) for v in s.replace("{", " ").replace("}", " ").replace(",", " ").split()]
    return nums


def sheet_frames(path):
    """Yields (name, untrimmed RGBA image) for each frame of one sheet."""
    with open(path, "rb") as f:
        pl = plistlib.load(f)
    tex = Image.open(os.path.join(os.path.dirname(path), pl["metadata"]["textureFileName"])).convert("RGBA")
    for name, fr in sorted(pl["frames"].items()):
        x, y, w, h = parse_rect(fr["frame"])
        sw, sh = parse_rect(fr["sourceSize"])
        sx, sy, _, _ = parse_rect(fr["sourceColorRect"])
        if fr["rotated"]:
            part = tex.crop((x, y, x + h, y + w)).transpose(Image.Transpose.ROTATE_90)
        else:
            part = tex.crop((x, y, x + w, y + h))
        full = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
        full.paste(part, (sx, sy))
        yield name, full


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--class", dest="cls", type=int, required=True, choices=(1, 2, 3))
    ap.add_argument("--out", required=True)
    ap.add_argument("--cell", type=int, default=300)
    ap.add_argument("--outlines", action="store_true", help="draw the physics outlines over their pictures")
    args = ap.parse_args()
    folder, (W, H), scale, sheets = CLASSES[args.cls]
    items = []
    for sheet_folder, sheet, _ in sheets:
        for name, img in sheet_frames(os.path.join(args.assets, sheet_folder, sheet + ".plist")):
            items.append((name, sheet, img))
    for name in FILES:
        items.append((name, "file", Image.open(os.path.join(args.assets, folder, name)).convert("RGBA")))

    if args.outlines:
        bodies = load_bodies(args.assets)
        by_name = {n: im for n, _, im in items}
        for n, _, im in items:
            if n in OUTLINES:
                draw_outline(im, bodies[OUTLINES[n]], 0, im.size[1])
        for title in CLUSTERS:
            items.append((title, "shapes", cluster(by_name, bodies, title)))
    cell, label = args.cell, 40
    cols = 8
    rows = (len(items) + cols - 1) // cols
    sheet_img = Image.new("RGBA", (cols * cell, rows * (cell + label) + 60), (40, 44, 60, 255))
    draw = ImageDraw.Draw(sheet_img)
    font = ImageFont.truetype(FONT, 15)
    big = ImageFont.truetype(FONT, 28)
    draw.text((10, 14), f"Zephyrix class {args.cls} ({folder}, {W}x{H}, scale {scale})", fill="white", font=big)
    for i, (name, sheet, img) in enumerate(items):
        cx, cy = (i % cols) * cell, 60 + (i // cols) * (cell + label)
        # a sky gradient behind each frame, as in the game
        for yy in range(cell):
            t = yy / cell
            col = (int(70 + 120 * t), int(130 + 90 * t), int(230 - 10 * t), 255)
            draw.line([(cx + 2, cy + yy), (cx + cell - 3, cy + yy)], fill=col)
        k = min(1.0, (cell - 12) / max(img.size))
        shown = img.resize((max(1, int(img.size[0] * k)), max(1, int(img.size[1] * k))), Image.LANCZOS) if k < 1 else img
        sheet_img.alpha_composite(shown, (cx + (cell - shown.size[0]) // 2, cy + (cell - shown.size[1]) // 2))
        draw.rectangle([cx + 2, cy, cx + cell - 3, cy + cell - 1], outline=(20, 20, 30, 255))
        draw.text((cx + 6, cy + cell + 2), name, fill="white", font=font)
        draw.text((cx + 6, cy + cell + 20), f"{img.size[0]}x{img.size[1]}  {sheet}", fill=(180, 190, 210), font=font)
    sheet_img.convert("RGB").save(args.out)
    print(f"{args.out}: {len(items)} images")


if __name__ == "__main__":
    main()
