"""Whole-screen images and plain image files: panel, splash card, ground strip, blank."""
import math
import random
import re

from svg import Frame, Ids, circle_d, ellipse_d, fmt, linear_grad, path, radial_grad, rect_d

_embed_n = [0]


def embed(frame, x, y, scale=1.0, extra=""):
    """Places another frame's art inside a document, its ids renamed so they cannot clash."""
    _embed_n[0] += 1
    p = f"e{_embed_n[0]}"
    text = frame.defs + frame.body
    text = re.sub(r'id="g', f'id="{p}g', text)
    text = re.sub(r"url\(#g", f"url(#{p}g", text)
    return (f'<svg x="{fmt(x)}" y="{fmt(y)}" width="{fmt(frame.w * scale)}" height="{fmt(frame.h * scale)}" '
            f'viewBox="0 0 {frame.w} {frame.h}" overflow="visible" {extra}>{text}</svg>')


def layerbg(w, h, box_w, box_h):
    """The translucent dark panel behind menus and the game-over card. The image keeps the
    class's full design size; the rounded box inside it (box_w x box_h, centred) leaves
    clear margins, so that the card at 0.8 still fits a 21:9 screen's height and a 5:4
    screen's width, while the menus that draw it unscaled keep a panel filling most of
    the screen."""
    ids = Ids()
    g, g2 = ids(), ids()
    x0, y0 = (w - box_w) / 2, (h - box_h) / 2
    m = 0.025 * box_h  # inset of the inner rim
    defs = linear_grad(g, [(0, "#2b2350", 0.9), (1, "#120e24", 0.92)])
    defs += linear_grad(g2, [(0, "#ffffff", 0.12), (1, "#ffffff", 0)])
    r = 0.045 * box_h
    sw = 0.006 * box_h
    out = [path(rect_d(x0 + sw / 2, y0 + sw / 2, box_w - sw, box_h - sw, r), fill=f"url(#{g})", stroke="#8f7cd6",
                sw=sw, extra='stroke-opacity="0.8"')]
    out.append(path(rect_d(x0 + 2 * m, y0 + m, box_w - 4 * m, 0.12 * box_h, r * 0.8), fill=f"url(#{g2})"))
    out.append(path(rect_d(x0 + m, y0 + m, box_w - 2 * m, box_h - 2 * m, r * 0.8), stroke="#ffffff",
                    sw=0.002 * box_h, extra='stroke-opacity="0.15"'))
    return Frame("layerbg.png", w, h, "".join(out), [], defs)


# The ground strip, in design units of class 1 (128 px to the metre). The game places a
# piece's centre at 0.15 of its height, so the image top (the physics top) stands at 0.65
# of it: 520 px, a little under the largest copter's underside at its spawn, half a 16:9
# view's height (720 - 132), and low enough to leave that copter a corridor between the
# ground-rock clusters and the lowest rocks of the first lane.
GRND_W, GRND_H = 2560, 800
GRND_TOP = 34  # mean soil surface under the grass lip
# The last rows are stretched downward beneath each piece, so the bottom is one plain colour.
GRND_DEEP = "#2b1d14"
GRND_PLAIN = 110  # height of the plain band at the bottom


def _wavy(x, y0, parts):
    """y0 plus a sum of sines (amplitude, period, phase); every period divides the width."""
    return y0 + sum(a * math.sin(2 * math.pi * x / p + ph) for a, p, ph in parts)


def _band(w, n, top, bottom):
    """A closed area between two wavy lines, running one step past both edges."""
    xs = [w * i / n for i in range(-1, n + 2)]
    d = "M" + " L".join(f"{fmt(x)},{fmt(top(x))}" for x in xs)
    d += " L" + " L".join(f"{fmt(x)},{fmt(bottom(x))}" for x in reversed(xs)) + " Z"
    return d


def _line(w, n, f):
    xs = [w * i / n for i in range(-1, n + 2)]
    return "M" + " L".join(f"{fmt(x)},{fmt(f(x))}" for x in xs)


def _pebble(out, rng, x0, cell, y_lo, y_hi, r_lo, r_hi, colours):
    """One stone kept inside its cell (outline included), so the strip still tiles."""
    fill, light, edge = colours
    rx = r_lo + (r_hi - r_lo) * rng.random()
    ry = rx * (0.55 + 0.3 * rng.random())
    m = rx + 4
    x = x0 + m + (cell - 2 * m) * rng.random()
    y = y_lo + (y_hi - y_lo) * rng.random()
    out.append(path(ellipse_d(x, y, rx, ry), fill=fill, stroke=edge, sw=max(3, 0.12 * ry)))
    out.append(path(ellipse_d(x - rx * 0.3, y - ry * 0.35, rx * 0.45, ry * 0.33), fill=light,
                    extra='opacity="0.8"'))


