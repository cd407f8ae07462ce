"""Rocks, hazards and the far-away backdrop rocks.

Every rock silhouette is a convex polygon of at most eight corners; it is drawn with soft
corners inside the polygon, and the polygon itself is the physics outline.
"""
import math
import random

from svg import (INK, Frame, Ids, cel, circle_d, ellipse_d, ellipse_pts, fmt, linear_grad, path, poly_d,
                 radial_grad, rect_d, rounded_d, scale_about, scaled_frame, stroke_for)

BROWN = ("#a8733f", "#6e4424", "#c9925a", "#4e2f1a")
SLATE = ("#74829a", "#465064", "#a3b1c6", "#2f3747")
BASALT = ("#565061", "#2e2a35", "#7a7188", "#1c1922")
GROUND = ("#8a7358", "#58473a", "#b09677", "#3d3128")


def facets(ids, poly, colours, seed, cracks=3, pebbles=5):
    """Lit facet on the upper left, cracks and pebble dents, clipped to the rock."""
    base, dark, light, deep = colours
    rng = random.Random(seed)
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    w, h = x1 - x0, y1 - y0
    cid = ids()
    defs = f'<clipPath id="{cid}"><path d="{rounded_d(poly, 0.22)}"/></clipPath>'
    out = [f'<g clip-path="url(#{cid})">']
    lit = [(x0 + 0.12 * w, y0 + 0.42 * h), (x0 + 0.3 * w, y0 + 0.1 * h), (x0 + 0.62 * w, y0 + 0.04 * h),
           (x0 + 0.5 * w, y0 + 0.3 * h), (x0 + 0.22 * w, y0 + 0.5 * h)]
    out.append(path(rounded_d(lit, 0.3), fill=light))
    for i in range(cracks):
        sx = x0 + w * (0.25 + 0.5 * rng.random())
        sy = y0 + h * (0.25 + 0.5 * rng.random())
        d = f"M{fmt(sx)},{fmt(sy)}"
        for _ in range(3):
            sx += w * (rng.random() - 0.3) * 0.16
            sy += h * (rng.random() - 0.2) * 0.16
            d += f" L{fmt(sx)},{fmt(sy)}"
        out.append(path(d, stroke=deep, sw=max(3, 0.014 * w)))
    for i in range(pebbles):
        px = x0 + w * (0.2 + 0.6 * rng.random())
        py = y0 + h * (0.3 + 0.55 * rng.random())
        r = min(w, h) * (0.03 + 0.03 * rng.random())
        out.append(path(ellipse_d(px, py, r * 1.3, r), fill=dark))
        out.append(path(ellipse_d(px - r * 0.3, py - r * 0.3, r * 0.7, r * 0.45), fill=light, extra='opacity="0.6"'))
    out.append("</g>")
    return defs, "".join(out)


def rock_body(ids, poly, colours, seed, sw=None, off=None, cracks=3, pebbles=5, outline=INK):
    base, dark, light, deep = colours
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    w, h = max(xs) - min(xs), max(ys) - min(ys)
    sw = sw if sw is not None else stroke_for(w, h)
    off = off if off is not None else (0.08 * w, 0.1 * h)
    d = rounded_d(poly, 0.22)
    d1, b1 = cel(ids, d, base, dark, 0, off=off)
    d2, b2 = facets(ids, poly, colours, seed, cracks, pebbles)
    return d1 + d2, b1 + b2 + path(d, stroke=outline, sw=sw)


NORROCK = [(78, 54), (206, 12), (318, 44), (372, 156), (346, 286), (212, 340), (66, 312), (12, 176)]


def norrock():
    ids = Ids()
    defs, body = rock_body(ids, NORROCK, BROWN, 11)
    return Frame("norrock.png", 384, 352, body, [NORROCK], defs)


