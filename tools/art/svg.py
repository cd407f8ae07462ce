"""Small SVG building blocks shared by every piece of Zephyrix art.

Everything is drawn in design units of class 1 (2560 wide); the rasteriser scales the
whole document per resolution class. Shapes are plain point lists so the same numbers
can become both the picture and the physics outline.
"""
import math

INK = "#1f1a2e"  # the dark outline around every gameplay object
MIN_STROKE = 6.0  # 6 design units are 2.25 px at 960 wide, never thinner than 2 px


class Frame:
    """One image: its size in design units, its SVG body and (optionally) its outline."""

    def __init__(self, name, w, h, body, polygons=None, defs=""):
        self.name = name
        self.w = w
        self.h = h
        self.body = body
        self.defs = defs
        self.polygons = polygons or []  # convex pieces, design px, y down

    def document(self, scale):
        pw = max(1, round(self.w * scale))
        ph = max(1, round(self.h * scale))
        # the physics outline travels along, hidden, for anyone opening the SVG
        outline = ""
        if self.polygons:
            outline = '<g id="outline" display="none">' + "".join(
                f'<polygon points="{pts(p)}" fill="none" stroke="#ff00c8"/>' for p in self.polygons) + "</g>"
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{pw}" height="{ph}" '
            f'viewBox="0 0 {self.w} {self.h}"><defs>{self.defs}</defs>{self.body}{outline}</svg>'
        )


def scaled_frame(frame, k, h=None):
    """The frame drawn k times as large, picture and outline together, on a frame rounded
    up to whole multiples of 8 design units (so class 2's x 0.375 keeps whole pixels) with
    the drawing centred on it, where the body's origin is. `h` fixes the new height."""
    import math

    w = int(math.ceil(frame.w * k / 8) * 8)
    h = h if h is not None else int(math.ceil(frame.h * k / 8) * 8)
    dx, dy = (w - frame.w * k) / 2, (h - frame.h * k) / 2
    body = f'<g transform="translate({fmt(dx)},{fmt(dy)}) scale({fmt(k)})">{frame.body}</g>'
    polys = [[(x * k + dx, y * k + dy) for x, y in p] for p in frame.polygons]
    return Frame(frame.name, w, h, body, polys, frame.defs)


class Ids:
    """Unique ids for gradients and clip paths inside one document."""

    def __init__(self, prefix="g"):
        self.prefix = prefix
        self.n = 0

    def __call__(self):
        self.n += 1
        return f"{self.prefix}{self.n}"


def stroke_for(w, h):
    return max(MIN_STROKE, 0.03 * min(w, h))


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def pts(points):
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


def poly_d(points):
    return "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points) + " Z"


def rounded_d(points, r=0.25):
    """A closed path through the midpoints of a polygon's edges, bending at each corner:
    rocks and hulls read as soft shapes but stay inside their physics polygon."""
    n = len(points)
    d = []
    for i in range(n):
        p0 = points[i - 1]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        a = (p1[0] + (p0[0] - p1[0]) * r, p1[1] + (p0[1] - p1[1]) * r)
        b = (p1[0] + (p2[0] - p1[0]) * r, p1[1] + (p2[1] - p1[1]) * r)
        d.append(("M" if i == 0 else "L") + f"{fmt(a[0])},{fmt(a[1])}")
        d.append(f"Q{fmt(p1[0])},{fmt(p1[1])} {fmt(b[0])},{fmt(b[1])}")
    return " ".join(d) + " Z"


def ellipse_pts(cx, cy, rx, ry, n=8, phase=0.0):
    return [
        (cx + rx * math.cos(phase + 2 * math.pi * i / n), cy + ry * math.sin(phase + 2 * math.pi * i / n))
        for i in range(n)
    ]


def ellipse_d(cx, cy, rx, ry):
    return (
        f"M{fmt(cx - rx)},{fmt(cy)} A{fmt(rx)},{fmt(ry)} 0 1 0 {fmt(cx + rx)},{fmt(cy)} "
        f"A{fmt(rx)},{fmt(ry)} 0 1 0 {fmt(cx - rx)},{fmt(cy)} Z"
    )


def circle_d(cx, cy, r):
    return ellipse_d(cx, cy, r, r)


def rect_d(x, y, w, h, r=0):
    if r <= 0:
        return f"M{fmt(x)},{fmt(y)} h{fmt(w)} v{fmt(h)} h{fmt(-w)} Z"
    r = min(r, w / 2, h / 2)
    return (
        f"M{fmt(x + r)},{fmt(y)} H{fmt(x + w - r)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + w)},{fmt(y + r)} "
        f"V{fmt(y + h - r)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + w - r)},{fmt(y + h)} "
        f"H{fmt(x + r)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x)},{fmt(y + h - r)} "
        f"V{fmt(y + r)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x + r)},{fmt(y)} Z"
    )


def path(d, fill="none", stroke=None, sw=0, extra=""):
    s = f'<path d="{d}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{fmt(sw)}" stroke-linejoin="round" stroke-linecap="round"'
    return s + f" {extra}/>"


def translate(points, dx, dy):
    return [(x + dx, y + dy) for x, y in points]


def scale_about(points, cx, cy, s):
    return [(cx + (x - cx) * s, cy + (y - cy) * s) for x, y in points]


def cel(ids, d, base, dark, sw, off=(8, 10), glint=None, outline=INK):
    """A filled shape with cel shading: the shape in its dark tone, the lit tone shifted
    up-left and clipped to it (light comes from the upper left), an optional highlight,
    and the dark outline on top. Returns (defs, body)."""
    cid = ids()
    defs = f'<clipPath id="{cid}"><path d="{d}"/></clipPath>'
    out = [path(d, fill=dark)]
    out.append(
        f'<g clip-path="url(#{cid})"><path d="{d}" fill="{base}" '
        f'transform="translate({fmt(-off[0])},{fmt(-off[1])})"/>'
    )
    if glint:
        out.append(glint)
    out.append("</g>")
    if sw > 0:
        out.append(path(d, stroke=outline, sw=sw))
    return defs, "".join(out)


def linear_grad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(
        f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
        for o, c, a in stops
    )
    return f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def radial_grad(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    s = "".join(
        f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
        for o, c, a in stops
    )
    f = ""
    if fx is not None:
        f = f' fx="{fx}" fy="{fy}"'
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f}>{s}</radialGradient>'
