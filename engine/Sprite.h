// A textured quad: from an image file, a sheet frame, or a rectangle cut
// from an image. Its content size is the frame's untrimmed size.
// Sprites sharing a texture are batched by the renderer.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"

namespace zx {

class Sprite : public Node {
 public:
  static Ptr<Sprite> create();  // empty, no texture
  // A plain image file. When the file is missing an empty sprite is returned
  // (content size 0) and the miss is logged, so the game carries on.
  static Ptr<Sprite> create(const std::string& imageFile);
  // A rectangle (pixels, y down from the top) cut from an image file.
  static Ptr<Sprite> create(const std::string& imageFile, const Rect& rect);
  static Ptr<Sprite> createWithSpriteFrameName(const std::string& frameName);
  static Ptr<Sprite> createWithSpriteFrame(const Ptr<SpriteFrame>& frame);
  Sprite();

  void setSpriteFrame(const Ptr<SpriteFrame>& frame);
  void setSpriteFrame(const std::string& frameName);
  const Ptr<SpriteFrame>& getSpriteFrame() const { return frame_; }
  Ptr<Texture> getTexture() const { return frame_ ? frame_->texture : nullptr; }

  // The quad this sprite draws, in its own space (corners lower-left,
  // lower-right, upper-right, upper-left) and the matching texture
  // coordinates (0..1, v down). False when there is nothing to draw.
  bool computeQuad(Vec2 corners[4], Vec2 uvs[4]) const;

  void draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) override;
  bool contentBounds(Rect& out) const override;

 private:
  // The two halves of computeQuad: corners (false: nothing to draw), then
  // texture coordinates (only once the corners were had).
  bool quadCorners(Vec2 corners[4]) const;
  void quadUvs(Vec2 uvs[4]) const;
  // Works the quad out again after the frame, the size or a flip changed.
  void refreshQuad() const;

  Ptr<SpriteFrame> frame_;
  mutable Vec2 quad_[4];  // computeQuad's corners, kept between changes
  mutable Vec2 uvs_[4];
  mutable bool hasQuad_ = false;
};

}  // namespace zx