def spinrock():
    ids = Ids()
    cx = cy = 160
    poly = ellipse_pts(cx, cy, 150, 150, 8, math.pi / 8)
    d = circle_d(cx, cy, 146)
    d1, b1 = cel(ids, d, SLATE[0], SLATE[1], 0, off=(20, 24))
    cid = ids()
    out = [b1, f'<g clip-path="url(#{cid})">']
    # spiral ridges make the turning readable
    for k in range(3):
        a0 = k * 2 * math.pi / 3
        pts = []
        for i in range(30):
            t = i / 29
            r = 20 + 130 * t
            a = a0 + 2.4 * t
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        dd = "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in pts)
        out.append(path(dd, stroke=SLATE[3], sw=14))
        out.append(path(dd, stroke=SLATE[2], sw=5, extra='transform="translate(-4,-5)"'))
    out.append(path(ellipse_d(cx - 50, cy - 62, 46, 24), fill=SLATE[2], extra='opacity="0.7"'))
    out.append("</g>")
    out.append(path(circle_d(cx, cy, 34), fill=SLATE[1], stroke=INK, sw=6))
    out.append(path(circle_d(cx - 6, cy - 6, 14), fill=SLATE[2]))
    out.append(path(d, stroke=INK, sw=stroke_for(300, 300)))
    defs = d1 + f'<clipPath id="{cid}"><path d="{d}"/></clipPath>'
    return Frame("spinrock.png", 320, 320, "".join(out), [poly], defs)


VOLROCK = [(96, 40), (250, 14), (372, 60), (410, 190), (370, 320), (220, 360), (80, 320), (18, 190)]


def volrock():
    ids = Ids()
    defs, body = rock_body(ids, VOLROCK, BASALT, 23, cracks=2, pebbles=3)
    # crater on the left flank, where the fireballs leave
    gid = ids()
    defs += radial_grad(gid, [(0, "#fff3b0", None), (0.35, "#ffb703", None), (0.7, "#ff5400", None),
                              (1, "#9d0208", None)], cx=0.4, cy=0.5, r=0.6)
    crater = rounded_d([(20, 150), (96, 126), (130, 184), (96, 244), (20, 228)], 0.3)
    body += path(crater, fill=f"url(#{gid})", stroke=INK, sw=8)
    # glowing lava veins running into the crater
    for d in ("M120,180 Q180,170 230,120 Q260,96 300,92", "M118,200 Q190,230 250,290", "M230,120 L262,176"):
        body += path(d, stroke="#9d0208", sw=16) + path(d, stroke="#ff7b00", sw=8) + path(d, stroke="#ffd166", sw=3)
    body += path(ellipse_d(46, 176, 16, 10), fill="#fff3b0")
    return Frame("volrock.png", 416, 368, body, [VOLROCK], defs)


GIGROCK = [(120, 40), (380, 10), (650, 44), (756, 210), (720, 420), (470, 502), (190, 490), (14, 300)]


def gigrock():
    ids = Ids()
    defs, body = rock_body(ids, GIGROCK, BROWN, 37, sw=14, off=(46, 54), cracks=6, pebbles=9)
    cid = ids()
    defs += f'<clipPath id="{cid}"><path d="{rounded_d(GIGROCK, 0.22)}"/></clipPath>'
    strata = ""
    for i, y in enumerate((170, 250, 330, 410)):
        d = f"M0,{y} Q200,{y - 30 + 12 * i} 400,{y + 10} T780,{y - 8}"
        strata += path(d, stroke=BROWN[3], sw=8, extra='opacity="0.55"')
        strata += path(d, stroke=BROWN[2], sw=4, extra='opacity="0.5" transform="translate(0,-8)"')
    # a vein of pale crystals
    for cx, cy, r in ((520, 280, 26), (556, 300, 18), (490, 312, 16)):
        crystal = [(cx, cy - r * 1.6), (cx + r, cy), (cx, cy + r * 0.9), (cx - r, cy)]
        strata += path(poly_d(crystal), fill="#b8e0f0", stroke=INK, sw=5)
        strata += path(poly_d([(cx, cy - r * 1.6), (cx - r, cy), (cx, cy)]), fill="#ffffff", extra='opacity="0.7"')
    body = body.replace(path(rounded_d(GIGROCK, 0.22), stroke=INK, sw=14), "")
    body += f'<g clip-path="url(#{cid})">{strata}</g>' + path(rounded_d(GIGROCK, 0.22), stroke=INK, sw=14)
    return Frame("gigrock.png", 768, 512, body, [GIGROCK], defs)


