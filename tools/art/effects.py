"""Explosions, pickups, power-up effects and the sky decoration."""
import math
import random

from svg import (INK, Frame, Ids, cel, circle_d, fmt, linear_grad, path, poly_d, radial_grad,
                 rect_d, rounded_d)

# --- explosion: flash, fireball, smoke that thins out ---------------------------------

PUFFS = [(0, 0, 1.0), (-0.42, -0.2, 0.62), (0.4, -0.28, 0.58), (0.36, 0.36, 0.6), (-0.36, 0.4, 0.56),
         (0.02, -0.52, 0.5), (-0.6, 0.1, 0.42), (0.62, 0.06, 0.44), (0.05, 0.6, 0.46)]

STAGES = [
    # scale, core, mid, rim, smoke opacity, puff opacity, spike
    (0.42, "#ffffff", "#fff3b0", "#ffd166", 0.0, 1.0, True),
    (0.62, "#fffbe0", "#ffd166", "#ff9f1c", 0.0, 1.0, True),
    (0.78, "#ffd166", "#ff7b00", "#d00000", 0.2, 1.0, False),
    (0.88, "#ff9f1c", "#e85d04", "#9d0208", 0.55, 0.95, False),
    (0.94, "#e85d04", "#6b5b6e", "#4a4050", 0.85, 0.85, False),
    (0.98, "#8a8090", "#777082", "#5c566a", 1.0, 0.55, False),
    (1.0, "#9a94a6", "#8a8496", "#746e82", 1.0, 0.16, False),
]


def explosion(i):
    ids = Ids()
    S = 384
    c = S / 2
    sc, core, mid, rim, smoke, op, spike = STAGES[i]
    R = 0.4 * S * sc
    rng = random.Random(7 + i)
    out = [f'<g opacity="{op}">']
    if i < 4:  # the flash lights the air around it
        gid = ids()
        out.insert(0, radial_grad(gid, [(0, "#fff7d6", 0.9 - 0.2 * i), (0.6, "#ffd166", 0.35 - 0.08 * i),
                                        (1, "#ff9f1c", 0)]).join(["<defs>", "</defs>"]))
        out.append(path(circle_d(c, c, min(0.49 * S, R * 1.9)), fill=f"url(#{gid})"))
    if spike:
        star = []
        for k in range(16):
            a = k * math.pi / 8 + 0.2 * i
            r = R * (1.5 if k % 2 == 0 else 0.8)
            star.append((c + r * math.cos(a), c + r * math.sin(a)))
        out.append(path(poly_d(star), fill=rim, stroke="#ff9f1c", sw=4))
    blobs = []
    for dx, dy, rr in PUFFS:
        jx = (rng.random() - 0.5) * 0.1
        jy = (rng.random() - 0.5) * 0.1 - 0.04 * i  # smoke drifts upward
        blobs.append((c + (dx + jx) * R, c + (dy + jy) * R, rr * R * 0.75))
    # each tone is laid over the whole cluster at once, so the puffs merge into one cloud
    if smoke > 0:
        out.append("".join(path(circle_d(x, y, r * 1.1), fill="#4a4452") for x, y, r in blobs)
                   .replace("/>", f' opacity="{smoke}"/>'))
    if i < 5:
        out.append("".join(path(circle_d(x, y, r + 4), fill=INK, extra='opacity="0.55"') for x, y, r in blobs))
    out.append("".join(path(circle_d(x, y, r), fill=rim) for x, y, r in blobs))
    # the hot inner tones gather toward the upper left of the cloud rather than in every puff
    out.append("".join(path(circle_d(x - r * 0.15, y - r * 0.18, r * 0.72), fill=mid) for x, y, r in blobs[:6]))
    out.append(path(circle_d(c - 0.12 * R, c - 0.14 * R, 0.55 * R), fill=mid))
    out.append("".join(path(circle_d(x - r * 0.28, y - r * 0.3, r * 0.38), fill=core) for x, y, r in blobs[:3]))
    out.append(path(circle_d(c - 0.2 * R, c - 0.22 * R, 0.3 * R), fill=core))
    if i >= 3:
        for k in range(6):  # flying embers
            a = rng.random() * 2 * math.pi
            r = R * (1.05 + 0.3 * rng.random())
            out.append(path(circle_d(c + r * math.cos(a), c + r * math.sin(a), 6 + 4 * rng.random()),
                            fill="#ffb703" if i < 6 else "#8a8496"))
    out.append("</g>")
    return Frame(f"exp{i + 1}.png", S, S, "".join(out))


