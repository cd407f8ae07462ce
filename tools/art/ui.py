"""Interface art: round buttons, white pictograms, arrows, panels and the title words."""
import math

from svg import INK, Frame, Ids, cel, circle_d, ellipse_d, fmt, linear_grad, path, poly_d, radial_grad, rect_d, rounded_d

B = 192  # the button artwork is drawn on a 192 grid ...
SIZE = 152  # ... and shipped at 152 (0.106 H at 1440): three rows stay clear of the titles on 21:9
C = B / 2
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def buttonbg():
    ids = Ids()
    g1, g2 = ids(), ids()
    defs = radial_grad(g1, [(0, "#ffc15e", None), (0.7, "#ff8c1a", None), (1, "#d9480f", None)], cx=0.4, cy=0.3,
                       r=0.8)
    defs += linear_grad(g2, [(0, "#ffffff", 0.75), (1, "#ffffff", 0)], 0, 0, 0, 1)
    out = [path(circle_d(C, C + 5, 86), fill="#1f1a2e", extra='opacity="0.35"')]
    out.append(path(circle_d(C, C, 86), fill="#b5340a", stroke=INK, sw=7))
    out.append(path(circle_d(C, C - 4, 76), fill=f"url(#{g1})"))
    # soft top highlight
    out.append(path(ellipse_d(C, C - 42, 56, 28), fill=f"url(#{g2})"))
    return at_size(Frame("buttonbg.png", B, B, "".join(out), [], defs))


def icon(name, d, extra=""):
    body = (f'<g transform="translate({C},{C + 3})">' + path(d, fill="#000000", extra='opacity="0.25"') + "</g>"
            f'<g transform="translate({C},{C})">'
            + path(d, fill="#ffffff", stroke="#7a2a06", sw=5, extra='stroke-opacity="0.6" fill-rule="evenodd"')
            + extra + "</g>")
    return at_size(Frame(name, B, B, body))


def at_size(frame, size=SIZE):
    """The same artwork drawn at another size (by default the shipped button size)."""
    k = size / frame.w
    body = f'<g transform="scale({k:.6f})">{frame.body}</g>'
    return Frame(frame.name, round(frame.w * k), round(frame.h * k), body, [], frame.defs)


def gear_d(r_out=46, r_in=34, teeth=8, hole=15):
    pts = []
    for k in range(teeth * 4):
        a = k * 2 * math.pi / (teeth * 4)
        r = r_out if (k % 4) in (1, 2) else r_in
        pts.append((r * math.cos(a), r * math.sin(a)))
    return poly_d(pts) + " " + circle_d(0, 0, hole)


ICONS = {
    "pause.png": rect_d(-34, -40, 24, 80, 6) + " " + rect_d(10, -40, 24, 80, 6),
    "play.png": rounded_d([(-26, -44), (46, 0), (-26, 44)], 0.12),
    "store.png": ("M-50,-36 L-34,-36 L-24,16 L34,16 L44,-22 L-28,-22 L-31,-34 Z " + circle_d(-18, 32, 9) + " "
                  + circle_d(26, 32, 9)),
    "settings.png": gear_d(),
    "ach.png": ("M-30,-40 L30,-40 L30,-12 Q30,14 6,20 L6,30 L22,30 L22,42 L-22,42 L-22,30 L-6,30 L-6,20 "
                "Q-30,14 -30,-12 Z M-30,-32 L-46,-32 Q-46,-6 -30,0 L-30,-8 Q-38,-12 -38,-24 L-30,-24 Z "
                "M30,-32 L46,-32 Q46,-6 30,0 L30,-8 Q38,-12 38,-24 L30,-24 Z"),
    "credits.png": (circle_d(-18, -18, 16) + " M-44,34 Q-44,0 -18,0 Q8,0 8,34 Z " + circle_d(22, -10, 13)
                    + " M4,34 Q6,8 22,8 Q44,8 44,34 Z"),
    "stats.png": rect_d(-44, 8, 22, 34, 4) + " " + rect_d(-11, -14, 22, 56, 4) + " " + rect_d(22, -40, 22, 82, 4),
    "home.png": "M0,-46 L48,-4 L34,-4 L34,40 L10,40 L10,12 L-10,12 L-10,40 L-34,40 L-34,-4 L-48,-4 Z",
    "retry.png": ("M30,-30 A42,42 0 1 0 42,4 L26,4 A27,27 0 1 1 18,-18 L4,-4 L44,-4 L44,-44 Z"),
    "music.png": ("M-14,-42 L40,-52 L40,18 A14,12 0 1 1 28,6 L28,-30 L-2,-24 L-2,28 A14,12 0 1 1 -14,16 Z"),
    "soundon.png": ("M-46,-14 L-26,-14 L0,-38 L0,38 L-26,14 L-46,14 Z M12,-18 Q24,0 12,18 L20,24 Q36,0 20,-24 Z "
                    "M26,-34 Q50,0 26,34 L34,40 Q62,0 34,-40 Z"),
    # a lightning bolt: the "Reduce flashing" switch
    "flash.png": "M12,-50 L-30,6 L-4,6 L-14,50 L30,-8 L4,-8 Z",
    "swap.png": ("M-44,-18 L14,-18 L14,-36 L46,-8 L14,20 L14,2 L-44,2 Z M44,18 L-14,18 L-14,0 L-46,28 L-14,56 "
                 "L-14,38 L44,38 Z"),
}