GRNDROCK = [(62, 44), (152, 10), (240, 34), (292, 128), (286, 246), (18, 246), (6, 140)]


def grndrock():
    """One ground boulder, the piece both ground-rock clusters are built from. The lower
    boulders of a cluster sink about half their height into the soil, so the bottom of
    the stone is stained with earth and shaded where it meets the ground."""
    ids = Ids()
    w, h = 300, 256
    defs, body = rock_body(ids, GRNDROCK, GROUND, 5, cracks=3, pebbles=4)
    cid, gid = ids(), ids()
    defs += f'<clipPath id="{cid}"><path d="{rounded_d(GRNDROCK, 0.22)}"/></clipPath>'
    # the stain starts about where the grass line crosses the lowest boulders
    defs += linear_grad(gid, [(0, "#4a3120", 0), (0.3, "#4a3120", 0.35), (1, "#2b1d14", 0.75)])
    stain = path(rect_d(0, 0.4 * h, w, 0.6 * h), fill=f"url(#{gid})")
    # a few clods of earth still stuck to the stone
    for cx, cy, rx, ry in ((70, 214, 22, 10), (168, 230, 28, 9), (236, 206, 16, 8)):
        stain += path(ellipse_d(cx, cy, rx, ry), fill="#4a3120", extra='opacity="0.6"')
    xs, ys = [p[0] for p in GRNDROCK], [p[1] for p in GRNDROCK]
    outline = path(rounded_d(GRNDROCK, 0.22), stroke=INK, sw=stroke_for(max(xs) - min(xs), max(ys) - min(ys)))
    assert outline in body
    # the stain goes under the outline
    body = body.replace(outline, "") + f'<g clip-path="url(#{cid})">{stain}</g>' + outline
    # a tuft of moss on the crown
    body += path("M100,30 Q146,4 200,22 Q176,38 146,32 Q124,44 100,30 Z", fill="#6a994e", stroke=INK, sw=6)
    body += path("M122,28 Q146,16 172,22", stroke="#94c36a", sw=4)
    return Frame("grndrock.png", w, h, body, [GRNDROCK], defs)


def gravfield():
    ids = Ids()
    gid = ids()
    c = 480
    defs = radial_grad(gid, [(0, "#b9f3ff", 0.05), (0.55, "#6ee7ff", 0.18), (0.85, "#8b5cf6", 0.32),
                             (1, "#c4b5fd", 0.5)])
    out = [path(circle_d(c, c, 476), fill=f"url(#{gid})")]
    for r, op, dash in ((470, 0.8, "none"), (400, 0.45, "36 28"), (320, 0.35, "28 24"), (240, 0.25, "20 20")):
        out.append(path(circle_d(c, c, r), stroke="#d8f9ff", sw=8, extra=f'stroke-opacity="{op}" stroke-dasharray="{dash}"'))
    # swirl arcs pointing inward
    for k in range(6):
        a = k * math.pi / 3
        p0 = (c + 430 * math.cos(a), c + 430 * math.sin(a))
        p1 = (c + 260 * math.cos(a + 0.5), c + 260 * math.sin(a + 0.5))
        ctrl = (c + 400 * math.cos(a + 0.35), c + 400 * math.sin(a + 0.35))
        d = f"M{fmt(p0[0])},{fmt(p0[1])} Q{fmt(ctrl[0])},{fmt(ctrl[1])} {fmt(p1[0])},{fmt(p1[1])}"
        out.append(path(d, stroke="#ffffff", sw=10, extra='stroke-opacity="0.4"'))
    return Frame("gravfield.png", 960, 960, "".join(out), [], defs)


