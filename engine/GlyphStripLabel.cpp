/*
 * Draws short, often changing texts as quads cut from a shared strip of ready characters. Style
 * setters only mark the strip stale; rebuildIfNeeded, run by size queries, bounds, visit and draw,
 * looks for a match among the label's kept styles, then in a map of live strips shared by all
 * labels, and renders a new one last. adopt points the label at the strip and fills the
 * byte-to-cell table, from which layout works out the content size. A text change needs only
 * layout.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/GlyphStrip.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace zx {

Ptr<GlyphStripLabel> GlyphStripLabel::create(const std::string& glyphs, const std::string& fontFile,
                                             float fontSize) {
  return create({GlyphFace{glyphs, fontSize}}, 0, fontFile);
}

Ptr<GlyphStripLabel> GlyphStripLabel::create(const std::vector<GlyphFace>& faces, size_t shown,
                                             const std::string& fontFile) {
  auto l = std::make_shared<GlyphStripLabel>();
  l->faces_ = faces;
  // Not checked here: an index past the list makes rebuildIfNeeded adopt no strip, so the label
  // has size zero and draws nothing.
  l->shown_ = shown;
  l->fontFile_ = fontFile;
  return l;
}

GlyphStripLabel::GlyphStripLabel() {
  anchor_ = Vec2(0.5f, 0.5f);
  text_.reserve(kMaxChars);
}

void GlyphStripLabel::setTextColor(Color4B c) {
  if (c == textColor_) return;
  textColor_ = c;
  dirty_ = true;
  contentChanged();
}

void GlyphStripLabel::enableOutline(Color4B color, int width) {
  if (outlineColor_ == color && outlineWidth_ == width) return;
  outlineColor_ = color;
  outlineWidth_ = std::max(0, width);
  dirty_ = true;
  contentChanged();
}

void GlyphStripLabel::setString(const char* text) {
  const size_t n = std::min(std::strlen(text), kMaxChars);
  if (text_.size() == n && std::memcmp(text_.data(), text, n) == 0) return;
  text_.assign(text, n);  // within the reserved room
  // Measures with the strip at hand; if that is stale, the next rebuildIfNeeded lays the text out
  // again.
  layout();
}

void GlyphStripLabel::setNumber(int value, const char* suffix) {
  char buf[kMaxChars + 1];
  // A result longer than 23 characters is cut by snprintf, which still ends it with a null.
  std::snprintf(buf, sizeof buf, "%d%s", value, suffix);
  setString(buf);
}

Size GlyphStripLabel::getContentSize() const {
  rebuildIfNeeded();
  return contentSize_;
}

void GlyphStripLabel::keepStyle() {
  rebuildIfNeeded();
  if (!shared_) return;
  for (const Kept& k : kept_) {
    // This strip is already kept, so calling again with the same style adds no second entry.
    if (k.shared == shared_) return;
  }
  // The entry owns the strip. The shared map holds weak references only, so without it the strip
  // would be freed once no label used it.
  kept_.push_back({textColor_, outlineColor_, outlineWidth_, builtScale_, shared_});
}

void GlyphStripLabel::rebuildIfNeeded() const {
  const float scale = labelContentScale();
  if (!dirty_ && !labelTextureOutdated(texture_.get(), builtScale_, scale)) return;
  const Renderer* renderer = Director::getInstance().getRenderer();
  for (const Kept& k : kept_) {
    // A kept strip serves only if its style and scale match and its texture belongs to the present
    // device. Others are passed over but stay in the list.
    if (k.text != textColor_ || k.outline != outlineColor_ || k.outlineWidth != outlineWidth_ ||
        k.scale != scale || !k.shared->texture ||
        k.shared->texture->device() != (renderer ? renderer->device() : nullptr) ||
        labelTextureOutdated(k.shared->texture.get(), k.scale, scale))
      continue;
    dirty_ = false;
    builtScale_ = scale;
    adopt(k.shared);
    return;
  }
  // Cleared whether or not a strip results, so a font that fails to render does not leave the
  // label dirty.
  dirty_ = false;
  builtScale_ = scale;
  // Counts each pass that the kept styles could not serve, even when the shared map then supplies
  // a ready strip.
  ++rebuilds_;
  contentChanged();
  texture_.reset();
  // If this label was the last owner, the old strip is freed here and its entry in the map
  // expires.
  shared_.reset();
  strip_ = nullptr;
  cellOf_.fill(-1);
  const int outline = labelOutlinePixels(outlineWidth_, scale);
  // Strips in use, by everything that shapes their pixels; a strip goes with
  // its last label, and one made for a device gone since is made again.
  static auto* strips = new std::map<std::string, std::weak_ptr<const Shared>>();
  char style[96];
  std::snprintf(style, sizeof style, "|%d|%02x%02x%02x%02x|%02x%02x%02x%02x", outline, textColor_.r,
                textColor_.g, textColor_.b, textColor_.a, outlineColor_.r, outlineColor_.g, outlineColor_.b,
                outlineColor_.a);
  std::string key = fontFile_ + style;
  std::vector<GlyphFacePixels> facePixels;
  bool sized = shown_ < faces_.size();
  for (const GlyphFace& face : faces_) {
    sized = sized && face.fontSize > 0;
    facePixels.push_back({face.glyphs, labelFontPixels(face.fontSize, scale)});
    // Appended piece by piece: GCC 12 at -O3 takes a chain of string + here
    // for an overlapping copy and stops a -Werror build.
    key += '|';
    key += std::to_string(facePixels.back().px);
    key += ':';
    // The count before the characters keeps the key unambiguous even when a face contains '|' or
    // ':'. Ten digits at 24 pixels add "|24:10:0123456789".
    key += std::to_string(face.glyphs.size());
    key += ':';
    key += face.glyphs;
  }
  // A new key gets an empty entry here, and lock() returns null for it just as it does for a strip
  // already freed.
  std::shared_ptr<const Shared> found = (*strips)[key].lock();
  const Renderer* r = Director::getInstance().getRenderer();
  const RenderDevice* device = r ? r->device() : nullptr;
  if (found && found->texture && found->texture->device() != device) found.reset();
  if (!found && sized) {
    auto made = std::make_shared<Shared>();
    if (renderGlyphStrip(fontFile_, facePixels, outline, textColor_, outlineColor_, made->strip)) {
      made->texture = TextureCache::getInstance().createFromImage(made->strip.image);
      found = made;
      (*strips)[key] = found;
    }
  }
  // The key leaves out shown_, so a label with a bad index can still find a strip made for another
  // label. Testing sized again keeps layout from indexing faceHeights out of range.
  if (found && sized) {
    adopt(found);
    return;
  }
  layout();
}

void GlyphStripLabel::adopt(const std::shared_ptr<const Shared>& strip) const {
  shared_ = strip;
  // Points into the object shared_ owns, so the two must be set and cleared together.
  strip_ = &strip->strip;
  texture_ = strip->texture;
  // The table is indexed by the unsigned byte, since a plain char may be negative. Only cells of
  // the shown face are entered, and a character listed twice uses its later cell.
  cellOf_.fill(-1);
  for (size_t i = 0; i < strip_->cells.size(); ++i)
    if (size_t(strip_->cells[i].face) == shown_) cellOf_[uint8_t(strip_->cells[i].ch)] = int(i);
  layout();
}

// The size a Label with this text would have: the pen's travel plus the
// outline on both sides, one line high.
void GlyphStripLabel::layout() const {
  contentChanged();
  Size& size = const_cast<GlyphStripLabel*>(this)->contentSize_;
  if (!texture_ || !strip_ || text_.empty() || builtScale_ <= 0) {
    size = Size(0, 0);
    return;
  }
  int pen = 0;
  for (char ch : text_) {
    const int cell = cellOf_[uint8_t(ch)];
    // A character without a cell takes no room, matching draw, which skips it.
    if (cell >= 0) pen += strip_->cells[size_t(cell)].advance;
  }
  const int height = strip_->faceHeights[shown_];
  // From pixels back to design units: advances of 10 and 10, a pad of 2 and a face 28 high at
  // scale 2 give 12 x 14.
  size = pen > 0 ? Size(float(pen + 2 * strip_->pad) / builtScale_, float(height) / builtScale_) : Size(0, 0);
}

void GlyphStripLabel::visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) {
  rebuildIfNeeded();  // before the transform uses the content size
  Node::visit(renderer, parentToWorld, parentOpacity);
}

bool GlyphStripLabel::contentBounds(Rect& out) const {
  rebuildIfNeeded();
  if (!texture_ || !strip_ || contentSize_.width <= 0) return false;
  out = Rect(0, 0, contentSize_.width, contentSize_.height);
  return true;
}

void GlyphStripLabel::draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) {
  rebuildIfNeeded();
  if (!texture_ || !strip_ || opacity <= 0 || contentSize_.width <= 0) return;
  const float s = builtScale_;
  const float tw = float(strip_->image.width), th = float(strip_->image.height);
  const int faceHeight = strip_->faceHeights[shown_];
  const float h = float(faceHeight) / s;
  const float v1 = float(faceHeight) / th;  // the face hangs from the strip's top edge
  // The text and outline colours are already in the strip's pixels. The tint carries the node's
  // own colour and opacity, so changing those needs no new strip.
  const Color4B tint(color_.r, color_.g, color_.b,
                     uint8_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f)));
  int pen = 0;
  for (char ch : text_) {
    const int index = cellOf_[uint8_t(ch)];
    if (index < 0) continue;
    const GlyphStripImage::Cell& cell = strip_->cells[size_t(index)];
    // The quad spans the whole cell but the pen moves only by the advance, so neighbours overlap
    // by their outlines: with advance 10 and pad 2, quads cover 0..14 and 10..24.
    const float x0 = float(pen) / s, x1 = float(pen + cell.width) / s;
    const Vec2 corners[4] = {nodeToWorld.apply(Vec2(x0, 0)), nodeToWorld.apply(Vec2(x1, 0)),
                             nodeToWorld.apply(Vec2(x1, h)), nodeToWorld.apply(Vec2(x0, h))};
    const float u0 = float(cell.x) / tw, u1 = float(cell.x + cell.width) / tw;
    // Node y grows upwards while image rows run downwards, so the lower corners take v1 and the
    // upper ones 0.
    const Vec2 uvs[4] = {Vec2(u0, v1), Vec2(u1, v1), Vec2(u1, 0), Vec2(u0, 0)};
    renderer.drawQuad(texture_.get(), corners, uvs, tint);
    pen += cell.advance;
  }
}

}  // namespace zx