def off():
    """A red slash laid over a switch's icon while it is off."""
    d = "M-52,-52 L52,52"
    body = (f'<g transform="translate({C},{C})">' + path(d, stroke=INK, sw=26) + path(d, stroke="#ef233c", sw=16)
            + "</g>")
    return at_size(Frame("off.png", B, B, body))


def up():
    """The thumb-sized climb button: a translucent disc with a bold white arrow."""
    ids = Ids()
    S = 256
    c = S / 2
    g = ids()
    defs = radial_grad(g, [(0, "#ffffff", 0.35), (1, "#4cc9f0", 0.45)], cx=0.4, cy=0.3, r=0.8)
    out = [path(circle_d(c, c, 118), fill=f"url(#{g})", stroke="#ffffff", sw=8, extra='stroke-opacity="0.8"')]
    arrow = [(c, c - 78), (c + 70, c + 6), (c + 28, c + 6), (c + 28, c + 72), (c - 28, c + 72), (c - 28, c + 6),
             (c - 70, c + 6)]
    out.append(path(poly_d(arrow), fill="#ffffff", stroke=INK, sw=8, extra='stroke-opacity="0.6"'))
    return Frame("up.png", S, S, "".join(out), [], defs)


def side():
    ids = Ids()
    w, h = 160, 192
    arrow = [(16, 30), (60, 30), (146, 96), (60, 162), (16, 162), (84, 96)]
    d1, b1 = cel(ids, rounded_d(arrow, 0.15), "#ffd23f", "#f4a300", 8, off=(4, 8))
    return Frame("side.png", w, h, b1, [], d1)


def cost(w=480, h=128, socket_x=64):
    """The price button: a green pill with a round socket where the coin icon sits (the
    screens put the coin's centre one coin width from the left edge) and a pair of
    chevrons at the right end. It is wide enough that "Continue" (0.1 H) fits between
    the game-over panel's retry and home buttons, one button width beyond its ends."""
    ids = Ids()
    g = ids()
    defs = linear_grad(g, [(0, "#8ff0a4", None), (0.5, "#2fbf71", None), (1, "#1a7f48", None)])
    ph = h - 20  # the pill; a soft shadow fills the rest below it
    cy = 8 + ph / 2
    out = [path(rect_d(6, 14, w - 12, ph, ph / 2), fill="#1f1a2e", extra='opacity="0.35"')]
    out.append(path(rect_d(6, 6, w - 12, ph, ph / 2), fill=f"url(#{g})", stroke=INK, sw=7))
    out.append(path(rect_d(ph / 2, 16, w - ph, ph * 0.22, ph * 0.11), fill="#ffffff", extra='opacity="0.35"'))
    out.append(path(circle_d(socket_x, cy, 38 * socket_x / 64), fill="#157040", stroke=INK, sw=4,
                    extra='opacity="0.6"'))
    for k in range(2):
        x = w - ph / 2 - 34 + 26 * k
        d = f"M{fmt(x)},{fmt(cy - 22)} L{fmt(x + 20)},{fmt(cy)} L{fmt(x)},{fmt(cy + 22)}"
        out.append(path(d, stroke="#0f5a32", sw=13, extra='opacity="0.55"'))
        out.append(path(d, stroke="#ffffff", sw=8, extra=f'opacity="{0.6 + 0.3 * k}"'))
    return Frame("cost.png", w, h, "".join(out), [], defs)


def nameboard():
    ids = Ids()
    w, h = 960, 192
    g = ids()
    defs = linear_grad(g, [(0, "#5b4b8a", None), (1, "#2d2250", None)])
    board = [(40, 24), (920, 24), (952, 96), (920, 168), (40, 168), (8, 96)]
    out = [path(rounded_d(board, 0.1), fill=f"url(#{g})", stroke=INK, sw=9)]
    out.append(path(rounded_d([(60, 40), (900, 40), (926, 96), (900, 152), (60, 152), (34, 96)], 0.1),
                    stroke="#ffd23f", sw=5))
    for x in (70, 890):
        out.append(path(circle_d(x, 96, 10), fill="#ffd23f", stroke=INK, sw=3))
    return Frame("nameboard.png", w, h, "".join(out), [], defs)


