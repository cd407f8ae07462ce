/*
 * Implements the parts of the engine's value types that are not inline: the named colours, point
 * length, rectangle tests, and the making, inverting and box-mapping of affine transforms. The
 * functions depend only on their arguments and the object they are called on.
 */
#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>

namespace zx {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::ORANGE{255, 127, 0};
const Color3B Color3B::GRAY{166, 166, 166};

const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4B Color4B::TRANSPARENT{0, 0, 0, 0};

float Vec2::length() const {
  return std::sqrt(x * x + y * y);
}

bool Rect::containsPoint(Vec2 p) const {
  return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
  // Strict comparisons: rectangles that only share an edge or a corner count as intersecting, as
  // 0..10 and 10..20 do at 10.
  return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
           r.getMaxY() < getMinY());
}

Affine Affine::translation(float x, float y) {
  Affine t;
  t.tx = x;
  t.ty = y;
  return t;
}

Affine Affine::scaling(float sx, float sy) {
  Affine t;
  t.a = sx;
  t.d = sy;
  return t;
}

Rect Affine::apply(const Rect& r) const {
  // All four corners are mapped because a rotation can make a different one the extreme. A 2 x 1
  // rectangle at the origin, turned by 90 degrees, gives x from -1 to 0 and y from 0 to 2.
  const Vec2 corners[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                           apply(Vec2(r.getMaxX(), r.getMaxY())), apply(Vec2(r.getMinX(), r.getMaxY()))};
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vec2& c4 : corners) {
    minX = std::min(minX, c4.x);
    maxX = std::max(maxX, c4.x);
    minY = std::min(minY, c4.y);
    maxY = std::max(maxY, c4.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

Affine Affine::inverse() const {
  const float det = a * d - b * c;
  if (det == 0) return identity();  // degenerate (scale 0): nothing sensible to map back to
  const float inv = 1.0f / det;
  Affine r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  // The inverse linear part applied to the negated translation: scale 2 with tx 10 gives scale 0.5
  // with tx -5.
  r.tx = (c * ty - d * tx) * inv;
  r.ty = (b * tx - a * ty) * inv;
  return r;
}

}  // namespace zx