def grnd(w=GRND_W, h=GRND_H):
    """The ground strip: a grass lip along the very top (the physics top), layered soil
    with strata, roots and stones below it, and a deep soil that darkens into a plain
    band at the bottom. Every decoration repeats with a period that divides the width,
    or stays inside one cell of such a period, so two pieces laid end to end join
    without a seam; nothing strokes the left or right edge."""
    assert h >= GRND_H, "the soil layers need the full design height"
    ids = Ids()
    g, gd = ids(), ids()
    rng = random.Random(3)
    period = w / 20  # 128 px: the grass and surface ripple
    n = 160
    plain = h - GRND_PLAIN
    surface = [(8, period, 0), (4, period / 3, 0)]

    def soil_top(x):
        return _wavy(x, GRND_TOP, surface)

    # the layers keep their depth below the grass whatever the image height; a taller
    # strip only has more deep soil
    shades = ((0, "#7d5434"), (190, "#6c4629"), (440, "#553620"), (630, "#3d2819"), (plain, GRND_DEEP))
    defs = linear_grad(g, [(fmt(min(y, plain) / h), c, None) for y, c in shades] + [(1, GRND_DEEP, None)])
    d = f"M0,{h}" + "".join(f" L{fmt(w * i / n)},{fmt(soil_top(w * i / n))}" for i in range(n + 1))
    out = [path(d + f" L{w},{h} Z", fill=f"url(#{g})")]

    # strata: wavy bands of clay, red earth, gravel and dark loam, each with a lit top seam
    strata = ((150, 46, "#9a6a3e", 0.5, [(10, w / 4, 0.0), (5, w / 10, 1.0)]),
              (270, 58, "#8a4a2c", 0.42, [(12, w / 5, 2.0), (6, w / 16, 0.5)]),
              (405, 40, "#6e5a48", 0.5, [(9, w / 4, 4.0), (4, w / 20, 2.5)]),
              (520, 70, "#2f1f15", 0.45, [(14, w / 5, 5.0), (6, w / 8, 1.5)]),
              (650, 34, "#5a3c28", 0.35, [(8, w / 4, 3.0), (3, w / 10, 0.2)]))
    for y0, thick, col, op, parts in strata:
        # the lower seam follows the upper one's long wave but not its ripple, so a band
        # swells and thins along the strip
        def top(x, y0=y0, parts=parts):
            return _wavy(x, y0, parts)

        def low(x, y0=y0, parts=parts, thick=thick):
            return _wavy(x, y0 + thick, parts[:1])

        out.append(path(_band(w, n, top, low), fill=col, extra=f'opacity="{op}"'))
        out.append(path(_line(w, n, top), stroke="#c8955e", sw=4, extra='opacity="0.35"'))
        out.append(path(_line(w, n, low), stroke="#24170f", sw=5, extra='opacity="0.35"'))

    # the gravel band is packed with small grey stones, the others hold a few brown ones
    cell = period
    brown = ("#8d6a4a", "#b08a63", "#2e1f14")
    grey = ("#857a70", "#b3aaa0", "#2b2420")
    for k in range(20):
        x0 = k * cell
        for _ in range(3):
            _pebble(out, rng, x0, cell, 70, 140, 7, 16, brown)
        for _ in range(2):
            _pebble(out, rng, x0, cell, 215, 260, 8, 18, brown)
        for _ in range(5):
            _pebble(out, rng, x0, cell, 408, 442, 6, 13, grey)
        for _ in range(2):
            _pebble(out, rng, x0, cell, 340, 500, 10, 22, brown)
        _pebble(out, rng, x0, cell, 600, 720, 8, 16, ("#4a3424", "#6b4c34", "#1c130d"))
    # a few large buried stones, one per wide cell
    wide = w / 10
    for k in range(10):
        _pebble(out, rng, k * wide, wide, 300, 600, 30, 52, grey if k % 2 else brown)

    # roots reaching down from the grass, each inside its own cell
    for k in range(20):
        if rng.random() < 0.35:
            continue
        x = k * cell + 30 + (cell - 60) * rng.random()
        y = GRND_TOP + 20
        d = f"M{fmt(x)},{fmt(y)}"
        for _ in range(4):
            x += -12 + 24 * rng.random()
            y += 18 + 16 * rng.random()
            x = min(max(x, k * cell + 12), (k + 1) * cell - 12)
            d += f" L{fmt(x)},{fmt(y)}"
        out.append(path(d, stroke="#3a2616", sw=5, extra='opacity="0.7"'))
        out.append(path(d, stroke="#a07850", sw=2, extra='opacity="0.5"'))

    # the deep soil darkens into the plain bottom band through a soft shade
    defs += linear_grad(gd, [(0, GRND_DEEP, 0), (1, GRND_DEEP, 1)])
    out.append(path(rect_d(-4, plain - 150, w + 8, 150), fill=f"url(#{gd})"))
    out.append(path(rect_d(-4, plain, w + 8, h - plain + 4), fill=GRND_DEEP))

    # grass lip along the top; it runs one step past both edges, so its outline never
    # draws a dark vertical stroke where two pieces meet
    lip = 36
    grass = f"M{fmt(-w / n)},{GRND_TOP + lip}"
    for i in range(-1, n + 2):
        x = w * i / n
        grass += f" L{fmt(x)},{fmt(_wavy(x, GRND_TOP - 12, surface))}"
    grass += f" L{fmt(w + w / n)},{GRND_TOP + lip}"
    for i in range(n + 1, -2, -1):
        x = w * i / n
        grass += f" L{fmt(x)},{fmt(GRND_TOP + lip + 6 * math.sin(2 * math.pi * x / (period / 2)))}"
    grass += " Z"
    out.append(path(grass, fill="#4f9d3a", stroke="#1f3d17", sw=6))
    out.append(path(_line(w, n, lambda x: _wavy(x, GRND_TOP - 4, surface)), stroke="#7fcf5a", sw=5,
                    extra='opacity="0.6"'))
    for k in range(20):
        x0 = k * period
        for _ in range(5):
            x = x0 + 10 + (period - 28) * rng.random()
            base = _wavy(x, GRND_TOP - 4, surface)
            tall, lean = min(12 + 12 * rng.random(), base - 3), -5 + 10 * rng.random()
            out.append(path(f"M{fmt(x)},{fmt(base)} l{fmt(4 + lean)},{fmt(-tall)} l{fmt(4 - lean)},{fmt(tall)}",
                            fill="#6cc04a", stroke="#1f3d17", sw=3))
    return Frame("grnd.png", w, h, "".join(out), [], defs)