# The HUD counters' plate: a soft dark rounded box, in a few widths. A counter takes
# the one nearest its figure's shape and stretches it the rest of the way (at most
# about a seventh), so the rounded ends never visibly bend; one picture per plate
# keeps it free of seams between pieces. The soft rim is a stack of faint boxes,
# each inset a little more. Drawn small (the game scales it up, soft as it is) and
# packed with the coin, which the HUD draws right after it.
PLATE_H = 64
PLATE_ASPECTS = [round(1.8 * 1.3 ** i, 3) for i in range(6)]  # width / height of hudplate1..6
PLATE_RIM, PLATE_LAYERS = 5, 5  # width of the soft rim, design px; boxes stacked across it


def plate(name, aspect):
    ids = Ids()
    g = ids()
    w, h = round(aspect * PLATE_H), PLATE_H
    defs = linear_grad(g, [(0, "#2b2350", None), (1, "#120e24", None)])
    out = []
    for i in range(PLATE_LAYERS):
        inset = 1 + PLATE_RIM * i / PLATE_LAYERS
        out.append(path(rect_d(inset, inset, w - 2 * inset, h - 2 * inset, 0.32 * h - inset),
                        fill=f"url(#{g})", extra='opacity="0.2"'))
    return Frame(name, w, h, "".join(out), [], defs)


def plates():
    return [plate(f"hudplate{i + 1}.png", a) for i, a in enumerate(PLATE_ASPECTS)]


def text_width(text, size):
    try:
        from PIL import ImageFont

        return ImageFont.truetype(FONT, int(size)).getlength(text)
    except OSError:
        return 0.62 * size * len(text)


CAP, EDGE, SPACING = 0.73, 34, 4  # cap height per letter size; outline, extrusion and margin; tracking


def fitting_size(text, h, tilt):
    """The largest letter size whose tilted, outlined block fits a frame h tall."""
    rise = math.sin(math.radians(abs(tilt)))
    size = h * 0.8
    for _ in range(20):  # the tilt's rise depends on the width, which depends on the size
        tw = text_width(text, size) + SPACING * (len(text) - 1)
        size = (h - EDGE - rise * tw) / CAP
    return size


def title(name, text, h, size, fill_top, fill_bottom, tilt):
    """Chunky outlined letters, slightly tilted, with a dark extruded edge."""
    ids = Ids()
    g = ids()
    defs = linear_grad(g, [(0, fill_top, None), (1, fill_bottom, None)])
    cap, spacing = CAP, SPACING
    tw = text_width(text, size) + spacing * (len(text) - 1)
    w = 8 * math.ceil((tw * math.cos(math.radians(tilt)) + 64) / 8)
    base = (f'font-family="DejaVu Sans" font-weight="bold" font-size="{fmt(size)}" text-anchor="middle" '
            f'letter-spacing="{spacing}"')
    tf = f'transform="translate({fmt(w / 2)},{fmt(h / 2 + cap * size / 2 - 4)}) rotate({tilt})"'
    out = []
    for k in range(6, 0, -1):  # extruded depth
        out.append(f'<text {base} {tf} x="{k}" y="{k * 1.4}" fill="{INK}" stroke="{INK}" stroke-width="22" '
                   f'stroke-linejoin="round">{text}</text>')
    out.append(f'<text {base} {tf} fill="{INK}" stroke="{INK}" stroke-width="24" stroke-linejoin="round">{text}</text>')
    out.append(f'<text {base} {tf} fill="url(#{g})" stroke="#ffffff" stroke-width="5" stroke-linejoin="round" '
               f'paint-order="stroke">{text}</text>')
    return Frame(name, w, h, "".join(out), [], defs)


TITLE_H = 176  # two words of 176 stay above the three button rows on 21:9 (0.75 H - 1.5 x 176 > 3.5 x 152)


def titles():
    words = (("zephyrix.png", "ZEPHYRIX", "#fff3b0", "#ff9f1c"), ("tarnwild.png", "TARNWILD", "#b8f2ff", "#3a86ff"))
    size = min(fitting_size(text, TITLE_H, -3) for _, text, _, _ in words)  # both words in one letter size
    return [title(name, text, TITLE_H, size, top, bottom, -3) for name, text, top, bottom in words]


def frames():
    return ([buttonbg()] + [icon(n, d) for n, d in ICONS.items()] + [off(), up(), side(), cost(), nameboard()]
            + plates() + titles())
