"""The five copter models, three rotor frames each, nose to the right.

Each model is built from a few primitive parts whose numbers give both the drawing and
the convex physics pieces (hull, tail boom, skids) written to "Cop.json".

The parts are drawn on a 176-unit-high sketch and the finished frame is scaled up as a
whole (MODEL_HEIGHT), picture and outline together. The scale sets the copter's mass: the
game's hover force (85 N x H / W, only while falling, against g = 10 and density 0.8)
holds a body of about 2.5 kg level on every screen shape from 21:9 to 5:4, so every
outline is sized to 3.1-3.3 m^2 (at 128 px per metre): lighter bodies bob upward on 4:3,
heavier ones sink on 5:4 (where class 1's 1800-unit view makes each outline twice the
square metres) and are slow to catch after a dive.
"""
import math

from svg import (INK, Frame, Ids, cel, circle_d, ellipse_d, ellipse_pts, fmt, linear_grad, path, poly_d,
                 rect_d, rounded_d, scaled_frame)

H = 176  # sketch height; every model is scaled from it
SW = 6.5  # outline width for the copter bodies, in sketch units

# Finished frame heights in design units (class 1), per model: each a multiple of 8 so
# that class 2 (x 0.375) keeps whole pixels.
MODEL_HEIGHT = {"copter1": 264, "copter2": 264, "copter3": 248, "copter4": 248, "copter5": 232}


def scaled(prefix, frame):
    """The sketch frame grown to its model's height (svg.scaled_frame)."""
    h = MODEL_HEIGHT[prefix]
    return scaled_frame(frame, h / H, h)


GLASS = ("#d9f2ff", "#6fb7e6", "#2f6f9f")


def glass(ids, d, sw=SW):
    gid = ids()
    defs = linear_grad(gid, [(0, GLASS[0], None), (0.55, GLASS[1], None), (1, GLASS[2], None)], 0, 0, 0.6, 1)
    body = path(d, fill=f"url(#{gid})", stroke=INK, sw=sw)
    return defs, body


def blade_pair(cx, cy, R, ry, angle_deg, colour="#3b3d4a", width=9):
    a = math.radians(angle_deg)
    dx, dy = R * math.cos(a), ry * math.sin(a)
    d = f"M{fmt(cx - dx)},{fmt(cy - dy)} L{fmt(cx + dx)},{fmt(cy + dy)}"
    return path(d, stroke=INK, sw=width + 6) + path(d, stroke=colour, sw=width)


def rotor(cx, cy, R, frame, colour="#3b3d4a", mast_to=None):
    """Main rotor seen nearly edge-on. The blade pair turns 60 degrees per frame, so three
    frames cover a half turn of a two-blade rotor; a pale disc carries the blur."""
    out = []
    if mast_to is not None:
        out.append(path(rect_d(cx - 7, cy, 14, mast_to - cy), fill="#4a4d5c", stroke=INK, sw=4))
    ry = 9
    out.append(path(ellipse_d(cx, cy, R, ry), fill="#ffffff", extra='fill-opacity="0.28"'))
    out.append(path(ellipse_d(cx, cy, R, ry), stroke="#ffffff", sw=2.5, extra='stroke-opacity="0.5"'))
    ang = 20 + 60 * frame
    # faint ghost blades behind the sharp one sell the motion at 50 frames per second
    out.append(f'<g opacity="0.35">{blade_pair(cx, cy, R, ry, ang - 25, colour, 6)}</g>')
    out.append(blade_pair(cx, cy, R, ry, ang, colour))
    out.append(path(ellipse_d(cx, cy, 13, 8), fill="#8d93a6", stroke=INK, sw=4))
    return "".join(out)


