#include "engine/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GlyphStrip.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace zx {

namespace {

// One open font per (file, pixel size, outline width): outline is a font
// state and switching it flushes the glyph cache, so each gets its own.
TTF_Font* openFont(const std::string& file, int px, int outline) {
  static auto* fonts = new std::map<std::tuple<std::string, int, int>, TTF_Font*>();
  static auto* failed = new std::set<std::string>();
  auto key = std::make_tuple(file, px, outline);
  auto it = fonts->find(key);
  if (it != fonts->end()) return it->second;
  if (failed->count(file)) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (failed->insert(file).second) log("fonts unavailable: %s", TTF_GetError());
    return nullptr;
  }
  std::string path = FileUtils::getInstance().fullPathForFilename(file);
  TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), px);
  if (!font) {
    failed->insert(file);
    log("font not found or unreadable: %s", file.c_str());
    return nullptr;
  }
  if (outline > 0) TTF_SetFontOutline(font, outline);
  (*fonts)[key] = font;
  return font;
}

int textWidth(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

size_t utf8Next(const std::string& s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// Breaks one paragraph into lines no wider than maxW pixels: at spaces,
// and inside a word only when the word alone is too wide.
void wrapParagraph(TTF_Font* font, const std::string& para, int maxW, std::vector<std::string>& out) {
  if (maxW <= 0 || textWidth(font, para) <= maxW) {
    out.push_back(para);
    return;
  }
  std::string line;
  size_t i = 0;
  while (i < para.size()) {
    size_t sp = para.find(' ', i);
    std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
    i = sp == std::string::npos ? para.size() : sp + 1;
    std::string candidate = line.empty() ? word : line + " " + word;
    if (textWidth(font, candidate) <= maxW) {
      line = candidate;
      continue;
    }
    if (!line.empty()) out.push_back(line);
    line.clear();
    // The word alone may still be too wide: cut it by characters.
    while (textWidth(font, word) > maxW) {
      size_t cut = 0, next = utf8Next(word, 0);
      while (next <= word.size() && textWidth(font, word.substr(0, next)) <= maxW) {
        cut = next;
        if (next >= word.size()) break;
        next = utf8Next(word, next);
      }
      if (cut == 0) cut = utf8Next(word, 0);  // at least one character per line
      out.push_back(word.substr(0, cut));
      word = word.substr(cut);
    }
    line = word;
  }
  if (!line.empty()) out.push_back(line);
}

// The coverage of a rendered line, one byte a pixel: read in place from
// SDL_ttf's shaded surface (eight bits a pixel, each the coverage
// level), or held in bytes of its own (the glow's halo, or the alpha of a
// blended surface when a shaded one cannot be had).
struct Coverage {
  int w = 0, h = 0;
  const uint8_t* first = nullptr;  // the coverage of pixel (0, 0)
  size_t pitch = 0;                // bytes from one row to the next
  std::vector<uint8_t> own;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{nullptr, SDL_FreeSurface};

  const uint8_t* row(int y) const { return first + size_t(y) * pitch; }
  uint8_t at(int x, int y) const { return row(y)[x]; }
};

// The alpha bytes of a blended (32-bit ARGB) rendering.
bool renderBlended(TTF_Font* font, const std::string& s, Coverage& out) {
  SDL_Surface* surf = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
  if (surf && surf->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    surf = argb;
  }
  if (!surf) return false;
  out.w = surf->w;
  out.h = surf->h;
  out.own.resize(size_t(out.w) * size_t(out.h));
  SDL_LockSurface(surf);
  for (int y = 0; y < out.h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(surf->pixels) + size_t(y) * size_t(surf->pitch);
    for (int x = 0; x < out.w; ++x) {
      uint32_t v;
      std::memcpy(&v, row + size_t(x) * 4, 4);
      out.own[size_t(y) * size_t(out.w) + size_t(x)] = uint8_t(v >> 24);
    }
  }
  SDL_UnlockSurface(surf);
  SDL_FreeSurface(surf);
  out.first = out.own.data();
  out.pitch = size_t(out.w);
  return true;
}

bool render(TTF_Font* font, const std::string& s, Coverage& out) {
  out = Coverage();
  if (s.empty()) return false;
  // Shaded from clear to white: each pixel's palette index is the glyph's
  // coverage there, the same value a blended rendering puts in its alpha,
  // at a quarter of the bytes.
  SDL_Surface* surf =
      TTF_RenderUTF8_Shaded(font, s.c_str(), SDL_Color{255, 255, 255, 255}, SDL_Color{0, 0, 0, 0});
  if (!surf || surf->format->format != SDL_PIXELFORMAT_INDEX8) {
    if (surf) SDL_FreeSurface(surf);
    return renderBlended(font, s, out);
  }
  out.surface.reset(surf);
  if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);  // stays locked until freed
  out.w = surf->w;
  out.h = surf->h;
  out.first = static_cast<const uint8_t*>(surf->pixels);
  out.pitch = size_t(surf->pitch);
  return true;
}

// The halo around a line: its coverage blurred by two box passes per axis
// (close to a gaussian). The result is 2 * radius larger on every side and
// everything beyond the source counts as clear, so the halo fades out to
// nothing instead of stopping at the edge of the rendered text.
Coverage halo(const Coverage& src, int radius) {
  Coverage out;
  if (radius <= 0 || src.w == 0 || src.h == 0) radius = 0;
  const int m = 2 * radius, window = 2 * radius + 1;
  out.w = src.w + 2 * m;
  out.h = src.h + 2 * m;
  std::vector<int> cur(size_t(out.w) * size_t(out.h), 0), tmp(cur.size());
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) cur[size_t(y + m) * size_t(out.w) + size_t(x + m)] = src.at(x, y);
  // One pass of a running-sum box blur along rows (step 1) or columns.
  auto pass = [&](const std::vector<int>& in, std::vector<int>& res, bool rows) {
    const int lines = rows ? out.h : out.w, len = rows ? out.w : out.h;
    const size_t stride = rows ? 1 : size_t(out.w);
    for (int l = 0; l < lines; ++l) {
      const size_t base = rows ? size_t(l) * size_t(out.w) : size_t(l);
      int sum = 0;
      for (int k = 0; k < std::min(radius, len); ++k) sum += in[base + size_t(k) * stride];
      for (int i = 0; i < len; ++i) {
        if (i + radius < len) sum += in[base + size_t(i + radius) * stride];
        if (i - radius - 1 >= 0) sum -= in[base + size_t(i - radius - 1) * stride];
        res[base + size_t(i) * stride] = sum;
      }
    }
  };
  if (radius > 0) {
    // Sums over two passes per axis: divide once by window^4 at the end.
    pass(cur, tmp, true);
    pass(tmp, cur, true);
    pass(cur, tmp, false);
    pass(tmp, cur, false);
  }
  const int64_t div = int64_t(window) * window * window * window;
  out.own.resize(cur.size());
  for (size_t i = 0; i < cur.size(); ++i)
    out.own[i] = uint8_t(std::min<int64_t>(255, (int64_t(cur[i]) + div / 2) / div));
  out.first = out.own.data();
  out.pitch = size_t(out.w);
  return out;
}