def dummy():
    return Frame("dummy.png", 392, 392, "")


def splash(w, h, parts, safe=(1.0, 1.0)):
    """The title card: a dusk sky over the rocks, the first copter and the two title words.
    The image is drawn unscaled at the centre of the screen, so wide screens crop its top
    and bottom and narrow ones its sides: everything that matters sits inside the safe box
    (safe = its width and height as fractions of the image) that every screen shape of the
    class shows; the sky, clouds and ground run on past it."""
    ids = Ids()
    g, g2 = ids(), ids()
    sw, sh = safe[0] * w, safe[1] * h
    x0, y0 = (w - sw) / 2, (h - sh) / 2
    x1, y1 = x0 + sw, y0 + sh
    k = h / 1440
    gy = y1 - 0.1 * sh  # ground top: a strip of ground still shows on the widest screen
    defs = linear_grad(g, [(0, "#1b2a6b", None), (0.5, "#3a6fd8", None), (0.8, "#ff9f6e", None),
                           (1, "#ffd6a5", None)], y2=f"{gy / h:.3f}")
    defs += radial_grad(g2, [(0, "#fff3b0", 0.9), (1, "#fff3b0", 0)])
    out = [path(rect_d(0, 0, w, h), fill=f"url(#{g})")]
    out.append(path(circle_d(x0 + 0.75 * sw, gy - 0.12 * sh, 0.22 * h), fill=f"url(#{g2})"))
    out.append(embed(parts["planet.png"], x0 + 0.04 * sw, y0 + 0.05 * sh, 0.7 * k))
    for fx, fy, sc in ((-0.1, 0.5, 0.8), (0.6, 0.06, 0.6), (0.8, 0.4, 1.0), (0.26, 0.62, 0.5), (1.02, 0.15, 0.7)):
        out.append(embed(parts["cloud.png"], x0 + fx * sw, y0 + fy * sh, sc * k, 'opacity="0.9"'))
    for fx, fy, name, sc in ((0.14, 0.52, "farnrock.png", 0.7), (0.7, 0.5, "farvrock.png", 0.8),
                             (0.9, 0.25, "farsrock.png", 0.6), (0.34, 0.64, "farnrock.png", 0.5)):
        out.append(embed(parts[name], x0 + fx * sw, y0 + fy * sh, sc * k, 'opacity="0.6"'))
    # the ground: the strip's own art, with its deep soil carried on to the image's bottom
    gs = w / 2560
    gtop = gy - GRND_TOP * gs
    out.append(path(rect_d(0, gtop + (GRND_H - GRND_PLAIN) * gs, w, h), fill=GRND_DEEP))
    out.append(embed(parts["grnd.png"], 0, gtop, gs))
    nr, vr = parts["norrock.png"], parts["volrock.png"]
    rs = 0.8 * k
    out.append(embed(nr, x0 + 0.03 * sw, gy - 0.88 * nr.h * rs, rs))
    out.append(embed(vr, x1 - 0.03 * sw - vr.w * rs, gy - 0.88 * vr.h * rs, rs))
    t1, t2 = parts["zephyrix.png"], parts["tarnwild.png"]
    ts = min(1.5 * k, 0.6 * sw / max(t1.w, t2.w))
    ty = y0 + 0.1 * sh
    out.append(embed(t1, (w - t1.w * ts) / 2, ty, ts))
    out.append(embed(t2, (w - t2.w * ts) / 2, ty + t1.h * ts, ts))
    cop = parts["copter11.png"]
    cx, cy = 0.5 * w, ty + (t1.h + t2.h) * ts + 0.5 * (gy - ty - (t1.h + t2.h) * ts)
    cs = 246 * k / cop.h  # the copter drawn 246 units high on the card, whatever its frame
    out.append(f'<g transform="rotate(-6 {fmt(cx)} {fmt(cy)})">'
               + embed(cop, cx - cop.w * cs / 2, cy - cop.h * cs / 2, cs) + "</g>")
    return Frame("splashscreen.png", w, h, "".join(out), [], defs)