# --- coins and tokens ----------------------------------------------------------------


def coin():
    ids = Ids()
    gid = ids()
    defs = linear_grad(gid, [(0, "#fff1a8", None), (0.5, "#ffc300", None), (1, "#c98a00", None)], 0, 0, 1, 1)
    c = 32
    out = [path(circle_d(c, c, 29), fill="#a86b00", stroke=INK, sw=6)]
    out.append(path(circle_d(c - 1.5, c - 2, 26), fill=f"url(#{gid})"))
    # embossed rim: a dark groove with a lit lip inside it
    out.append(path(circle_d(c, c, 19), stroke="#b07800", sw=4))
    out.append(path(circle_d(c - 1, c - 1, 17), stroke="#fff1a8", sw=2))
    # a raised star in the middle
    star = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = 12 if k % 2 == 0 else 5.5
        star.append((c + r * math.cos(a), c + 1 + r * math.sin(a)))
    out.append(path(poly_d(star), fill="#ffdd55", stroke="#b07800", sw=2.5))
    out.append(path("M14,22 Q20,12 30,10", stroke="#ffffff", sw=4))
    return Frame("coin.png", 64, 64, "".join(out), [], defs)


def sparkle():
    """The glint a collected coin leaves: a four-point star, white at the heart and gold
    at the tips, with a soft halo. The game spins, shrinks and fades it in flight, so it is
    drawn once, upright, and a little larger than a coin."""
    ids = Ids()
    gid, hid = ids(), ids()
    c = 48
    defs = radial_grad(gid, [(0, "#ffffff", None), (0.45, "#fff3b0", None), (1, "#ffc300", None)], cx=0.5, cy=0.5,
                       r=0.5)
    defs += radial_grad(hid, [(0, "#fff6c8", 0.9), (0.6, "#ffd23f", 0.35), (1, "#ffd23f", 0)], cx=0.5, cy=0.5,
                        r=0.5)
    out = [path(circle_d(c, c, 30), fill=f"url(#{hid})")]
    star = []
    for k in range(8):
        a = -math.pi / 2 + k * math.pi / 4
        r = 44 if k % 2 == 0 else 9
        star.append((c + r * math.cos(a), c + r * math.sin(a)))
    out.append(path(poly_d(star), fill=f"url(#{gid})", stroke="#b07800", sw=2.5))
    out.append(path(circle_d(c, c, 7), fill="#ffffff"))
    return Frame("sparkle.png", 96, 96, "".join(out), [], defs)


def token(name, base, dark, pictogram, size=128):
    """A power-up token: a bright disc with a white pictogram and a gold rim."""
    ids = Ids()
    gid = ids()
    c = size / 2
    defs = radial_grad(gid, [(0, "#ffffff", 0.55), (0.35, base, None), (1, dark, None)], cx=0.35, cy=0.3, r=0.75)
    out = [path(circle_d(c, c, c - 5), fill="#ffc300", stroke=INK, sw=6)]
    out.append(path(circle_d(c, c, c - 14), fill=f"url(#{gid})", stroke="#b07800", sw=3))
    out.append(f'<g transform="translate({fmt(c)},{fmt(c)}) scale({fmt(size / 128)})">{pictogram}</g>')
    out.append(path(f"M{fmt(c - 36)},{fmt(c - 26)} Q{fmt(c - 24)},{fmt(c - 42)} {fmt(c - 4)},{fmt(c - 44)}",
                    stroke="#ffffff", sw=5, extra='stroke-opacity="0.8"'))
    return Frame(name, size, size, "".join(out), [], defs)


def white(d, sw=4):
    """A white pictogram with a soft dark edge so it reads on any colour."""
    return path(d, fill="#ffffff", stroke="#1f1a2e", sw=sw, extra='stroke-opacity="0.55"')


SHIELD_D = "M0,-30 L24,-20 Q24,12 0,30 Q-24,12 -24,-20 Z"
FLAME_D = "M2,-32 Q22,-8 16,10 Q12,28 0,30 Q-16,28 -18,10 Q-20,-6 -6,-16 Q-6,-2 2,2 Q8,-12 2,-32 Z"
BULLET_D = "M-20,-14 L4,-14 Q30,-14 38,0 Q30,14 4,14 L-20,14 Z M-32,-16 L-24,-16 L-24,16 L-32,16 Z"
MAGNET_D = ("M-24,-20 L-24,2 A24,24 0 0 0 24,2 L24,-20 L10,-20 L10,2 A10,10 0 0 1 -10,2 L-10,-20 Z")
X2_D = ("M-30,-16 L-20,-16 L-12,-4 L-4,-16 L6,-16 L-6,2 L6,20 L-4,20 L-12,8 L-20,20 L-30,20 L-18,2 Z "
        "M8,-10 Q10,-22 22,-22 Q34,-22 34,-10 Q34,0 20,10 L34,10 L34,20 L8,20 L8,12 Q24,0 24,-8 Q24,-13 21,-13 "
        "Q17,-13 17,-8 Z")