// Coverage 0..255 scaled by a colour's alpha, rounded.
inline uint32_t scaled(uint32_t coverage, uint8_t alpha) {
  return alpha == 255 ? coverage : (coverage * alpha + 127) / 255;
}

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

// Label pixels are built here, one label at a time on the main thread, and
// copied into a texture: the room stays for the next rebuild (unless a very
// large label leaves it big), so rebuilding a HUD label allocates no image.
Image& scratchImage(int w, int h, Color4B clear) {
  static auto* img = new Image();
  constexpr size_t kKeepBytes = size_t(4) << 20;
  if (img->rgba.capacity() > kKeepBytes) *img = Image();
  img->width = w;
  img->height = h;
  img->rgba.resize(size_t(w) * size_t(h) * 4);
  // Clear pixels carry the text colour so filtering at glyph edges stays clean.
  const uint8_t pixel[4] = {clear.r, clear.g, clear.b, 0};
  uint8_t* p = img->rgba.data();
  for (size_t i = 0; i < size_t(w) * 4; i += 4) std::memcpy(p + i, pixel, 4);
  for (int y = 1; y < h; ++y) std::memcpy(p + size_t(y) * size_t(w) * 4, p, size_t(w) * 4);
  return *img;
}

}  // namespace

Label::Label() {
  anchor_ = Vec2(0.5f, 0.5f);
}

Label::~Label() = default;

Ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  auto l = std::make_shared<Label>();
  l->text_ = text;
  l->fontFile_ = fontFile;
  l->fontSize_ = fontSize;
  l->dimensions_ = dimensions;
  l->hAlign_ = hAlign;
  l->vAlign_ = vAlign;
  l->dirty_ = true;
  return l;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  dirty_ = true;
}

void Label::setTextColor(Color4B c) {
  if (c == textColor_) return;
  textColor_ = c;
  dirty_ = true;
}

void Label::enableOutline(Color4B color, int width) {
  if (outlineColor_ == color && outlineWidth_ == width) return;
  outlineColor_ = color;
  outlineWidth_ = std::max(0, width);
  dirty_ = true;
}

void Label::enableGlow(Color4B color) {
  if (glow_ && glowColor_ == color) return;
  glow_ = true;
  glowColor_ = color;
  dirty_ = true;
}

