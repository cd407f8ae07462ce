#!/usr/bin/env python3
"""Zephyrix sprite-sheet packer.

Trims each frame to its opaque pixels, packs the trimmed boxes into one texture with a
max-rects packer (a frame may be stored turned 90 degrees clockwise when that packs
better), pads every box by 2 px with its edge pixels extruded so filtering never bleeds a
neighbour in, and writes the texture plus an XML property list (format 2) that the
engine's sprite-frame cache reads.

As a command: pack_sheets.py OUT_BASENAME FRAME.png [FRAME.png ...]
(the frame name is the file's base name).
"""
import os
import sys

import numpy as np
from PIL import Image

from bleed import bleed_edges

PAD = 2
MAX_SIDE = 4096


def trim(img):
    """Returns (trimmed image, (x0, y0, w, h)) with the box centred so that the frame's
    offset stays a whole number of pixels."""
    a = np.asarray(img.getchannel("A"))
    ys, xs = np.nonzero(a)
    W, H = img.size
    if len(xs) == 0:
        x0, y0, x1, y1 = 0, 0, min(W, 2), min(H, 2)
    else:
        x0, x1 = int(xs.min()), int(xs.max()) + 1
        y0, y1 = int(ys.min()), int(ys.max()) + 1
    # keep (x0 + x1 - W) and (y0 + y1 - H) even: integer offsets
    if (x0 + x1 - W) % 2:
        if x1 < W:
            x1 += 1
        else:
            x0 -= 1
    if (y0 + y1 - H) % 2:
        if y1 < H:
            y1 += 1
        else:
            y0 -= 1
    return img.crop((x0, y0, x1, y1)), (x0, y0, x1 - x0, y1 - y0)


