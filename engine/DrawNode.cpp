/*
 * Turns lines, polygons, rectangles, circles and dots into one flat list of coloured triangles
 * that stays until cleared. The shape calls append to tris_ in the node's own space and report the
 * change through added(). draw() copies that list into drawn_, moving the points to world space
 * and applying tint and opacity, and hands the copy to the renderer. A second node type keeps no
 * geometry and forwards its draw call to a stored callback.
 */
#include "engine/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"

namespace zx {

namespace {

constexpr float kTwoPi = 6.28318530718f;

}  // namespace

Ptr<DrawNode> DrawNode::create() {
  return std::make_shared<DrawNode>();
}

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4B color, float width) {
  Vec2 d = to - from;
  float len = d.length();
  // Written as !(x > 0) so that NaN is turned away along with zero and negative values; a zero
  // length would also divide by zero below.
  if (!(len > 0) || !(width > 0)) return;
  // A thin quad along the segment.
  Vec2 n = Vec2(-d.y, d.x) * (0.5f * width / len);
  // n is the segment's normal at half the width: from (0,0) to (10,0) with width 2 gives n =
  // (0,1), so the corners lie at y 1 and y -1.
  Vec2 a = from + n, b = to + n, c = to - n, e = from - n;
  tris_.insert(tris_.end(), {{a, color}, {b, color}, {c, color}, {a, color}, {c, color}, {e, color}});
  added();
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4B fill, float borderWidth, Color4B border) {
  drawPolygon(points.data(), points.size(), fill, borderWidth, border);
}

void DrawNode::drawPolygon(const Vec2* points, size_t count, Color4B fill, float borderWidth,
                           Color4B border) {
  if (count < 3) return;
  if (fill.a > 0) {
    // A fan from the first point; the shapes we draw are convex.
    for (size_t i = 1; i + 1 < count; ++i)
      tris_.insert(tris_.end(), {{points[0], fill}, {points[i], fill}, {points[i + 1], fill}});
    added();
  }
  if (borderWidth > 0 && border.a > 0) {
    // The modulo joins the last point back to the first. Edges are separate quads centred on the
    // outline, so half the border falls outside the shape.
    for (size_t i = 0; i < count; ++i) drawLine(points[i], points[(i + 1) % count], border, borderWidth);
  }
}

void DrawNode::drawSolidRect(Vec2 lowerLeft, Vec2 upperRight, Color4B color) {
  drawPolygon({lowerLeft, Vec2(upperRight.x, lowerLeft.y), upperRight, Vec2(lowerLeft.x, upperRight.y)},
              color, 0, color);
}

void DrawNode::drawCircle(Vec2 centre, float radius, Color4B color, int segments) {
  if (!(radius > 0)) return;
  segments = std::clamp(segments, 3, 360);
  // A ring of quads between an inner and an outer radius: no gaps at the joints.
  const float half = 1.0f, rin = std::max(0.0f, radius - half), rout = radius + half;
  // With radius 10 the ring runs from 9 to 11; at radius 1 or less the inner edge sits at the
  // centre and the ring becomes a filled disc.
  for (int i = 0; i < segments; ++i) {
    float a0 = kTwoPi * float(i) / float(segments), a1 = kTwoPi * float(i + 1) / float(segments);
    Vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
    Vec2 i0 = centre + d0 * rin, o0 = centre + d0 * rout, i1 = centre + d1 * rin, o1 = centre + d1 * rout;
    tris_.insert(tris_.end(), {{i0, color}, {o0, color}, {o1, color}, {i0, color}, {o1, color}, {i1, color}});
  }
  added();
}

void DrawNode::drawDot(Vec2 centre, float radius, Color4B color) {
  if (!(radius > 0)) return;
  const int segments = 24;
  std::vector<Vec2> pts;
  pts.reserve(segments);
  for (int i = 0; i < segments; ++i) {
    float a = kTwoPi * float(i) / float(segments);
    pts.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
  }
  drawPolygon(pts, color, 0, color);
}

void DrawNode::added() {
  boundsChanged();
}

void DrawNode::clear() {
  if (tris_.empty()) return;
  tris_.clear();
  boundsChanged();
}

bool DrawNode::contentBounds(Rect& out) const {
  // The first vertex seeds the minimum and maximum, so an empty list has to leave before that,
  // with out untouched.
  if (tris_.empty()) return false;
  float minX = tris_[0].pos.x, maxX = minX, minY = tris_[0].pos.y, maxY = minY;
  for (const Vertex& v : tris_) {
    minX = std::min(minX, v.pos.x);
    maxX = std::max(maxX, v.pos.x);
    minY = std::min(minY, v.pos.y);
    maxY = std::max(maxY, v.pos.y);
  }
  out = Rect(minX, minY, maxX - minX, maxY - minY);
  return true;
}

void DrawNode::reserve(size_t vertices) {
  tris_.reserve(vertices);
  drawn_.reserve(vertices);
}

void DrawNode::draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) {
  if (tris_.empty()) return;
  const float a = std::clamp(opacity, 0.0f, 1.0f);
  std::vector<zx::Vertex>& out = drawn_;
  out.clear();
  out.reserve(tris_.size());
  for (const auto& v : tris_) {
    zx::Vertex o;
    o.pos = nodeToWorld.apply(v.pos);
    // The tint scales red, green and blue: 200 tinted by 128 gives 100. Alpha follows the opacity
    // alone, so 255 at opacity 0.5 rounds to 128.
    o.color = Color4B(uint8_t(v.color.r * color_.r / 255), uint8_t(v.color.g * color_.g / 255),
                      uint8_t(v.color.b * color_.b / 255), uint8_t(std::lround(float(v.color.a) * a)));
    o.uv = Vec2(0, 0);
    out.push_back(o);
  }
  renderer.drawTriangles(nullptr, out.data(), int(out.size() - out.size() % 3));
}

// The callback draws wherever it likes.
CustomDrawNode::CustomDrawNode() {
  setDrawnAnywhere();
}

Ptr<CustomDrawNode> CustomDrawNode::create(DrawFn fn) {
  auto n = std::make_shared<CustomDrawNode>();
  n->fn_ = std::move(fn);
  return n;
}

void CustomDrawNode::draw(Renderer& renderer, const Affine& nodeToWorld, float) {
  if (fn_) fn_(renderer, nodeToWorld);
}

}  // namespace zx