void Label::disableEffects() {
  if (!glow_ && outlineWidth_ == 0) return;
  glow_ = false;
  outlineWidth_ = 0;
  dirty_ = true;
}

void Label::setDimensions(float width, float height) {
  Size d(std::max(0.0f, width), std::max(0.0f, height));
  if (d == dimensions_) return;
  dimensions_ = d;
  dirty_ = true;
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  if (h == hAlign_ && v == vAlign_) return;
  hAlign_ = h;
  vAlign_ = v;
  dirty_ = true;
}

void Label::setSystemFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
}

Size Label::getContentSize() const {
  rebuildIfDirty();
  return contentSize_;
}

void Label::rebuildIfDirty() const {
  const float scale = labelContentScale();
  if (!dirty_ && !labelTextureOutdated(texture_.get(), builtScale_, scale)) return;
  dirty_ = false;
  builtScale_ = scale;
  ++rebuilds_;
  texture_.reset();
  Size& size = const_cast<Label*>(this)->contentSize_;
  size = Size(0, 0);

  if (!(fontSize_ > 0) || fontFile_.empty()) return;
  const int px = labelFontPixels(fontSize_, scale);
  TTF_Font* font = openFont(fontFile_, px, 0);
  if (!font) return;  // logged once per file; the label stays empty

  const int outline = labelOutlinePixels(outlineWidth_, scale);
  const int glow = glow_ ? std::max(2, int(std::lround(float(px) * 0.12f))) : 0;
  const int pad = std::max(outline, glow);
  const bool box = dimensions_.width > 0 || dimensions_.height > 0;
  // Absurd boxes are refused below.
  const int boxW = dimensions_.width > 0 ? std::max(1, labelPixels(dimensions_.width, scale)) : 0;
  const int boxH = dimensions_.height > 0 ? std::max(1, labelPixels(dimensions_.height, scale)) : 0;

  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = text_.find('\n', start);
    wrapParagraph(font, text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start),
                  boxW > 0 ? boxW - 2 * pad : 0, lines);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  const int skip = std::max(1, TTF_FontLineSkip(font));
  int blockW = 0;
  for (const auto& l : lines) blockW = std::max(blockW, textWidth(font, l));
  const int blockH = text_.empty() ? 0 : skip * int(lines.size());
  if (!box && blockW == 0) return;  // empty text: nothing to draw

  const int imgW = boxW > 0 ? boxW : blockW + 2 * pad;
  const int imgH = boxH > 0 ? boxH : blockH + 2 * pad;
  if (imgW <= 0 || imgH <= 0) return;
  constexpr int kMaxSide = 8192;  // beyond what any device takes as one texture
  if (imgW > kMaxSide || imgH > kMaxSide) {
    log("label text too large to draw (%dx%d px): %.40s", imgW, imgH, text_.c_str());
    return;
  }
  Image& img = scratchImage(imgW, imgH, textColor_);

  int top = pad;
  if (boxH > 0) {
    if (vAlign_ == TextVAlignment::CENTER) top = (img.height - blockH) / 2;
    if (vAlign_ == TextVAlignment::BOTTOM) top = img.height - pad - blockH;
  }
  TTF_Font* outlineFont = outline ? openFont(fontFile_, px, outline) : nullptr;
  // The glow reaches `glow` pixels past the ink: the ink thickened by
  // `spread`, then blurred over the rest.
  const int glowRadius = glow ? std::max(1, glow / 3) : 0;
  const int spread = glow ? std::max(0, glow - 2 * glowRadius) : 0;
  TTF_Font* glowFont = glow ? openFont(fontFile_, px, spread) : nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    Coverage fill;
    if (!render(font, lines[i], fill)) continue;
    int x = pad;
    if (hAlign_ == TextHAlignment::CENTER) x = (img.width - fill.w) / 2;
    if (hAlign_ == TextHAlignment::RIGHT) x = img.width - pad - fill.w;
    const int y = top + int(i) * skip;
    Coverage edge;
    const bool edged = outlineFont && render(outlineFont, lines[i], edge);
    if (!glowFont) {
      fillOverOutline(img, fill, x, y, textColor_, edged ? &edge : nullptr, x - outline, y - outline,
                      outlineColor_);
      continue;
    }
    // Under a glow nothing is clear: layer by layer.
    Coverage c;
    if (render(glowFont, lines[i], c)) {
      const Coverage h = halo(c, glowRadius);
      composite(img, h, x - spread - 2 * glowRadius, y - spread - 2 * glowRadius, glowColor_);
    }
    if (edged) composite(img, edge, x - outline, y - outline, outlineColor_);
    composite(img, fill, x, y, textColor_);
  }
  texture_ = TextureCache::getInstance().createFromImage(img);
  size = box ? Size(boxW > 0 ? dimensions_.width : float(img.width) / scale,
                    boxH > 0 ? dimensions_.height : float(img.height) / scale)
             : Size(float(img.width) / scale, float(img.height) / scale);
}

