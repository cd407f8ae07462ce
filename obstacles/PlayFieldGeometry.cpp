/*
 * Fits a fixed-height field to the screen and converts between field and design units.
 */
#include "obstacles/PlayFieldGeometry.h"

#include <cmath>

#include "engine/Director.h"

PlayFieldGeometry PlayFieldGeometry::forScreen(zx::Size design, zx::Size visible, zx::Vec2 visibleOrigin) {
  PlayFieldGeometry f;
  f.reference = zx::Size(design.width, design.width * 9.0f / 16.0f);
  f.origin = visibleOrigin;
  f.visible = visible;
  f.ptm = f.reference.width / kMetresPerReferenceWidth;
  const float k = f.reference.height > 0 ? visible.height / f.reference.height : 1.0f;
  // For a 2560 x 1440 reference, a visible 2560 x 1920 gives a zoom of 1.333 and a 1920 x 1440
  // field. A zero height takes the unzoomed branch, avoiding a division by zero.
  if (!(k > 0) || std::fabs(k - 1.0f) < kSnap) {
    f.zoom = 1;
    f.size = visible;
  } else {
    f.zoom = k;
    f.size = zx::Size(visible.width / k, f.reference.height);
  }
  return f;
}

PlayFieldGeometry PlayFieldGeometry::current() {
  const auto& d = zx::Director::getInstance();
  return forScreen(d.getWinSize(), d.getVisibleSize(), d.getVisibleOrigin());
}

// Scaling moves the origin, and this shift cancels it: origin 100 at zoom 1.25 gives -25, and 125
// - 25 = 100.
zx::Vec2 PlayFieldGeometry::layerPosition() const {
  return origin * (1.0f - zoom);
}

zx::Vec2 PlayFieldGeometry::toScreen(zx::Vec2 fieldOffset) const {
  return fieldOffset * zoom;
}

zx::Vec2 PlayFieldGeometry::fieldPointAt(zx::Vec2 screenPoint) const {
  // At a zoom of 1 this is the point itself, to the last bit.
  return screenPoint * (1.0f / zoom) + origin * (1.0f - 1.0f / zoom);
}
