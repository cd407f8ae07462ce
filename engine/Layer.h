// Layers: a full-screen container (content size = design size), a solid
// colour rectangle and a vertical two-colour gradient.
#pragma once

#include "engine/Node.h"

namespace zx {

class Layer : public Node {
 public:
  static Ptr<Layer> create();
  Layer();
};

class LayerColor : public Layer {
 public:
  // Without a size the layer covers the design canvas.
  static Ptr<LayerColor> create(Color4B color);
  static Ptr<LayerColor> create(Color4B color, float width, float height);
  LayerColor();
  void initWithColor(Color4B color, float width, float height);
  void setColor4B(Color4B c);
  void draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) override;
  bool contentBounds(Rect& out) const override;
};

class LayerGradient : public Layer {
 public:
  // `start` at the top edge, `end` at the bottom edge; covers the design canvas.
  static Ptr<LayerGradient> create(Color4B start, Color4B end);
  LayerGradient();
  void setStartColor(Color4B c) { start_ = c; }
  void setEndColor(Color4B c) { end_ = c; }
  Color4B getStartColor() const { return start_; }
  Color4B getEndColor() const { return end_; }
  void draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) override;
  bool contentBounds(Rect& out) const override;

 private:
  Color4B start_, end_;
};

}  // namespace zx