def rotor_polys(cx, cy, R, mast_to):
    """The spinning disc as a flat hexagon plus the mast: the rotor is part of the copter's
    silhouette, so a rock that touches it touches the copter."""
    ry = 9
    disc = [(cx - R, cy), (cx - R * 0.7, cy - ry), (cx + R * 0.7, cy - ry), (cx + R, cy), (cx + R * 0.7, cy + ry),
            (cx - R * 0.7, cy + ry)]
    polys = [disc]
    if mast_to - (cy + ry) > 4:
        polys.append([(cx - 7, cy + ry), (cx + 7, cy + ry), (cx + 7, mast_to), (cx - 7, mast_to)])
    return polys


def tail_rotor(cx, cy, r, frame, colour="#3b3d4a"):
    out = [path(circle_d(cx, cy, r), fill="#ffffff", extra='fill-opacity="0.3"')]
    out.append(path(circle_d(cx, cy, r), stroke="#ffffff", sw=2, extra='stroke-opacity="0.55"'))
    a = math.radians(30 + 60 * frame)
    dx, dy = r * math.cos(a), r * math.sin(a)
    d = f"M{fmt(cx - dx)},{fmt(cy - dy)} L{fmt(cx + dx)},{fmt(cy + dy)}"
    out.append(path(d, stroke=INK, sw=10) + path(d, stroke=colour, sw=5))
    out.append(path(circle_d(cx, cy, 6), fill="#8d93a6", stroke=INK, sw=3))
    return "".join(out)


def skids(x0, x1, y, strut_xs, top, colour="#4a4d5c"):
    out = []
    for sx in strut_xs:
        out.append(path(f"M{fmt(sx)},{fmt(top)} L{fmt(sx - 6)},{fmt(y)}", stroke=INK, sw=12))
        out.append(path(f"M{fmt(sx)},{fmt(top)} L{fmt(sx - 6)},{fmt(y)}", stroke=colour, sw=6))
    d = f"M{fmt(x0)},{fmt(y)} L{fmt(x1)},{fmt(y)} Q{fmt(x1 + 14)},{fmt(y)} {fmt(x1 + 18)},{fmt(y - 10)}"
    out.append(path(d, stroke=INK, sw=14))
    out.append(path(d, stroke=colour, sw=8))
    return "".join(out)


def skid_poly(x0, x1, y):
    return [(x0, y - 5), (x1 + 14, y - 8), (x1 + 14, y + 6), (x0, y + 6)]


def boom_pts(x0, y0, t0, x1, y1, t1):
    """A tapered boom from (x0, y0) thickness t0 to (x1, y1) thickness t1."""
    return [(x0, y0 - t0 / 2), (x1, y1 - t1 / 2), (x1, y1 + t1 / 2), (x0, y0 + t0 / 2)]


# --- model 1: Zephyrix, small round and friendly --------------------------------------


def zephyrix(frame):
    ids = Ids()
    w = 288
    defs, out = [], []
    cx, cy, rx, ry = 172, 102, 92, 60  # a plump, round cabin
    boom = boom_pts(100, 100, 32, 30, 92, 14)
    hull = ellipse_pts(cx, cy, rx, ry, 8, math.pi / 8)
    # tail fin
    fin = [(24, 92), (18, 60), (40, 58), (52, 92)]
    d_, b_ = cel(ids, rounded_d(fin, 0.3), "#ffd23f", "#e0a800", SW, off=(4, 5))
    defs.append(d_)
    out.append(b_)
    d_, b_ = cel(ids, poly_d(boom), "#2ec4d6", "#168597", SW, off=(0, 6))
    defs.append(d_)
    out.append(b_)
    out.append(tail_rotor(30, 80, 22, frame))
    out.append(skids(112, 232, 166, (142, 208), 150))
    glint = path(ellipse_d(cx - 34, cy - 32, 34, 13), fill="#8fe9f2", extra='transform="rotate(-20 138 70)"')
    d_, b_ = cel(ids, ellipse_d(cx, cy, rx, ry), "#2ec4d6", "#168597", SW, off=(12, 14), glint=glint)
    defs.append(d_)
    out.append(b_)
    # big friendly bubble window
    d_, b_ = glass(ids, ellipse_d(cx + 42, cy - 8, 44, 38))
    defs.append(d_)
    out.append(b_)
    out.append(path(f"M{cx + 18},{cy - 32} Q{cx + 36},{cy - 43} {cx + 58},{cy - 36}", stroke="#ffffff", sw=6))
    # belly stripe and a porthole
    out.append(path(f"M{cx - 84},{cy + 20} Q{cx},{cy + 52} {cx + 84},{cy + 20}", stroke="#ffd23f", sw=8))
    out.append(path(circle_d(cx - 38, cy - 4, 13), fill="#d9f2ff", stroke=INK, sw=4))
    out.append(rotor(cx - 4, 24, 112, frame, mast_to=cy - ry + 6))
    polys = [hull, boom, skid_poly(112, 232, 166), [(24, 85), (18, 60), (40, 58), (50, 85)]]
    polys += rotor_polys(cx - 4, 24, 112, cy - ry + 4)
    return Frame(f"copter1{frame + 1}.png", w, H, "".join(out), polys, "".join(defs))


