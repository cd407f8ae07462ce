#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace zx {

namespace {

Ptr<SpriteFrame> wholeImageFrame(const Ptr<Texture>& tex) {
  auto f = std::make_shared<SpriteFrame>();
  f->texture = tex;
  f->rect = Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh()));
  f->originalSize = f->rect.size;
  return f;
}

}  // namespace

Sprite::Sprite() {
  anchor_ = Vec2(0.5f, 0.5f);
}

Ptr<Sprite> Sprite::create() {
  return std::make_shared<Sprite>();
}

Ptr<Sprite> Sprite::create(const std::string& imageFile) {
  auto s = create();
  if (auto tex = TextureCache::getInstance().addImage(imageFile)) s->setSpriteFrame(wholeImageFrame(tex));
  return s;
}

Ptr<Sprite> Sprite::create(const std::string& imageFile, const Rect& rect) {
  auto s = create();
  auto tex = TextureCache::getInstance().addImage(imageFile);
  if (!tex) return s;
  // Keep the cut inside the image: a rectangle hanging over the edge would
  // sample outside the texture.
  const float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
  float x0 = std::clamp(rect.origin.x, 0.0f, tw), y0 = std::clamp(rect.origin.y, 0.0f, th);
  float x1 = std::clamp(rect.origin.x + rect.size.width, 0.0f, tw);
  float y1 = std::clamp(rect.origin.y + rect.size.height, 0.0f, th);
  if (!(x1 > x0 && y1 > y0)) {
    log("sprite rectangle outside %s", imageFile.c_str());
    return s;
  }
  auto f = std::make_shared<SpriteFrame>();
  f->texture = tex;
  f->rect = Rect(x0, y0, x1 - x0, y1 - y0);
  f->originalSize = f->rect.size;
  s->setSpriteFrame(f);
  return s;
}

Ptr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
  return createWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

Ptr<Sprite> Sprite::createWithSpriteFrame(const Ptr<SpriteFrame>& frame) {
  auto s = create();
  if (frame) s->setSpriteFrame(frame);
  return s;
}

void Sprite::setSpriteFrame(const Ptr<SpriteFrame>& frame) {
  if (!frame) return;  // a missing frame keeps the current look
  frame_ = frame;
  setContentSize(frame->originalSize);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

bool Sprite::computeQuad(Vec2 corners[4], Vec2 uvs[4]) const {
  if (!quadCorners(corners)) return false;
  quadUvs(uvs);
  return true;
}

bool Sprite::quadCorners(Vec2 corners[4]) const {
  if (!frame_ || !frame_->texture) return false;
  const SpriteFrame& f = *frame_;
  if (f.texture->getPixelsWide() <= 0 || f.texture->getPixelsHigh() <= 0) return false;
  const float w = f.rect.size.width, h = f.rect.size.height;
  // Content size is the untrimmed size; scale if the node was resized.
  const Size content = contentSize_;
  const float sx = f.originalSize.width > 0 ? content.width / f.originalSize.width : 1.0f;
  const float sy = f.originalSize.height > 0 ? content.height / f.originalSize.height : 1.0f;
  // The trimmed box sits in the untrimmed box, shifted by the offset.
  float ox = flipX_ ? -f.offset.x : f.offset.x;
  float oy = flipY_ ? -f.offset.y : f.offset.y;
  float x0 = ((f.originalSize.width - w) * 0.5f + ox) * sx;
  float y0 = ((f.originalSize.height - h) * 0.5f + oy) * sy;
  float x1 = x0 + w * sx, y1 = y0 + h * sy;
  corners[0] = Vec2(x0, y0);
  corners[1] = Vec2(x1, y0);
  corners[2] = Vec2(x1, y1);
  corners[3] = Vec2(x0, y1);
  return true;
}

void Sprite::quadUvs(Vec2 uvs[4]) const {
  const SpriteFrame& f = *frame_;
  const float tw = float(f.texture->getPixelsWide()), th = float(f.texture->getPixelsHigh());
  const float w = f.rect.size.width, h = f.rect.size.height;

  // Texture corners of the image as it should appear: lower-left,
  // lower-right, upper-right, upper-left.
  Vec2 t[4];
  const float x = f.rect.origin.x, y = f.rect.origin.y;
  if (f.rotated) {
    // Stored turned 90 degrees clockwise: the image's top edge is the
    // stored region's right edge, its left edge the region's top.
    t[0] = Vec2(x, y);          // lower-left  -> stored top-left
    t[1] = Vec2(x, y + w);      // lower-right -> stored bottom-left
    t[2] = Vec2(x + h, y + w);  // upper-right -> stored bottom-right
    t[3] = Vec2(x + h, y);      // upper-left  -> stored top-right
  } else {
    t[0] = Vec2(x, y + h);
    t[1] = Vec2(x + w, y + h);
    t[2] = Vec2(x + w, y);
    t[3] = Vec2(x, y);
  }
  if (flipX_) {
    std::swap(t[0], t[1]);
    std::swap(t[2], t[3]);
  }
  if (flipY_) {
    std::swap(t[0], t[3]);
    std::swap(t[1], t[2]);
  }
  for (int i = 0; i < 4; ++i) uvs[i] = Vec2(t[i].x / tw, t[i].y / th);
}

void Sprite::refreshQuad() const {
  hasQuad_ = quadCorners(quad_);
  if (hasQuad_) quadUvs(uvs_);
  contentDirty_ = false;
}

bool Sprite::contentBounds(Rect& out) const {
  if (contentDirty_) refreshQuad();
  if (!hasQuad_) return false;
  const float x0 = std::min(quad_[0].x, quad_[2].x), x1 = std::max(quad_[0].x, quad_[2].x);
  const float y0 = std::min(quad_[0].y, quad_[2].y), y1 = std::max(quad_[0].y, quad_[2].y);
  out = Rect(x0, y0, x1 - x0, y1 - y0);
  return true;
}

void Sprite::draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) {
  if (contentDirty_) refreshQuad();
  if (!hasQuad_) return;
  const float a = std::clamp(opacity, 0.0f, 1.0f);
  if (a <= 0.0f) return;
  // Whatever lies wholly off screen was culled before it got here (or is
  // dropped by the renderer, with a child that reaches into view).
  Vec2 world[4];
  for (int i = 0; i < 4; ++i) world[i] = nodeToWorld.apply(quad_[i]);
  Color4B tint(color_.r, color_.g, color_.b, uint8_t(std::lround(a * 255.0f)));
  renderer.drawQuad(frame_->texture.get(), world, uvs_, tint);
}

}  // namespace zx
