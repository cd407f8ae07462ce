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


def grnd(w=2560, h=256):
    """The ground strip. Its top edge is the physics top; the decoration repeats with a
    period that divides the width, so two pieces laid end to end join without a seam."""
    ids = Ids()
    g = ids()
    defs = linear_grad(g, [(0, "#7a5232", None), (1, "#3e2a1c", None)])
    period = w / 20
    top = 26
    d = f"M0,{h} L0,{top}"
    n = 80
    for i in range(n + 1):
        x = w * i / n
        y = top + 8 * math.sin(2 * math.pi * x / period) + 4 * math.sin(2 * math.pi * x / (period / 3))
        d += f" L{fmt(x)},{fmt(y)}"
    d += f" L{w},{h} Z"
    out = [path(d, fill=f"url(#{g})")]
    # strata bands
    for y, col in ((110, "#5e3f27"), (170, "#4a3120"), (220, "#3a2618")):
        out.append(path(rect_d(0, y, w, 10), fill=col, extra='opacity="0.7"'))
    # pebbles: scattered, but each stays inside its own period so the strip still tiles
    rng = random.Random(3)
    for k in range(20):
        x0 = k * period
        for _ in range(4):
            rx, ry = 8 + 14 * rng.random(), 5 + 7 * rng.random()
            x = x0 + rx + (period - 2 * rx) * rng.random()
            y = 70 + (h - 90) * rng.random()
            out.append(path(ellipse_d(x, y, rx, ry), fill="#8d6a4a", stroke="#2e1f14", sw=4))
            out.append(path(ellipse_d(x - rx * 0.3, y - ry * 0.35, rx * 0.45, ry * 0.35), fill="#b08a63"))
    # grass lip along the top
    # The lip runs one step past both edges, so its outline never draws a dark
    # vertical stroke where two pieces meet.
    grass = f"M{fmt(-w / n)},{top + 30}"
    for i in range(-1, n + 2):
        x = w * i / n
        y = top - 6 + 8 * math.sin(2 * math.pi * x / period) + 4 * math.sin(2 * math.pi * x / (period / 3))
        grass += f" L{fmt(x)},{fmt(y)}"
    grass += f" L{fmt(w + w / n)},{top + 30}"
    for i in range(n + 1, -2, -1):
        x = w * i / n
        grass += f" L{fmt(x)},{fmt(top + 30 + 6 * math.sin(2 * math.pi * x / (period / 2)))}"
    grass += " Z"
    out.append(path(grass, fill="#4f9d3a", stroke="#1f3d17", sw=6))
    for k in range(20):
        x0 = k * period
        for _ in range(5):
            x = x0 + 8 + (period - 24) * rng.random()
            tall, lean = 14 + 16 * rng.random(), -6 + 12 * rng.random()
            out.append(path(f"M{fmt(x)},{top + 12} l{fmt(4 + lean)},{fmt(-tall)} l{fmt(4 - lean)},{fmt(tall)}",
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
    out.append(path(rect_d(0, gy + 200 * gs, w, h - gy), fill="#3e2a1c"))
    out.append(embed(parts["grnd.png"], 0, gy - 26 * gs, gs))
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
    out.append(f'<g transform="rotate(-6 {fmt(cx)} {fmt(cy)})">'
               + embed(cop, cx - cop.w * 0.7 * k, cy - cop.h * 0.7 * k, 1.4 * k) + "</g>")
    return Frame("splashscreen.png", w, h, "".join(out), [], defs)