# --- model 2: Classic, red and white -------------------------------------------------


def classic(frame):
    ids = Ids()
    w = 320
    defs, out = [], []
    hull = [(118, 80), (170, 54), (250, 54), (300, 88), (304, 110), (282, 140), (150, 142), (112, 118)]
    boom = boom_pts(124, 100, 30, 26, 84, 14)
    fin = [(16, 86), (10, 48), (34, 46), (48, 86)]
    d_, b_ = cel(ids, rounded_d(fin, 0.3), "#e63946", "#a4161a", SW, off=(4, 5))
    defs.append(d_)
    out.append(b_)
    d_, b_ = cel(ids, poly_d(boom), "#f1f4f8", "#b8c2d1", SW, off=(0, 6))
    defs.append(d_)
    out.append(b_)
    out.append(path("M60,82 L120,94", stroke="#e63946", sw=7))
    out.append(tail_rotor(26, 74, 24, frame))
    out.append(skids(126, 262, 166, (160, 240), 150))
    glint = path("M150,72 Q200,56 250,62", stroke="#ff8a8f", sw=12)
    d_, b_ = cel(ids, rounded_d(hull, 0.3), "#e63946", "#a4161a", SW, off=(10, 14), glint=glint)
    defs.append(d_)
    out.append(b_)
    # white stripe along the hull
    out.append(path("M116,108 L300,104", stroke=INK, sw=20) + path("M116,108 L300,104", stroke="#f1f4f8", sw=13))
    # cockpit glass at the front
    d_, b_ = glass(ids, "M232,60 Q280,62 298,94 L298,100 L230,100 Q222,80 232,60 Z")
    defs.append(d_)
    out.append(b_)
    out.append(path("M244,70 Q268,70 282,86", stroke="#ffffff", sw=5))
    # side window and door line
    out.append(path(rect_d(176, 66, 40, 28, 8), fill="#bfe3fa", stroke=INK, sw=4))
    out.append(path("M166,62 L166,138", stroke="#7d0f14", sw=3))
    out.append(rotor(190, 24, 120, frame, mast_to=58))
    polys = [hull, boom, skid_poly(126, 262, 166), [(15, 78), (10, 48), (34, 46), (45, 78)]]
    polys += rotor_polys(190, 24, 120, 54)
    return Frame(f"copter2{frame + 1}.png", w, H, "".join(out), polys, "".join(defs))


# --- model 3: The Bird, organic with feather fins -------------------------------------


def feather(ids, x, y, length, angle, colour, dark, width=22):
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    px, py = -uy, ux
    tip = (x + ux * length, y + uy * length)
    d = (
        f"M{fmt(x)},{fmt(y)} Q{fmt(x + ux * length * 0.5 + px * width)},{fmt(y + uy * length * 0.5 + py * width)} "
        f"{fmt(tip[0])},{fmt(tip[1])} Q{fmt(x + ux * length * 0.5 - px * width * 0.6)},"
        f"{fmt(y + uy * length * 0.5 - py * width * 0.6)} {fmt(x)},{fmt(y)} Z"
    )
    d_, b_ = cel(ids, d, colour, dark, 5, off=(3, 4))
    quill = f"M{fmt(x)},{fmt(y)} L{fmt(x + ux * length * 0.85)},{fmt(y + uy * length * 0.85)}"
    return d_, b_ + path(quill, stroke=dark, sw=3)


