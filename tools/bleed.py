"""Edge bleeding for the images the game ships, done once here instead of at every start.

A fully transparent pixel next to visible ones takes the mean colour of its visible
8-neighbours (alpha stays 0), so linear filtering at a sprite's edge blends towards the
sprite's own colour instead of towards black. Pixels with any alpha keep their colour.
"""
import numpy as np
from PIL import Image


def bleed_edges(img):
    """Returns a copy of the RGBA image img with its transparent edges bled."""
    a = np.asarray(img.convert("RGBA"), dtype=np.int32)
    h, w = a.shape[:2]
    visible = a[:, :, 3] != 0
    padded_rgb = np.zeros((h + 2, w + 2, 3), dtype=np.int32)
    padded_vis = np.zeros((h + 2, w + 2), dtype=np.int32)
    padded_rgb[1:-1, 1:-1] = a[:, :, :3] * visible[:, :, None]
    padded_vis[1:-1, 1:-1] = visible
    total = np.zeros((h, w, 3), dtype=np.int32)
    count = np.zeros((h, w), dtype=np.int32)
    for dy in (0, 1, 2):
        for dx in (0, 1, 2):
            if dx == 1 and dy == 1:
                continue
            total += padded_rgb[dy:dy + h, dx:dx + w]
            count += padded_vis[dy:dy + h, dx:dx + w]
    fill = (~visible) & (count > 0)
    out = a.copy()
    out[fill, :3] = total[fill] // count[fill][:, None]
    return Image.fromarray(out.astype(np.uint8), "RGBA")


def opaque(img):
    """True when no pixel of img is transparent at all."""
    return img.mode != "RGBA" or img.getchannel("A").getextrema()[0] == 255
