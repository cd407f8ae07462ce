"""A writer of QOI images ("Quite OK Image" format), for the pictures on the start-up path.

A QOI file is about as small as a PNG of our flat vector art and decodes several times
faster (one pass, no inflate, no row filters); the engine's image loader reads it. Only
the splash variants use it: they are the one image decoded before the first frame.
"""
import struct

_OP_INDEX, _OP_DIFF, _OP_LUMA, _OP_RUN, _OP_RGB, _OP_RGBA = 0x00, 0x40, 0x80, 0xC0, 0xFE, 0xFF
_END = b"\x00" * 7 + b"\x01"


def _signed(v):
    """A channel difference wrapped to -128..127, as the decoder adds it back."""
    return ((v + 128) & 255) - 128


def encode(img):
    """The PIL image `img` (RGB or RGBA) as the bytes of a QOI file."""
    channels = 4 if img.mode == "RGBA" else 3
    rgba = img.convert("RGBA")
    w, h = rgba.size
    out = bytearray(b"qoif" + struct.pack(">IIBB", w, h, channels, 0))
    # every pixel as one 32-bit word, r in the low byte
    pixels = memoryview(rgba.tobytes()).cast("I")
    index = [0] * 64
    prev, pr, pg, pb, pa = 255 << 24, 0, 0, 0, 255
    run = 0
    put = out.append
    for v in pixels:
        if v == prev:
            run += 1
            if run == 62:
                put(_OP_RUN | 61)
                run = 0
            continue
        if run:
            put(_OP_RUN | (run - 1))
            run = 0
        r, g, b, a = v & 255, (v >> 8) & 255, (v >> 16) & 255, v >> 24
        slot = (r * 3 + g * 5 + b * 7 + a * 11) & 63
        if index[slot] == v:
            put(_OP_INDEX | slot)
        else:
            index[slot] = v
            if a != pa:
                out += bytes((_OP_RGBA, r, g, b, a))
            else:
                dr, dg, db = _signed(r - pr), _signed(g - pg), _signed(b - pb)
                if -2 <= dr <= 1 and -2 <= dg <= 1 and -2 <= db <= 1:
                    put(_OP_DIFF | ((dr + 2) << 4) | ((dg + 2) << 2) | (db + 2))
                elif -32 <= dg <= 31 and -8 <= dr - dg <= 7 and -8 <= db - dg <= 7:
                    put(_OP_LUMA | (dg + 32))
                    put(((dr - dg + 8) << 4) | (db - dg + 8))
                else:
                    out += bytes((_OP_RGB, r, g, b))
        prev, pr, pg, pb, pa = v, r, g, b, a
    if run:
        put(_OP_RUN | (run - 1))
    out += _END
    return bytes(out)


def save(img, path):
    with open(path, "wb") as f:
        f.write(encode(img))
