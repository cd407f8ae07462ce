/*
 * Draws a string as one textured quad, rendering the text only when something changed. Setters
 * mark the label dirty; layoutIfDirty() then picks fonts, wraps lines and fixes the size, and
 * paint(), or paintPart() bit by bit, renders the lines into an image that finishPaint() makes a
 * texture of. Texts given to prepare() are painted ahead by prepareOne() and found again by
 * layoutIfDirty(). Layout and painting are const and run on demand, so size queries and drawing
 * may come in any order.
 */
#include "engine/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FontCache.h"
#include "engine/GlyphStrip.h"
#include "engine/LabelScratch.h"
#include "engine/LineWrap.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextCompositing.h"
#include "engine/TextCoverage.h"
#include "engine/Texture.h"

namespace zx {

using text::composite;
using text::Coverage;
using text::fillOverOutline;
using text::halo;
using text::openFont;
using text::render;
using text::scratchImage;
using text::textWidth;
using text::TTF_Font;
using text::wrapParagraph;

Label::Label() {
  anchor_ = Vec2(0.5f, 0.5f);
}

Label::~Label() = default;

void Label::readFonts(const std::vector<std::string>& fontFiles) {
  text::readFontFiles(fontFiles);
}

// Opens no font and measures nothing; the dirty flag leaves that to the first call that needs the
// size or the pixels.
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

// Only the text changes here, so the prepared textures stay good, unlike after a change of style.
void Label::setString(std::string_view text) {
  if (text == text_) return;
  text_ = text;
  dirty_ = true;
  contentChanged();
  // Shown before it was made ahead: the texts still to make, now.
  if (std::find(toPrepare_.begin(), toPrepare_.end(), text_) != toPrepare_.end())
    while (!toPrepare_.empty()) prepareOne();
}

namespace {
// These two let one comparison in prepare() serve both lists: plain strings still to make, and
// finished entries with a text field.
const std::string& textOf(const std::string& s) {
  return s;
}
template <class P>
const std::string& textOf(const P& p) {
  return p.text;
}
}  // namespace

// Only queues the texts; a text already made or already waiting is not queued twice.
void Label::prepare(const std::vector<std::string_view>& texts) {
  size_t longest = text_.size();
  for (std::string_view t : texts) {
    longest = std::max(longest, t.size());
    const auto same = [&](const auto& p) { return std::string_view(textOf(p)) == t; };
    if (std::any_of(prepared_.begin(), prepared_.end(), same) ||
        std::any_of(toPrepare_.begin(), toPrepare_.end(), same))
      continue;
    toPrepare_.emplace_back(t);
  }
  text_.reserve(longest);  // taking any of them later needs no new room
}

void Label::prepareOne() {
  if (toPrepare_.empty()) return;
  const float scale = labelContentScale();
  // Textures made for another scale have the wrong pixel size, so all of them go as soon as the
  // scale differs.
  if (scale != preparedScale_) prepared_.clear();
  preparedScale_ = scale;
  // Laid out and painted as the label would, then the label's own text,
  // layout and texture are put back.
  std::string t = std::move(toPrepare_.front());
  toPrepare_.erase(toPrepare_.begin());
  const std::string shown = text_;
  const Ptr<Texture> shownTexture = texture_;
  const Size shownSize = contentSize_;
  const bool shownDirty = dirty_, shownPainted = painted_;
  const float shownScale = builtScale_;
  Layout shownLayout = layout_;
  // A half-painted job of the shown text is moved aside; otherwise the layout below would throw it
  // away and its parts would have to be painted again.
  std::unique_ptr<PaintJob> shownJob = std::move(job_);
  const int shownRebuilds = rebuilds_;  // its own texture was not rebuilt
  text_ = t;
  dirty_ = true;
  layoutIfDirty();
  paint();
  // The texture may be null, for an empty text or a font that did not open. The entry is kept all
  // the same.
  prepared_.push_back({std::move(t), texture_, contentSize_});
  text_ = shown;
  texture_ = shownTexture;
  contentSize_ = shownSize;
  dirty_ = shownDirty;
  painted_ = shownPainted;
  builtScale_ = shownScale;
  layout_ = std::move(shownLayout);
  job_ = std::move(shownJob);
  rebuilds_ = shownRebuilds;
}

// What was prepared shows the old style, and the queue goes with it: after a style change the
// texts have to be given to prepare() again.
void Label::restyled() {
  dirty_ = true;
  contentChanged();
  prepared_.clear();
  toPrepare_.clear();
}

void Label::setTextColor(Color4B c) {
  if (c == textColor_) return;
  textColor_ = c;
  restyled();
}

void Label::enableOutline(Color4B color, int width) {
  if (outlineColor_ == color && outlineWidth_ == width) return;
  outlineColor_ = color;
  outlineWidth_ = std::max(0, width);
  restyled();
}

void Label::enableGlow(Color4B color) {
  if (glow_ && glowColor_ == color) return;
  glow_ = true;
  glowColor_ = color;
  restyled();
}

void Label::disableEffects() {
  if (!glow_ && outlineWidth_ == 0) return;
  glow_ = false;
  outlineWidth_ = 0;
  restyled();
}

void Label::setDimensions(float width, float height) {
  // Zero on an axis means no box there: the text decides that side.
  Size d(std::max(0.0f, width), std::max(0.0f, height));
  if (d == dimensions_) return;
  dimensions_ = d;
  restyled();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  if (h == hAlign_ && v == vAlign_) return;
  hAlign_ = h;
  vAlign_ = v;
  restyled();
}

void Label::setSystemFontSize(float size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  restyled();
}

Size Label::getContentSize() const {
  layoutIfDirty();
  return contentSize_;
}

// Brings layout_, contentSize_ and the flags in line with the text, style and scale. The flags are
// set first, so a layout that fails, say for want of a font, leaves an empty label and is not
// tried again until something changes.
void Label::layoutIfDirty() const {
  const float scale = labelContentScale();
  if (!dirty_ && scale == builtScale_) return;
  dirty_ = false;
  builtScale_ = scale;
  painted_ = false;
  texture_.reset();
  job_.reset();
  layout_ = Layout();
  contentChanged();
  Size& size = const_cast<Label*>(this)->contentSize_;
  size = Size(0, 0);
  if (scale == preparedScale_) {
    for (const Prepared& p : prepared_) {
      // One made before there were pixels to make is laid out and painted
      // again (and kept again).
      if (p.text != text_ || labelTextureOutdated(p.texture.get(), preparedScale_, scale)) continue;
      // layout_ stays empty on this path: a label showing a prepared text has a texture but no
      // drawable layout, which contentBounds() allows for.
      texture_ = p.texture;
      size = p.size;
      painted_ = true;
      return;
    }
  }

  // Written this way round so that a NaN size is refused too; `fontSize_ <= 0` would let it
  // through.
  if (!(fontSize_ > 0) || fontFile_.empty()) return;
  Layout& l = layout_;
  l.px = labelFontPixels(fontSize_, scale);
  TTF_Font* font = openFont(fontFile_, l.px, 0);
  if (!font) return;  // logged once per file; the label stays empty

  l.outline = labelOutlinePixels(outlineWidth_, scale);
  // The glow reaches 12% of the font's pixel size, at least 2: 6 pixels for a 50 pixel font.
  l.glow = glow_ ? std::max(2, int(std::lround(float(l.px) * 0.12f))) : 0;
  // Outline and glow both start at the ink, so the wider one decides the margin: outline 3 and
  // glow 6 need 6, not 9.
  const int pad = std::max(l.outline, l.glow);
  l.pad = pad;
  const bool box = dimensions_.width > 0 || dimensions_.height > 0;
  // Absurd boxes are refused below.
  const int boxW = dimensions_.width > 0 ? std::max(1, labelPixels(dimensions_.width, scale)) : 0;
  const int boxH = dimensions_.height > 0 ? std::max(1, labelPixels(dimensions_.height, scale)) : 0;

  size_t start = 0;
  for (;;) {
    size_t nl = text_.find('\n', start);
    // The margin lies inside the box: 200 pixels wide with a pad of 6 leaves 188 for the words.
    // Each newline ends a paragraph, so "a\n\nb" is passed on as three, the middle one empty.
    wrapParagraph(font, text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start),
                  boxW > 0 ? boxW - 2 * pad : 0, l.lines);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  l.skip = std::max(1, TTF_FontLineSkip(font));
  int blockW = 0;
  for (const auto& line : l.lines) blockW = std::max(blockW, textWidth(font, line));
  const int blockH = text_.empty() ? 0 : l.skip * int(l.lines.size());
  if (!box && blockW == 0) return;  // empty text: nothing to draw

  l.width = boxW > 0 ? boxW : blockW + 2 * pad;
  l.height = boxH > 0 ? boxH : blockH + 2 * pad;
  if (l.width <= 0 || l.height <= 0) return;
  constexpr int kMaxSide = 8192;  // beyond what any device takes as one texture
  if (l.width > kMaxSide || l.height > kMaxSide) {
    log("label text too large to draw (%dx%d px): %.40s", l.width, l.height, text_.c_str());
    return;
  }
  l.top = pad;
  if (boxH > 0) {
    // In a box 100 high with a text block of 40 and a pad of 6, the first line starts at 30 when
    // centred, at 54 at the bottom and at 6 at the top.
    if (vAlign_ == TextVAlignment::CENTER) l.top = (l.height - blockH) / 2;
    if (vAlign_ == TextVAlignment::BOTTOM) l.top = l.height - pad - blockH;
  }
  l.drawable = true;
  // A boxed side keeps the exact size asked for, not the rounded pixels; a free side is turned
  // back into units, so 150 pixels at scale 1.5 are 100.
  size = box ? Size(boxW > 0 ? dimensions_.width : float(l.width) / scale,
                    boxH > 0 ? dimensions_.height : float(l.height) / scale)
             : Size(float(l.width) / scale, float(l.height) / scale);
}

bool Label::needsPaint() const {
  layoutIfDirty();
  // The layout has just taken over the current scale, so the second test matters for a texture
  // made while there was no device to hold it.
  return !painted_ || labelTextureOutdated(texture_.get(), builtScale_, labelContentScale());
}

// A texture painted a part at a time: each line's fill, its outline, its
// glow and the glow's blur are rendered in parts of their own, then laid
// into the label's image; the texture is made with the last line.
struct Label::PaintJob {
  Image image;  // its own: other labels paint in the scratch meanwhile
  // `line` and `part` say where the next paintPart() call goes on.
  size_t line = 0;
  int part = 0;
  Coverage fill, edge;
  text::HaloWork glow;
  bool filled = false, edged = false, glowed = false;
};

namespace {
// The parts of one line, in order; a part the style does not use is skipped.
enum LinePart { FILL, EDGE, GLOW, BLUR, LAY, LINE_PARTS };
// The glow's blur, the costliest part, goes in this many shares.
constexpr int kBlurShares = 4;
}  // namespace

// Does one piece of work and returns false while more is left, true once the texture is settled.
// Repeated calls give the picture paint() makes in one go. A new layout drops the job, so job_
// always belongs to the current layout_.
bool Label::paintPart() const {
  if (!needsPaint()) return true;
  const Layout& l = layout_;
  if (!l.drawable) {
    finishPaint(nullptr);
    return true;
  }
  if (!job_) {
    job_ = std::make_unique<PaintJob>();
    Image& scratch = scratchImage(l.width, l.height, textColor_);
    job_->image = scratch;  // cleared as the scratch is
  }
  PaintJob& j = *job_;
  TTF_Font* font = openFont(fontFile_, l.px, 0);
  if (!font) {
    finishPaint(nullptr);
    return true;
  }
  TTF_Font* outlineFont = l.outline ? openFont(fontFile_, l.px, l.outline) : nullptr;
  const int glowRadius = l.glow ? std::max(1, l.glow / 3) : 0;
  const int spread = l.glow ? std::max(0, l.glow - 2 * glowRadius) : 0;
  TTF_Font* glowFont = l.glow ? openFont(fontFile_, l.px, spread) : nullptr;
  // One part with work in it, then back to the caller.
  while (j.line < l.lines.size()) {
    const std::string& text = l.lines[j.line];
    // Moved on before the work is done. A part the style does not use matches none of the tests,
    // and the loop goes straight to the next.
    const int part = j.part++;
    if (part == FILL) {
      j.filled = render(font, text, j.fill);
      // Nothing to render in this line: jumping past LAY makes the next call skip it and start on
      // the following line.
      if (!j.filled) j.part = LINE_PARTS;
      return false;
    }
    if (part == EDGE && outlineFont) {
      j.edged = render(outlineFont, text, j.edge);
      return false;
    }
    if (part == GLOW && glowFont) {
      Coverage c;
      j.glowed = render(glowFont, text, c);
      if (j.glowed) j.glow = text::beginHalo(c, glowRadius);
      return false;
    }
    if (part == BLUR && j.glowed) {
      // Not finished: the part is set back, so the next call does another quarter of the blur.
      if (!text::continueHalo(j.glow, 1.0f / float(kBlurShares))) j.part = BLUR;
      return false;
    }
    if (part == LAY) {
      // When the glow of a line fails to render, an empty halo is passed instead of null, so the
      // line is still laid layer by layer over its neighbours' glow.
      const Coverage none;
      layLine(j.image, j.line, j.fill, j.edged ? &j.edge : nullptr,
              glowFont ? (j.glowed ? &j.glow.out : &none) : nullptr, glowRadius, spread);
    }
    if (part >= LAY) {
      const size_t next = j.line + 1;
      // Only the image moves on to the next line; coverages and flags start empty, so one line's
      // outline or glow cannot show up on another.
      j = PaintJob{std::move(j.image), next, 0, {}, {}, {}, false, false, false};
      // After the last line the loop ends instead, and the texture is made in the same call.
      if (part == LAY && next < l.lines.size()) return false;
    }
  }
  finishPaint(&job_->image);
  return true;
}

void Label::layLine(Image& img, size_t i, const Coverage& fill, const Coverage* edge,
                    const Coverage* glowHalo, int glowRadius, int spread) const {
  const Layout& l = layout_;
  int x = l.pad;
  if (hAlign_ == TextHAlignment::CENTER) x = (img.width - fill.w) / 2;
  if (hAlign_ == TextHAlignment::RIGHT) x = img.width - l.pad - fill.w;
  const int y = l.top + int(i) * l.skip;
  const int outline = l.outline;
  if (!glowHalo) {
    // The outline's coverage is larger than the fill by `outline` pixels on each side, so it
    // starts that much further up and left.
    fillOverOutline(img, fill, x, y, textColor_, edge, x - outline, y - outline, outlineColor_);
    return;
  }
  // Under a glow nothing is clear: layer by layer.
  if (glowHalo->w > 0)
    composite(img, *glowHalo, x - spread - 2 * glowRadius, y - spread - 2 * glowRadius, glowColor_);
  if (edge) composite(img, *edge, x - outline, y - outline, outlineColor_);
  composite(img, fill, x, y, textColor_);
}

// A null image means there is nothing to show. The label still counts as painted, so a failed font
// is not tried again at each draw.
void Label::finishPaint(const Image* img) const {
  painted_ = true;
  ++rebuilds_;
  texture_.reset();
  if (img) texture_ = TextureCache::getInstance().createFromImage(*img);
  job_.reset();
  // A prepared text that had to be painted again gets the new texture, so the next switch to it
  // finds a usable one.
  if (builtScale_ == preparedScale_)
    for (Prepared& p : prepared_)
      if (p.text == text_) {
        p.texture = texture_;
        p.size = contentSize_;
      }
}

// For planning ahead: three lines with outline and glow make 3 * (2 + 1 + 1 + 4) = 24 parts. Lines
// that render to nothing take fewer calls.
int Label::paintParts() const {
  layoutIfDirty();
  if (!layout_.drawable) return 1;
  int perLine = 2;  // the fill, and laying it in
  if (layout_.outline) ++perLine;
  if (layout_.glow) perLine += 1 + kBlurShares;
  return std::max(1, perLine * int(layout_.lines.size()));
}

// Paints all that is missing at once and returns its cost in pixels, or 0 when there was nothing
// to do.
long Label::paint() const {
  if (!needsPaint()) return 0;
  if (job_) {  // begun ahead: the rest now
    while (!paintPart()) {
    }
    return paintCost();
  }
  const Layout& l = layout_;
  TTF_Font* font = l.drawable ? openFont(fontFile_, l.px, 0) : nullptr;
  if (!font) {
    finishPaint(nullptr);
    return 0;
  }
  Image& img = scratchImage(l.width, l.height, textColor_);
  TTF_Font* outlineFont = l.outline ? openFont(fontFile_, l.px, l.outline) : nullptr;
  // The glow reaches `glow` pixels past the ink: the ink thickened by
  // `spread`, then blurred over the rest.
  const int glowRadius = l.glow ? std::max(1, l.glow / 3) : 0;
  const int spread = l.glow ? std::max(0, l.glow - 2 * glowRadius) : 0;
  TTF_Font* glowFont = l.glow ? openFont(fontFile_, l.px, spread) : nullptr;
  for (size_t i = 0; i < l.lines.size(); ++i) {
    Coverage fill;
    if (!render(font, l.lines[i], fill)) continue;
    Coverage edge;
    const bool edged = outlineFont && render(outlineFont, l.lines[i], edge);
    Coverage glowHalo;
    if (glowFont) {
      Coverage c;
      if (render(glowFont, l.lines[i], c)) glowHalo = halo(c, glowRadius);
    }
    layLine(img, i, fill, edged ? &edge : nullptr, glowFont ? &glowHalo : nullptr, glowRadius, spread);
  }
  finishPaint(&img);
  return paintCost();
}

long Label::paintCost() const {
  layoutIfDirty();
  if (!layout_.drawable) return 0;
  // A glow is blurred over the whole image: it costs about three plain fills.
  return long(layout_.width) * layout_.height * (layout_.glow ? 3 : 1);
}

void Label::visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) {
  layoutIfDirty();  // before the transform uses the content size
  Node::visit(renderer, parentToWorld, parentOpacity);
}