void Label::visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) {
  rebuildIfDirty();  // before the transform uses the content size
  Node::visit(renderer, parentToWorld, parentOpacity);
}

void Label::draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) {
  rebuildIfDirty();
  if (!texture_ || opacity <= 0) return;
  const Size s = contentSize_;
  Vec2 corners[4] = {nodeToWorld.apply(Vec2(0, 0)), nodeToWorld.apply(Vec2(s.width, 0)),
                     nodeToWorld.apply(Vec2(s.width, s.height)), nodeToWorld.apply(Vec2(0, s.height))};
  Vec2 uvs[4];
  uvs[0] = Vec2(flipX_ ? 1.f : 0.f, flipY_ ? 0.f : 1.f);
  uvs[1] = Vec2(flipX_ ? 0.f : 1.f, flipY_ ? 0.f : 1.f);
  uvs[2] = Vec2(flipX_ ? 0.f : 1.f, flipY_ ? 1.f : 0.f);
  uvs[3] = Vec2(flipX_ ? 1.f : 0.f, flipY_ ? 1.f : 0.f);
  Color4B tint(color_.r, color_.g, color_.b, uint8_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f)));
  renderer.drawQuad(texture_.get(), corners, uvs, tint);
}

float labelContentScale() {
  return std::max(0.01f, Director::getInstance().getContentScale());
}

int labelPixels(float units, float scale) {
  return int(std::lround(std::clamp(units * scale, 0.0f, 100000.0f)));
}

int labelFontPixels(float fontSize, float scale) {
  return std::clamp(labelPixels(fontSize, scale), 1, 2048);
}

int labelOutlinePixels(int width, float scale) {
  return width > 0 ? std::clamp(labelPixels(float(width), scale), 1, 256) : 0;
}

bool labelTextureOutdated(const Texture* texture, float builtScale, float scale) {
  if (scale != builtScale) return true;
  const Renderer* r = Director::getInstance().getRenderer();
  return texture && texture->handle() == 0 && r && r->device();
}

bool renderGlyphStrip(const std::string& fontFile, const std::vector<GlyphFacePixels>& faces, int outlinePx,
                      Color4B text, Color4B outline, GlyphStripImage& out) {
  out = GlyphStripImage();
  constexpr int kGap = 2;  // clear pixels between cells, so filtering never mixes two
  struct Opened {
    TTF_Font* fill = nullptr;
    TTF_Font* outline = nullptr;
  };
  std::vector<Opened> fonts(faces.size());
  std::vector<Coverage> fills;
  int width = 0, height = 1, pad = 0;
  bool opened = !faces.empty();
  for (size_t f = 0; f < faces.size() && opened; ++f) {
    fonts[f].fill = openFont(fontFile, faces[f].px, 0);
    if (!fonts[f].fill) {
      opened = false;
      break;
    }
    fonts[f].outline = outlinePx > 0 ? openFont(fontFile, faces[f].px, outlinePx) : nullptr;
    pad = fonts[f].outline ? outlinePx : 0;
    const int faceHeight = std::max(1, TTF_FontLineSkip(fonts[f].fill)) + 2 * pad;
    out.faceHeights.push_back(faceHeight);
    height = std::max(height, faceHeight);
    for (char ch : faces[f].glyphs) {
      const std::string one(1, ch);
      GlyphStripImage::Cell cell;
      cell.ch = ch;
      cell.face = int(f);
      cell.advance = textWidth(fonts[f].fill, one);
      fills.emplace_back();
      render(fonts[f].fill, one, fills.back());  // an empty cell when the glyph will not render
      cell.x = width;
      cell.width = std::max(cell.advance, fills.back().w) + 2 * pad;
      width += cell.width + kGap;
      out.cells.push_back(cell);
    }
  }
  if (!opened || width <= 0) {
    out = GlyphStripImage();
    return false;
  }
  Image& img = out.image;
  img.width = width;
  img.height = height;
  img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 0);
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i] = text.r;
    img.rgba[i + 1] = text.g;
    img.rgba[i + 2] = text.b;
  }
  for (size_t i = 0; i < out.cells.size(); ++i) {
    const GlyphStripImage::Cell& cell = out.cells[i];
    TTF_Font* outlineFont = fonts[size_t(cell.face)].outline;
    Coverage c;
    if (outlineFont && render(outlineFont, std::string(1, cell.ch), c)) composite(img, c, cell.x, 0, outline);
    if (fills[i].w > 0) composite(img, fills[i], cell.x + pad, pad, text);
  }
  out.pad = pad;
  return true;
}

}  // namespace zx