def magnet_picto():
    return white(MAGNET_D) + path("M-24,-20 L-10,-20 L-10,-10 L-24,-10 Z M10,-20 L24,-20 L24,-10 L10,-10 Z",
                                  fill="#e63946")


def tokens():
    return [
        token("shieldcoin.png", "#4cc9f0", "#1d4ed8", white(SHIELD_D)),
        token("boostcoin.png", "#ff9f1c", "#d00000", white(FLAME_D)),
        token("shootcoin.png", "#ef476f", "#8b0030",
              '<g transform="rotate(-30)">' + white(BULLET_D) + path("M4,-14 Q14,0 4,14", stroke="#1f1a2e", sw=3,
                                                                  extra='stroke-opacity="0.45"')
              + path("M-44,-6 L-36,-6 M-46,6 L-36,6", stroke="#ffffff", sw=4) + "</g>"),
        token("coinsx2.png", "#57cc99", "#147a4a", white(X2_D)),
        token("magCoin.png", "#b5179e", "#560bad", magnet_picto()),
    ]


def shield():
    ids = Ids()
    gid = ids()
    S = 448
    c = S / 2
    defs = radial_grad(gid, [(0, "#bdf4ff", 0.05), (0.7, "#4cc9f0", 0.22), (0.93, "#4cc9f0", 0.55),
                             (1, "#ffffff", 0.85)])
    out = [path(circle_d(c, c, c - 6), fill=f"url(#{gid})", stroke="#e0fbff", sw=6)]
    out.append(path(f"M{c - 150},{c - 90} Q{c - 110},{c - 170} {c - 10},{c - 190}", stroke="#ffffff", sw=16,
                    extra='stroke-opacity="0.75"'))
    # hexagon sparkle pattern on the bubble's rim
    for k in range(12):
        a = k * math.pi / 6
        x, y = c + 190 * math.cos(a), c + 190 * math.sin(a)
        hexa = [(x + 14 * math.cos(j * math.pi / 3), y + 14 * math.sin(j * math.pi / 3)) for j in range(6)]
        out.append(path(poly_d(hexa), stroke="#ffffff", sw=3, extra='stroke-opacity="0.45"'))
    return Frame("shield.png", S, S, "".join(out), [], defs)


def boost():
    """Speed streak anchored at its right edge near the copter's nose and drawn over it:
    clear where the copter is, a hot wake from its tail backwards."""
    ids = Ids()
    gid, gid2 = ids(), ids()
    w, h = 768, 176
    defs = linear_grad(gid, [(0, "#ff7b00", 0), (0.7, "#ff9f1c", 0.5), (0.9, "#fff3b0", 0.85),
                             (1, "#fff3b0", 0)], 0, 0, 1, 0)
    defs += linear_grad(gid2, [(0, "#ffffff", 0), (0.75, "#fffbe0", 0.8), (0.92, "#ffffff", 0.95),
                               (1, "#ffffff", 0)], 0, 0, 1, 0)
    out = [path(f"M0,{h / 2} Q240,40 500,56 L520,{h / 2} L500,120 Q240,136 0,{h / 2} Z", fill=f"url(#{gid})")]
    out.append(path(f"M60,{h / 2} Q280,66 490,74 L505,{h / 2} L490,102 Q280,110 60,{h / 2} Z", fill=f"url(#{gid2})"))
    for y, x0, x1, op in ((14, 180, 700, 0.5), (34, 60, 560, 0.7), (144, 100, 600, 0.7), (164, 240, 720, 0.5)):
        out.append(path(f"M{x0},{y} L{x1},{y}", stroke="#ffffff", sw=6, extra=f'stroke-opacity="{op}"'))
    return Frame("boost.png", w, h, "".join(out), [], defs)


