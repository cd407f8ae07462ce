#include "engine/TextCompositing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zx::text {

// The halo around a line: its coverage blurred by two box passes per axis
// (close to a gaussian). The result is 2 * radius larger on every side and
// everything beyond the source counts as clear, so the halo fades out to
// nothing instead of stopping at the edge of the rendered text.
HaloWork beginHalo(const Coverage& src, int radius) {
  HaloWork work;
  if (radius <= 0 || src.w == 0 || src.h == 0) radius = 0;
  work.radius = radius;
  const int m = 2 * radius;
  Coverage& out = work.out;
  out.w = src.w + 2 * m;
  out.h = src.h + 2 * m;
  work.cur.assign(size_t(out.w) * size_t(out.h), 0);
  work.tmp.resize(work.cur.size());
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) work.cur[size_t(y + m) * size_t(out.w) + size_t(x + m)] = src.at(x, y);
  return work;
}

namespace {
// Two passes of a running-sum box blur along one row (step 1) or column,
// from cur through tmp back into cur.
void blurLine(HaloWork& w, int line, bool rows) {
  const Coverage& out = w.out;
  const int radius = w.radius, len = rows ? out.w : out.h;
  const size_t stride = rows ? 1 : size_t(out.w);
  const size_t base = rows ? size_t(line) * size_t(out.w) : size_t(line);
  auto pass = [&](const std::vector<int>& in, std::vector<int>& res) {
    int sum = 0;
    for (int k = 0; k < std::min(radius, len); ++k) sum += in[base + size_t(k) * stride];
    for (int i = 0; i < len; ++i) {
      if (i + radius < len) sum += in[base + size_t(i + radius) * stride];
      if (i - radius - 1 >= 0) sum -= in[base + size_t(i - radius - 1) * stride];
      res[base + size_t(i) * stride] = sum;
    }
  };
  pass(w.cur, w.tmp);
  pass(w.tmp, w.cur);
}
}  // namespace

bool continueHalo(HaloWork& w, float share) {
  if (w.done) return true;
  Coverage& out = w.out;
  const int lines = out.h + out.w;
  int budget = std::max(1, int(std::ceil(std::clamp(share, 0.0f, 1.0f) * float(lines))));
  if (w.radius > 0) {
    for (; w.rowsDone < out.h && budget > 0; --budget) blurLine(w, w.rowsDone++, true);
    for (; w.rowsDone >= out.h && w.columnsDone < out.w && budget > 0; --budget)
      blurLine(w, w.columnsDone++, false);
    if (w.rowsDone < out.h || w.columnsDone < out.w) return false;
  }
  // Sums over two passes per axis: divide once by window^4 at the end.
  const int window = 2 * w.radius + 1;
  const int64_t div = int64_t(window) * window * window * window;
  out.own.resize(w.cur.size());
  for (size_t i = 0; i < w.cur.size(); ++i)
    out.own[i] = uint8_t(std::min<int64_t>(255, (int64_t(w.cur[i]) + div / 2) / div));
  out.first = out.own.data();
  out.pitch = size_t(out.w);
  w.cur = std::vector<int>();
  w.tmp = std::vector<int>();
  w.done = true;
  return true;
}

Coverage halo(const Coverage& src, int radius) {
  HaloWork work = beginHalo(src, radius);
  continueHalo(work, 1.0f);
  return std::move(work.out);
}

namespace {

// Coverage 0..255 scaled by a colour's alpha, rounded.
inline uint32_t scaled(uint32_t coverage, uint8_t alpha) {
  return alpha == 255 ? coverage : (coverage * alpha + 127) / 255;
}

}  // namespace

// Source-over of coverage tinted `col`, placed at (px, py), into a
// straight-alpha image, in integer arithmetic. Most pixels are either clear
// underneath or fully covered; only those where two layers overlap
// partially need the divisions of the general case.
void composite(Image& img, const Coverage& c, int px, int py, Color4B col) {
  const int x0 = std::max(0, -px), x1 = std::min(c.w, img.width - px);
  const int y0 = std::max(0, -py), y1 = std::min(c.h, img.height - py);
  for (int y = y0; y < y1; ++y) {
    const uint8_t* src = c.row(y);
    uint8_t* row = &img.rgba[(size_t(py + y) * size_t(img.width) + size_t(px)) * 4];
    for (int x = x0; x < x1; ++x) {
      const uint32_t sa = scaled(src[x], col.a);
      if (sa == 0) continue;
      uint8_t* d = row + size_t(x) * 4;
      const uint32_t da = d[3];
      if (sa == 255 || da == 0) {
        d[0] = col.r;
        d[1] = col.g;
        d[2] = col.b;
        d[3] = uint8_t(sa);
        continue;
      }
      if (da == 255) {  // over solid ink (a fill over its outline): stays solid
        const uint32_t rest = 255 - sa;
        d[0] = uint8_t((col.r * sa + d[0] * rest + 127) / 255);
        d[1] = uint8_t((col.g * sa + d[1] * rest + 127) / 255);
        d[2] = uint8_t((col.b * sa + d[2] * rest + 127) / 255);
        continue;
      }
      // Weights in 1/65025: the source's and what shows of the destination.
      const uint32_t ws = sa * 255, wd = da * (255 - sa), wo = ws + wd;
      auto mix = [&](uint8_t dc, uint8_t sc) { return uint8_t((sc * ws + dc * wd + wo / 2) / wo); };
      d[0] = mix(d[0], col.r);
      d[1] = mix(d[1], col.g);
      d[2] = mix(d[2], col.b);
      d[3] = uint8_t((wo + 127) / 255);
    }
  }
}

