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

void Label::setString(std::string_view text) {
  if (text == text_) return;
  text_ = text;
  dirty_ = true;
  contentChanged();
}

void Label::prepare(const std::vector<std::string_view>& texts) {
  const float scale = labelContentScale();
  if (scale != preparedScale_) prepared_.clear();
  preparedScale_ = scale;
  // Each is built as the label would build it, then the label's own text
  // and texture are put back.
  const std::string shown = text_;
  const Ptr<Texture> shownTexture = texture_;
  const Size shownSize = contentSize_;
  const bool shownDirty = dirty_;
  const float shownScale = builtScale_;
  size_t longest = text_.size();
  for (std::string_view t : texts) {
    longest = std::max(longest, t.size());
    if (std::any_of(prepared_.begin(), prepared_.end(), [&](const Prepared& p) { return p.text == t; }))
      continue;
    text_ = t;
    build();
    prepared_.push_back({std::string(t), texture_, contentSize_});
  }
  text_ = shown;
  text_.reserve(longest);  // taking any of them later needs no new room
  texture_ = shownTexture;
  contentSize_ = shownSize;
  dirty_ = shownDirty;
  builtScale_ = shownScale;
}

void Label::restyled() {
  dirty_ = true;
  contentChanged();
  prepared_.clear();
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
  rebuildIfDirty();
  return contentSize_;
}

void Label::rebuildIfDirty() const {
  const float scale = labelContentScale();
  if (!dirty_ && !labelTextureOutdated(texture_.get(), builtScale_, scale)) return;
  if (scale == preparedScale_) {
    for (Prepared& p : prepared_) {
      if (p.text != text_) continue;
      if (labelTextureOutdated(p.texture.get(), preparedScale_, scale)) {
        // Made before there were pixels to make: made again, and kept.
        build();
        p.texture = texture_;
        p.size = contentSize_;
        return;
      }
      dirty_ = false;
      builtScale_ = scale;
      texture_ = p.texture;
      const_cast<Label*>(this)->contentSize_ = p.size;
      contentChanged();
      return;
    }
  }
  build();
}

void Label::build() const {
  const float scale = labelContentScale();
  dirty_ = false;
  builtScale_ = scale;
  ++rebuilds_;
  texture_.reset();
  contentChanged();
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

bool Label::contentBounds(Rect& out) const {
  rebuildIfDirty();
  if (!texture_) return false;
  out = Rect(0, 0, contentSize_.width, contentSize_.height);
  return true;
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

}  // namespace zx