bool Label::contentBounds(Rect& out) const {
  layoutIfDirty();  // what it will draw, painted yet or not
  if (!layout_.drawable && !texture_) return false;
  out = Rect(0, 0, contentSize_.width, contentSize_.height);
  return true;
}

void Label::draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) {
  // Painted even when the opacity is 0, so a label that fades in has its texture ready by then.
  paint();
  while (!toPrepare_.empty()) prepareOne();  // not made ahead yet: with the first draw
  if (!texture_ || opacity <= 0) return;
  const Size s = contentSize_;
  Vec2 corners[4] = {nodeToWorld.apply(Vec2(0, 0)), nodeToWorld.apply(Vec2(s.width, 0)),
                     nodeToWorld.apply(Vec2(s.width, s.height)), nodeToWorld.apply(Vec2(0, s.height))};
  Vec2 uvs[4];
  // The corners start at the lower left with y up, while image rows run downwards, so the lower
  // corners take v = 1 unless flipped.
  uvs[0] = Vec2(flipX_ ? 1.f : 0.f, flipY_ ? 0.f : 1.f);
  uvs[1] = Vec2(flipX_ ? 0.f : 1.f, flipY_ ? 0.f : 1.f);
  uvs[2] = Vec2(flipX_ ? 0.f : 1.f, flipY_ ? 1.f : 0.f);
  uvs[3] = Vec2(flipX_ ? 1.f : 0.f, flipY_ ? 1.f : 0.f);
  // Opacity goes into the alpha alone: 0.5 becomes 128.
  Color4B tint(color_.r, color_.g, color_.b, uint8_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f)));
  renderer.drawQuad(texture_.get(), corners, uvs, tint);
}

float labelContentScale() {
  // Never zero, because layoutIfDirty() divides by it.
  return std::max(0.01f, Director::getInstance().getContentScale());
}

int labelPixels(float units, float scale) {
  // Clamped before rounding, so a huge size cannot overflow the int: 10.5 units at scale 1.5 are
  // 15.75, so 16 pixels.
  return int(std::lround(std::clamp(units * scale, 0.0f, 100000.0f)));
}

int labelFontPixels(float fontSize, float scale) {
  return std::clamp(labelPixels(fontSize, scale), 1, 2048);
}

int labelOutlinePixels(int width, float scale) {
  // An outline that was asked for never vanishes on a small screen: width 1 at scale 0.3 rounds to
  // 0 and is raised to 1.
  return width > 0 ? std::clamp(labelPixels(float(width), scale), 1, 256) : 0;
}

bool labelTextureOutdated(const Texture* texture, float builtScale, float scale) {
  if (scale != builtScale) return true;
  const Renderer* r = Director::getInstance().getRenderer();
  // Handle 0 marks a texture without pixels on a device; it is outdated only once a device exists
  // to make them. No texture at all is not outdated: there was nothing to draw.
  return texture && texture->handle() == 0 && r && r->device();
}

}  // namespace zx