def the_bird(frame):
    ids = Ids()
    w = 336
    defs, out = [], []
    cx, cy = 190, 100
    hull = ellipse_pts(cx, cy, 96, 50, 8, math.pi / 8)
    beak = [(270, 84), (326, 104), (268, 122)]
    tail = boom_pts(120, 100, 34, 50, 96, 16)
    # three tail feathers fanning out, and a wing feather on the flank
    for ang, length, col, dk in ((200, 84, "#ffb703", "#c77d00"), (180, 96, "#2a9d8f", "#1b6b61"),
                                 (160, 84, "#ffb703", "#c77d00")):
        d_, b_ = feather(ids, 94, 96, length * 0.86, ang, col, dk)
        defs.append(d_)
        out.append(b_)
    d_, b_ = cel(ids, poly_d(tail), "#5cb85c", "#2f7d3b", SW, off=(0, 6))
    defs.append(d_)
    out.append(b_)
    out.append(tail_rotor(44, 66, 20, frame, "#5a3a22"))
    # talon legs instead of skids
    for lx in (160, 226):
        out.append(path(f"M{lx},140 L{lx - 8},160", stroke=INK, sw=12) + path(f"M{lx},140 L{lx - 8},160",
                                                                               stroke="#ff9f1c", sw=6))
        out.append(path(f"M{lx - 28},166 Q{lx - 8},156 {lx + 12},166", stroke=INK, sw=12))
        out.append(path(f"M{lx - 28},166 Q{lx - 8},156 {lx + 12},166", stroke="#ff9f1c", sw=6))
    d_, b_ = cel(ids, rounded_d(beak, 0.2), "#ff9f1c", "#d66a00", SW, off=(3, 6))
    defs.append(d_)
    out.append(b_)
    glint = path(ellipse_d(cx - 24, cy - 30, 46, 12), fill="#a8e07a")
    d_, b_ = cel(ids, ellipse_d(cx, cy, 96, 50), "#5cb85c", "#2f7d3b", SW, off=(12, 14), glint=glint)
    defs.append(d_)
    out.append(b_)
    # breast feathers: scalloped cream belly
    gid = ids()
    defs.append(f'<clipPath id="{gid}"><path d="{ellipse_d(cx, cy, 96, 50)}"/></clipPath>')
    bel = "".join(path(circle_d(150 + 26 * i, 146 - (4 if i % 2 else 0), 20), fill="#f7e7b4", stroke="#d9c27f", sw=3)
                  for i in range(6))
    out.append(f'<g clip-path="url(#{gid})">{bel}</g>')
    out.append(path(ellipse_d(cx, cy, 96, 50), stroke=INK, sw=SW))
    # wing feather on the flank
    d_, b_ = feather(ids, 176, 98, 74, 172, "#2a9d8f", "#1b6b61", 20)
    defs.append(d_)
    out.append(b_)
    # eye-shaped cockpit
    d_, b_ = glass(ids, ellipse_d(246, 86, 26, 20))
    defs.append(d_)
    out.append(b_)
    out.append(path(ellipse_d(240, 80, 9, 5), fill="#ffffff"))
    # crest feathers on top
    for i, (ang, ln) in enumerate(((-100, 34), (-80, 40), (-60, 30))):
        d_, b_ = feather(ids, 214 + i * 8, 56, ln, ang, "#e63946", "#a4161a", 10)
        defs.append(d_)
        out.append(b_)
    out.append(rotor(178, 24, 136, frame, "#5a3a22", mast_to=54))
    fan = [(120, 84), (28, 60), (8, 96), (28, 132), (120, 116)]  # tail boom with its feather fan
    polys = [hull, beak, fan, [(128, 156), (244, 156), (244, 170), (128, 170)]] + rotor_polys(178, 24, 136, 52)
    return Frame(f"copter3{frame + 1}.png", w, H, "".join(out), polys, "".join(defs))