namespace {

// One row of a coverage as bytes from image column x0 to x1, clear where
// it does not reach, scaled by the colour's alpha.
void coverageRow(const Coverage& c, int cx, int cy, int y, int x0, int x1, uint8_t alpha, uint8_t* out) {
  std::memset(out, 0, size_t(x1 - x0));
  if (y < cy || y >= cy + c.h) return;
  const int from = std::max(x0, cx), to = std::min(x1, cx + c.w);
  if (to <= from) return;
  uint8_t* dst = out + (from - x0);
  std::memcpy(dst, c.row(y - cy) + (from - cx), size_t(to - from));
  if (alpha != 255)
    for (int i = 0; i < to - from; ++i) dst[i] = uint8_t((uint32_t(dst[i]) * alpha + 127) / 255);
}

}  // namespace

// A line's fill over its outline (or alone, without one) into image pixels
// that are still clear: the same pixels as composite() of the outline and
// then of the fill, in one pass that never reads the image. Runs of eight
// pixels that neither covers (most of a label) or that the fill covers
// whole are settled eight at a time.
void fillOverOutline(Image& img, const Coverage& fill, int fx, int fy, Color4B text, const Coverage* outline,
                     int ox, int oy, Color4B edge) {
  const Coverage none;
  const Coverage& o = outline ? *outline : none;
  // The rectangle both cover, in image pixels.
  const int rx0 = std::max(0, outline ? std::min(fx, ox) : fx);
  const int ry0 = std::max(0, outline ? std::min(fy, oy) : fy);
  const int rx1 = std::min(img.width, outline ? std::max(fx + fill.w, ox + o.w) : fx + fill.w);
  const int ry1 = std::min(img.height, outline ? std::max(fy + fill.h, oy + o.h) : fy + fill.h);
  if (rx1 <= rx0) return;
  constexpr int kRun = 8;
  const int n = rx1 - rx0, padded = (n + kRun - 1) / kRun * kRun;
  static auto* rows = new std::vector<uint8_t>();
  rows->assign(size_t(padded) * 2, 0);  // the padding stays clear
  uint8_t* fr = rows->data();
  uint8_t* er = fr + padded;
  const uint8_t solid[4] = {text.r, text.g, text.b, 255};
  const uint32_t tr = text.r, tg = text.g, tb = text.b, cr = edge.r, cg = edge.g, cb = edge.b;
  for (int y = ry0; y < ry1; ++y) {
    coverageRow(fill, fx, fy, y, rx0, rx1, text.a, fr);
    coverageRow(o, ox, oy, y, rx0, rx1, edge.a, er);
    uint8_t* drow = &img.rgba[(size_t(y) * size_t(img.width) + size_t(rx0)) * 4];
    for (int i0 = 0; i0 < n; i0 += kRun) {
      uint64_t fw, ew;
      std::memcpy(&fw, fr + i0, kRun);
      std::memcpy(&ew, er + i0, kRun);
      if ((fw | ew) == 0) continue;  // clear stays clear
      const int end = std::min(n, i0 + kRun);
      if (fw == ~uint64_t(0)) {
        for (int i = i0; i < end; ++i) std::memcpy(drow + size_t(i) * 4, solid, 4);
        continue;
      }
      for (int i = i0; i < end; ++i) {
        const uint32_t f = fr[i], e = er[i];
        uint8_t* d = drow + size_t(i) * 4;
        if (f == 0) {
          if (e == 0) continue;
          d[0] = uint8_t(cr);
          d[1] = uint8_t(cg);
          d[2] = uint8_t(cb);
          d[3] = uint8_t(e);
        } else if (f == 255 || e == 0) {
          d[0] = uint8_t(tr);
          d[1] = uint8_t(tg);
          d[2] = uint8_t(tb);
          d[3] = uint8_t(f);
        } else if (e == 255) {
          const uint32_t rest = 255 - f;
          d[0] = uint8_t((tr * f + cr * rest + 127) / 255);
          d[1] = uint8_t((tg * f + cg * rest + 127) / 255);
          d[2] = uint8_t((tb * f + cb * rest + 127) / 255);
          d[3] = 255;
        } else {
          const uint32_t ws = f * 255, wd = e * (255 - f), wo = ws + wd;
          d[0] = uint8_t((tr * ws + cr * wd + wo / 2) / wo);
          d[1] = uint8_t((tg * ws + cg * wd + wo / 2) / wo);
          d[2] = uint8_t((tb * ws + cb * wd + wo / 2) / wo);
          d[3] = uint8_t((wo + 127) / 255);
        }
      }
    }
  }
}

}  // namespace zx::text
