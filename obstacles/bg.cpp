#include "obstacles/bg.h"

#include "obstacles/PlayFieldGeometry.h"

namespace {

struct Theme {
  zx::Color4B lowerStart, lowerEnd, upperStart, upperEnd;
};

// Each upper gradient ends in the colour its lower one starts with, so the
// sky runs from the horizon up to a dark top without a seam.
const Theme kThemes[3] = {
    {{80, 171, 249, 255}, {255, 255, 255, 255}, {1, 29, 51, 255}, {80, 171, 249, 255}},
    {{232, 110, 86, 255}, {249, 250, 145, 255}, {160, 24, 4, 255}, {232, 110, 86, 255}},
    {{56, 61, 114, 255}, {182, 184, 234, 255}, {15, 19, 67, 255}, {56, 61, 114, 255}},
};

// Panels meet edge to edge far out in the play field, where rounding can
// leave a one-pixel slit of black between them; drawn a hair larger they
// overlap instead. Placement and recycling still use the content size.
constexpr float kSeamOverlap = 1.002f;

zx::Ptr<zx::LayerGradient> panel(zx::Color4B start, zx::Color4B end, float w, float h) {
  auto g = zx::LayerGradient::create(start, end);
  g->setContentSize(zx::Size(w, h));
  g->setIgnoreAnchorPointForPosition(false);
  g->setAnchorPoint(zx::Vec2(0.5f, 0.5f));
  g->setScale(kSeamOverlap);
  return g;
}

}  // namespace

void bg::init(zx::Node* layer) {
  const zx::Size vs = PlayFieldGeometry::current().size;
  lower = panel({33, 138, 249, 255}, {255, 255, 255, 255}, 1.5f * vs.width, 4.5f * vs.height);
  upper = panel({31, 57, 90, 255}, {33, 138, 249, 255}, 1.5f * vs.width, 1.5f * vs.height);
  layer->addChild(lower);
  layer->addChild(upper);
}

void bg::selectColor(int theme) {
  if (theme < 1 || theme > 3) return;
  const Theme& t = kThemes[theme - 1];
  lower->setEndColor(t.lowerEnd);
  lower->setStartColor(t.lowerStart);
  upper->setEndColor(t.upperEnd);
  upper->setStartColor(t.upperStart);
}

void bg::setPosition(float x, float y) {
  lower->setPosition(x, y);
  upper->setPosition(x, y + 0.5f * lower->getContentSize().height + 0.5f * upper->getContentSize().height);
}