def shooting():
    """The bullet: a brass slug with a hot tail; it doubles as the HUD's fire button."""
    ids = Ids()
    gid = ids()
    w, h = 176, 96
    defs = linear_grad(gid, [(0, "#fff1a8", None), (0.5, "#ffb703", None), (1, "#a86b00", None)], 0, 0, 0, 1)
    out = [path("M4,48 Q30,20 70,30 L70,66 Q30,76 4,48 Z", fill="#ff7b00", stroke="#d00000", sw=4,
                extra='fill-opacity="0.85"')]
    out.append(path("M26,48 Q44,36 70,40 L70,56 Q44,60 26,48 Z", fill="#fff3b0"))
    out.append(path("M64,22 L124,22 Q168,24 172,48 Q168,72 124,74 L64,74 Z", fill=f"url(#{gid})", stroke=INK, sw=6))
    out.append(path(rect_d(58, 18, 18, 60, 5), fill="#c98a00", stroke=INK, sw=5))
    out.append(path("M84,32 L128,32 Q152,34 158,44", stroke="#ffffff", sw=5))
    return Frame("shooting.png", w, h, "".join(out), [], defs)


def warning():
    ids = Ids()
    w, h = 192, 176
    tri = [(96, 10), (184, 164), (8, 164)]
    d = rounded_d(tri, 0.12)
    d1, b1 = cel(ids, d, "#ffd23f", "#f4a300", 10, off=(6, 8))
    out = [b1]
    out.append(path("M84,58 L108,58 L102,116 L90,116 Z", fill=INK))
    out.append(path(circle_d(96, 138, 12), fill=INK))
    return Frame("warning.png", w, h, "".join(out), [], d1)


# --- sky -----------------------------------------------------------------------------

CLOUD_PUFFS = [(110, 150, 70), (190, 112, 86), (290, 120, 76), (360, 152, 58), (236, 160, 62), (62, 170, 44)]
CLOUD_BASE = [(104, 178, 40), (170, 180, 40), (240, 180, 40), (310, 178, 40), (372, 172, 40)]


def cloud():
    """Soft puffs merged into one shape: lit from above, a cool flat shadow underneath."""
    ids = Ids()
    w, h = 448, 224
    # all circles wind the same way, so the subpaths fill as one union
    union = " ".join(circle_d(x, y, r) for x, y, r in CLOUD_PUFFS + CLOUD_BASE)
    cid = ids()
    defs = f'<clipPath id="{cid}"><path d="{union}"/></clipPath>'
    out = [path(union, stroke="#8fa9c9", sw=10)]
    out.append(path(union, fill="#ffffff"))
    out.append(f'<g clip-path="url(#{cid})">')
    out.append(path("M0,224 L0,176 Q60,160 120,178 Q180,194 240,176 Q300,158 360,176 Q410,190 448,170 L448,224 Z",
                    fill="#d3e1f2"))
    out.append("</g>")
    return Frame("cloud.png", w, h, "".join(out), [], defs)


def planet():
    ids = Ids()
    gid = ids()
    S = 384
    c = S / 2
    defs = radial_grad(gid, [(0, "#ffd6e8", None), (0.6, "#c084fc", None), (1, "#6d28d9", None)], cx=0.35, cy=0.3,
                       r=0.8)
    ring_back = f"M{c - 164},{c + 30} A166,44 -14 0 1 {c + 164},{c - 30}"
    ring_front = f"M{c + 164},{c - 30} A166,44 -14 0 1 {c - 164},{c + 30}"
    out = [path(ring_back, stroke="#7c5aa6", sw=22), path(ring_back, stroke="#f5d0fe", sw=10)]
    out.append(path(circle_d(c, c, 118), fill=f"url(#{gid})", stroke="#4c1d95", sw=8))
    cid = ids()
    defs += f'<clipPath id="{cid}"><path d="{circle_d(c, c, 118)}"/></clipPath>'
    bands = "".join(path(f"M{c - 130},{c + o} Q{c},{c + o - 30} {c + 130},{c + o - 20}", stroke="#a855f7", sw=14,
                         extra='opacity="0.5"') for o in (-40, 10, 60))
    out.append(f'<g clip-path="url(#{cid})">{bands}</g>')
    out.append(path(circle_d(c - 40, c - 50, 16), fill="#ffffff", extra='opacity="0.5"'))
    out.append(path(ring_front, stroke="#7c5aa6", sw=22) + path(ring_front, stroke="#f5d0fe", sw=10))
    return Frame("planet.png", S, S, "".join(out), [], defs)


def frames():
    return ([explosion(i) for i in range(7)] + [coin(), sparkle()] + [t for t in tokens() if t.name != "magCoin.png"]
            + [shield(), boost(), shooting(), warning(), cloud(), planet()])