# --- model 4: Metal Hawk, angular gunmetal -------------------------------------------


def metal_hawk(frame):
    ids = Ids()
    w = 352
    defs, out = [], []
    hull = [(118, 78), (176, 52), (262, 52), (344, 100), (322, 122), (262, 140), (150, 140), (112, 116)]
    boom = [(126, 82), (36, 84), (24, 98), (126, 118)]
    fin_top = [(22, 94), (10, 44), (34, 44), (62, 90)]
    fin_low = [(30, 98), (16, 128), (40, 126), (66, 100)]
    for fin in (fin_low, fin_top):
        d_, b_ = cel(ids, poly_d(fin), "#6c7891", "#3a4256", SW, off=(4, 5))
        defs.append(d_)
        out.append(b_)
    d_, b_ = cel(ids, poly_d(boom), "#7b879e", "#3a4256", SW, off=(0, 7))
    defs.append(d_)
    out.append(b_)
    out.append(path("M40,92 L120,92", stroke="#ffb703", sw=6))
    out.append(tail_rotor(26, 76, 24, frame, "#2b2f3a"))
    # angular skids
    out.append(path("M150,140 L140,162 M250,140 L258,162", stroke=INK, sw=12)
               + path("M150,140 L140,162 M250,140 L258,162", stroke="#2b2f3a", sw=6))
    out.append(path("M116,164 L286,164 L300,152", stroke=INK, sw=14) + path("M116,164 L286,164 L300,152",
                                                                            stroke="#2b2f3a", sw=8))
    glint = path("M130,80 L180,60 L258,60 L300,84", stroke="#b4bfd3", sw=10)
    d_, b_ = cel(ids, poly_d(hull), "#7b879e", "#3a4256", SW, off=(10, 16), glint=glint)
    defs.append(d_)
    out.append(b_)
    # facet lines
    out.append(path("M118,100 L262,96 L344,100 M262,52 L262,140 M176,52 L196,96", stroke="#3a4256", sw=3))
    # hazard stripes on the nose
    gid = ids()
    defs.append(f'<clipPath id="{gid}"><path d="{poly_d(hull)}"/></clipPath>')
    stripes = "".join(path(f"M{300 + i * 22},96 l-20,40 l10,0 l20,-40 z", fill="#ffb703") for i in range(3))
    out.append(f'<g clip-path="url(#{gid})">{stripes}</g>')
    out.append(path(poly_d(hull), stroke=INK, sw=SW))
    # angular amber canopy
    gid = ids()
    defs.append(linear_grad(gid, [(0, "#fff1b8", None), (0.5, "#ffb347", None), (1, "#b35c00", None)], 0, 0, 0.5, 1))
    out.append(path("M236,58 L286,62 L330,96 L240,96 Z", fill=f"url(#{gid})", stroke=INK, sw=SW))
    out.append(path("M250,66 L282,68 L304,86", stroke="#ffffff", sw=4))
    # stub wing with two rocket pods
    d_, b_ = cel(ids, poly_d([(170, 112), (236, 112), (222, 130), (160, 130)]), "#5c677d", "#2b2f3a", 5, off=(2, 3))
    defs.append(d_)
    out.append(b_)
    for py in (130, 146):
        out.append(path(rect_d(162, py - 6, 66, 14, 7), fill="#2b2f3a", stroke=INK, sw=4))
        out.append(path(f"M228,{py - 6} l12,7 l-12,7 z", fill="#e63946", stroke=INK, sw=3))
    out.append(rotor(196, 24, 142, frame, "#2b2f3a", mast_to=56))
    polys = [hull, boom, [(116, 158), (300, 158), (300, 170), (116, 170)], [(20, 84), (10, 44), (34, 44), (56, 84)],
             [(28, 104), (16, 128), (40, 126), (62, 106)]] + rotor_polys(196, 24, 142, 54)
    return Frame(f"copter4{frame + 1}.png", w, H, "".join(out), polys, "".join(defs))


