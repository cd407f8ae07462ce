/*
 * Sizes layers to the director's window size and paints the coloured ones as two triangles,
 * without a texture. Both draw methods turn the opacity they are given into vertex alpha through
 * one rounding helper, skip the draw when nothing would show, and share one box routine. A solid
 * layer keeps its alpha as node opacity, while a gradient keeps one in each end colour.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace zx {

namespace {
// Adding 0.5 makes the cast round to nearest: 255 at opacity 0.5 gives 128. Clamping comes first
// because casting an out-of-range float to uint8_t is undefined.
uint8_t scaled(uint8_t alpha, float opacity) {
  const float v = float(alpha) * opacity + 0.5f;
  return v <= 0 ? 0 : v >= 255 ? 255 : uint8_t(v);
}

// Two triangles over the node's content box; top and bottom may differ in colour.
void drawBox(Renderer& renderer, const Affine& nodeToWorld, Size size, Color4B top, Color4B bottom) {
  // Each corner is transformed on its own, so a rotated or skewed box keeps its shape.
  const Vec2 ll = nodeToWorld.apply(Vec2(0, 0));
  const Vec2 lr = nodeToWorld.apply(Vec2(size.width, 0));
  const Vec2 ur = nodeToWorld.apply(Vec2(size.width, size.height));
  const Vec2 ul = nodeToWorld.apply(Vec2(0, size.height));
  const Vertex v[6] = {{ll, bottom, {0, 1}}, {lr, bottom, {1, 1}}, {ur, top, {1, 0}},
                       {ll, bottom, {0, 1}}, {ur, top, {1, 0}},    {ul, top, {0, 0}}};
  renderer.drawTriangles(nullptr, v, 6);
}

bool contentBox(Size size, Rect& out) {
  out = Rect(0, 0, size.width, size.height);
  return true;
}
}  // namespace

Ptr<Layer> Layer::create() {
  return std::make_shared<Layer>();
}

Layer::Layer() {
  setContentSize(Director::getInstance().getWinSize());
  cascadeOpacity_ = true;
}

Ptr<LayerColor> LayerColor::create(Color4B color) {
  const Size s = Director::getInstance().getWinSize();
  return create(color, s.width, s.height);
}

Ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
  auto l = std::make_shared<LayerColor>();
  l->initWithColor(color, width, height);
  return l;
}

LayerColor::LayerColor() = default;

void LayerColor::initWithColor(Color4B color, float width, float height) {
  setContentSize(Size(width, height));
  setColor4B(color);
}

void LayerColor::setColor4B(Color4B c) {
  setColor(Color3B(c.r, c.g, c.b));
  setOpacity(c.a);
}

bool LayerColor::contentBounds(Rect& out) const {
  return contentBox(getContentSize(), out);
}

void LayerColor::draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) {
  // Starts from 255 because setColor4B put the colour's alpha into the node's opacity; using it
  // here too would fade twice.
  const Color4B c(color_, scaled(255, opacity));
  if (c.a == 0) return;
  drawBox(renderer, nodeToWorld, getContentSize(), c, c);
}

Ptr<LayerGradient> LayerGradient::create(Color4B start, Color4B end) {
  auto l = std::make_shared<LayerGradient>();
  l->setStartColor(start);
  l->setEndColor(end);
  return l;
}

LayerGradient::LayerGradient() = default;

bool LayerGradient::contentBounds(Rect& out) const {
  return contentBox(getContentSize(), out);
}

void LayerGradient::draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) {
  Color4B top = start_, bottom = end_;
  top.a = scaled(top.a, opacity);
  bottom.a = scaled(bottom.a, opacity);
  // One clear end still draws: alphas 255 and 0 at opacity 0.5 become 128 and 0.
  if (top.a == 0 && bottom.a == 0) return;
  drawBox(renderer, nodeToWorld, getContentSize(), top, bottom);
}

}  // namespace zx