class MaxRects:
    """Best-short-side-fit max-rects bin."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.free = [(0, 0, w, h)]

    def find(self, w, h, allow_rot):
        best = None
        for fx, fy, fw, fh in self.free:
            for rw, rh, rot in ((w, h, False), (h, w, True)) if allow_rot else ((w, h, False),):
                if rw <= fw and rh <= fh:
                    short = min(fw - rw, fh - rh)
                    long_ = max(fw - rw, fh - rh)
                    key = (short, long_, fy, fx)
                    if best is None or key < best[0]:
                        best = (key, fx, fy, rw, rh, rot)
        return best

    def place(self, x, y, w, h):
        new_free = []
        for fx, fy, fw, fh in self.free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                new_free.append((fx, fy, fw, fh))
                continue
            if x > fx:
                new_free.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                new_free.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                new_free.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                new_free.append((fx, y + h, fw, fy + fh - y - h))
        # drop rectangles contained in others
        pruned = []
        for i, a in enumerate(new_free):
            contained = False
            for j, b in enumerate(new_free):
                if i != j and a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]:
                    if a != b or i > j:
                        contained = True
                        break
            if not contained:
                pruned.append(a)
        self.free = pruned


def try_pack(items, w, h):
    """items: list of (name, trimmed image). Returns placements or None."""
    bin_ = MaxRects(w, h)
    order = sorted(items, key=lambda it: (-max(it[1].size), -min(it[1].size), it[0]))
    placed = {}
    for name, im in order:
        bw, bh = im.size[0] + 2 * PAD, im.size[1] + 2 * PAD
        found = bin_.find(bw, bh, allow_rot=True)
        if found is None:
            return None
        _, x, y, rw, rh, rot = found
        bin_.place(x, y, rw, rh)
        placed[name] = (x + PAD, y + PAD, rot)
    return placed


def sheet_sizes():
    sizes = []
    s = 64
    while s <= MAX_SIDE:
        sizes.append((s, s))
        if s * 2 <= MAX_SIDE:
            sizes.append((s * 2, s))
            sizes.append((s, s * 2))
        s *= 2
    return sorted(set(sizes), key=lambda wh: (wh[0] * wh[1], max(wh)))


def extrude(canvas, im, x, y):
    """Pastes im at (x, y) and repeats its outermost pixels one more pixel outward."""
    w, h = im.size
    canvas.paste(im, (x, y))
    canvas.paste(im.crop((0, 0, w, 1)), (x, y - 1))
    canvas.paste(im.crop((0, h - 1, w, h)), (x, y + h))
    canvas.paste(im.crop((0, 0, 1, h)), (x - 1, y))
    canvas.paste(im.crop((w - 1, 0, w, h)), (x + w, y))
    for cx, cy, px, py in ((0, 0, -1, -1), (w - 1, 0, w, -1), (0, h - 1, -1, h), (w - 1, h - 1, w, h)):
        canvas.putpixel((x + px, y + py), im.getpixel((cx, cy)))


def pack(frames, out_base):
    """frames: list of (name, PIL RGBA image). Writes out_base.png and out_base.plist.
    Returns the texture size."""
    trimmed = {}
    for name, img in frames:
        t, box = trim(img.convert("RGBA"))
        trimmed[name] = (t, box, img.size)
    items = [(n, v[0]) for n, v in trimmed.items()]
    placement = None
    for w, h in sheet_sizes():
        placement = try_pack(items, w, h)
        if placement is not None:
            break
    if placement is None:
        raise SystemExit(f"pack_sheets: {os.path.basename(out_base)} does not fit in {MAX_SIDE}x{MAX_SIDE}")
    canvas = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    entries = []
    for name in sorted(trimmed):
        t, (x0, y0, tw, th), (sw, sh) = trimmed[name]
        x, y, rot = placement[name]
        stored = t.transpose(Image.Transpose.ROTATE_270) if rot else t  # 90 degrees clockwise
        extrude(canvas, stored, x, y)
        ox = (x0 + tw / 2) - sw / 2
        oy = -((y0 + th / 2) - sh / 2)
        entries.append((name, x, y, tw, th, rot, int(ox), int(oy), x0, y0, sw, sh))
    canvas = bleed_edges(canvas)
    canvas.save(out_base + ".png", optimize=False, compress_level=6)
    with open(out_base + ".plist", "w", encoding="utf-8") as f:
        f.write(plist_text(entries, os.path.basename(out_base) + ".png", (w, h)))
    return (w, h)


def plist_text(entries, texture, size):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">',
        "<dict>",
        "  <key>frames</key>",
        "  <dict>",
    ]
    for name, x, y, tw, th, rot, ox, oy, x0, y0, sw, sh in entries:
        lines += [
            f"    <key>{name}</key>",
            "    <dict>",
            "      <key>frame</key>",
            f"      <string>{{{{{x},{y}}},{{{tw},{th}}}}}</string>",
            "      <key>offset</key>",
            f"      <string>{{{ox},{oy}}}</string>",
            "      <key>rotated</key>",
            "      <true/>" if rot else "      <false/>",
            "      <key>sourceColorRect</key>",
            f"      <string>{{{{{x0},{y0}}},{{{tw},{th}}}}}</string>",
            "      <key>sourceSize</key>",
            f"      <string>{{{sw},{sh}}}</string>",
            "    </dict>",
        ]
    lines += [
        "  </dict>",
        "  <key>metadata</key>",
        "  <dict>",
        "    <key>format</key>",
        "    <integer>2</integer>",
        "    <key>realTextureFileName</key>",
        f"    <string>{texture}</string>",
        "    <key>size</key>",
        f"    <string>{{{size[0]},{size[1]}}}</string>",
        "    <key>textureFileName</key>",
        f"    <string>{texture}</string>",
        "  </dict>",
        "</dict>",
        "</plist>",
        "",
    ]
    return "\n".join(lines)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    frames = [(os.path.basename(p), Image.open(p)) for p in argv[2:]]
    size = pack(frames, argv[1])
    print(f"{argv[1]}: {len(frames)} frames in {size[0]}x{size[1]}")


if __name__ == "__main__":
    main(sys.argv)