def fireball(frame):
    ids = Ids()
    gid = ids()
    defs = radial_grad(gid, [(0, "#fffbe0", None), (0.4, "#ffd166", None), (0.75, "#ff7b00", None),
                             (1, "#d00000", None)], cx=0.35, cy=0.45, r=0.65)
    hx, hy = 62, 48
    wob = (0, 8, -6)[frame]
    tail = (f"M{hx},{hy - 40} Q{100},{hy - 44 + wob} {142},{hy - 20 + wob} Q{112},{hy - 10} {136},{hy + 2 - wob} "
            f"Q{108},{hy + 10} {128},{hy + 30 - wob} Q{96},{hy + 46} {hx},{hy + 40} Z")
    out = [path(tail, fill="#ff7b00", stroke="#9d0208", sw=6)]
    inner = f"M{hx},{hy - 26} Q{96},{hy - 24 + wob} {118},{hy - 8} Q{98},{hy + 2} {112},{hy + 16 - wob} Q{90},{hy + 28} {hx},{hy + 26} Z"
    out.append(path(inner, fill="#ffd166"))
    out.append(path(circle_d(hx, hy, 40), fill=f"url(#{gid})", stroke="#9d0208", sw=6))
    core_r = (16, 19, 14)[frame]
    out.append(path(circle_d(hx - 8, hy - 6, core_r), fill="#fffbe0"))
    return Frame(f"fireball{frame + 1}.png", 144, 96, "".join(out), [], defs)


def far_rock(name, w, h, poly, colours, glow=False, round_=False):
    ids = Ids()
    outline = "#7083a6"
    if round_:
        c = w / 2
        d = circle_d(c, c, c - 6)
        d1, b1 = cel(ids, d, colours[0], colours[1], 0, off=(10, 12))
        body = b1
        for k in range(3):
            a = k * 2 * math.pi / 3
            body += path(f"M{fmt(c)},{fmt(c)} Q{fmt(c + 50 * math.cos(a + 0.8))},{fmt(c + 50 * math.sin(a + 0.8))} "
                         f"{fmt(c + 66 * math.cos(a + 1.6))},{fmt(c + 66 * math.sin(a + 1.6))}",
                         stroke=colours[1], sw=8)
        body += path(d, stroke=outline, sw=6)
        return Frame(name, w, h, body, [], d1)
    d = rounded_d(poly, 0.22)
    d1, b1 = cel(ids, d, colours[0], colours[1], 0, off=(0.08 * w, 0.1 * h))
    body = b1 + path(rounded_d(scale_about(poly[:5], w * 0.35, h * 0.3, 0.45), 0.3), fill=colours[2], extra='opacity="0.7"')
    if glow:
        body += path(ellipse_d(w * 0.2, h * 0.5, w * 0.1, h * 0.12), fill="#ffb38a", stroke=outline, sw=4)
    body += path(d, stroke=outline, sw=6)
    return Frame(name, w, h, body, [], d1)


FAR = ("#9fb2cf", "#7488aa", "#c4d2e6")


def farnrock():
    poly = [(40, 30), (100, 8), (160, 26), (186, 90), (168, 150), (98, 170), (30, 150), (8, 88)]
    return far_rock("farnrock.png", 192, 176, poly, FAR)


def farvrock():
    poly = [(52, 24), (134, 8), (198, 36), (218, 110), (196, 170), (116, 186), (40, 168), (8, 100)]
    return far_rock("farvrock.png", 224, 192, poly, ("#a3a3c8", "#7878a0", "#c8c8e4"), glow=True)


def farsrock():
    return far_rock("farsrock.png", 160, 160, None, ("#a9b8d0", "#7d8eab", "#cfd9e8"), round_=True)


# The sky rocks are drawn on larger sketches and shown at this scale (2.1-2.7 m across,
# the gigantic one 4.9 m): that leaves the largest copter a flyable gap between rocks
# hugging both edges of a lane on the shortest lanes (21:9). The ground boulder likewise
# (2.1 x 1.75 m), so the corridor between the ground clusters and the first lane fits it.
SKY_ROCK_SCALE = 0.8125
GROUND_BOULDER_SCALE = 0.875


def sky_rock(frame):
    return scaled_frame(frame, SKY_ROCK_SCALE)


def frames():
    return ([sky_rock(norrock()), sky_rock(spinrock()), sky_rock(volrock()), scaled_frame(grndrock(), GROUND_BOULDER_SCALE), gravfield(),
             farnrock(),
             farvrock(), farsrock()] + [fireball(i) for i in range(3)])