# --- model 5: Rotor Car, the flying sports car ----------------------------------------


def rotor_car(frame):
    ids = Ids()
    w = 368
    defs, out = [], []
    lower = [(18, 100), (40, 84), (330, 86), (358, 104), (360, 126), (340, 140), (30, 140), (14, 124)]
    cabin = [(118, 86), (166, 50), (226, 48), (290, 86)]
    # a jet nozzle with a blue flame at the tail
    out.append(path("M22,124 Q0,120 4,116 Q0,112 22,108 Z", fill="#8ecae6", stroke="#219ebc", sw=3))
    # spoiler
    d_, b_ = cel(ids, poly_d([(22, 86), (12, 62), (58, 62), (64, 86)]), "#ffd166", "#c99700", 5, off=(3, 4))
    defs.append(d_)
    out.append(b_)
    # cabin glass
    gid = ids()
    defs.append(linear_grad(gid, [(0, "#e8d9ff", None), (0.5, "#8ab8ff", None), (1, "#3d4fa8", None)], 0, 0, 0.4, 1))
    out.append(path(rounded_d(cabin, 0.18), fill=f"url(#{gid})", stroke=INK, sw=SW))
    out.append(path("M198,50 L196,86", stroke=INK, sw=7) + path("M198,50 L196,86", stroke="#9b2ce0", sw=3))
    out.append(path("M170,60 L188,58", stroke="#ffffff", sw=5) + path("M208,58 L228,60", stroke="#ffffff", sw=5))
    glint = path("M40,96 L330,96", stroke="#d9a6ff", sw=10)
    d_, b_ = cel(ids, rounded_d(lower, 0.22), "#9b2ce0", "#5a189a", SW, off=(8, 14), glint=glint)
    defs.append(d_)
    out.append(b_)
    # gold trim line, chrome bumper, lights
    out.append(path("M30,112 L352,112", stroke=INK, sw=11) + path("M30,112 L352,112", stroke="#ffd166", sw=6))
    out.append(path(rect_d(336, 98, 22, 10, 5), fill="#fff6bf", stroke=INK, sw=3))
    out.append(path(rect_d(14, 100, 16, 10, 4), fill="#ff4d6d", stroke=INK, sw=3))
    out.append(path("M324,132 L356,128", stroke="#dfe3ea", sw=6))
    for vx in (132, 148, 164):  # chrome side vents
        out.append(path(f"M{vx},122 L{vx + 12},104", stroke=INK, sw=8) + path(f"M{vx},122 L{vx + 12},104",
                                                                              stroke="#dfe3ea", sw=4))
    # wheels with gold hubs, tucked for flight
    for wx in (88, 290):
        out.append(path(circle_d(wx, 142, 26), fill="#22202c", stroke=INK, sw=SW))
        out.append(path(circle_d(wx, 142, 12), fill="#ffd166", stroke=INK, sw=3))
        out.append(path(f"M{wx - 24},132 A26,26 0 0 1 {wx + 24},132", stroke="#5a189a", sw=8))
    # roof mast and a big rotor
    out.append(path(rect_d(172, 30, 26, 22, 6), fill="#ffd166", stroke=INK, sw=4))
    out.append(rotor(185, 22, 164, frame, "#e0a800"))
    wheels = [[(wx - 26, 140), (wx - 18, 160), (wx, 168), (wx + 18, 160), (wx + 26, 140)] for wx in (88, 290)]
    spoiler = [(21, 84), (12, 62), (58, 62), (63, 84)]
    polys = [lower, cabin, spoiler] + wheels + rotor_polys(185, 22, 164, 50)
    return Frame(f"copter5{frame + 1}.png", w, H, "".join(out), polys, "".join(defs))


MODELS = [zephyrix, classic, the_bird, metal_hawk, rotor_car]


def frames():
    return [scaled(f"copter{i + 1}", m(f)) for i, m in enumerate(MODELS) for f in range(3)]
