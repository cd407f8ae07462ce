/*
 * Turns the shapes that Box2D reports in metres into flat-coloured triangles: points are scaled by
 * ptm_, passed through the node's transform and handed to the renderer without a texture. Outlines
 * go through line(), filled shapes add a triangle fan, and points become small squares. Drawing
 * has an effect only between begin() and end(), since the calls do nothing while renderer_ is
 * null.
 */
#include "engine/PhysicsDebugDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace zx {

namespace {

Color4B toColor(const b2Color& c, float alpha) {
  // Clamped before scaling so the result fits a byte: 0.5 gives 127.5, which rounds to 128, and
  // 1.7 gives 255.
  auto ch = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return Color4B(ch(c.r), ch(c.g), ch(c.b), ch(alpha));
}

constexpr float kTwoPi = 6.28318530718f;
constexpr int kCircleSegments = 20;

}  // namespace

PhysicsDebugDraw::PhysicsDebugDraw(float pixelsPerMetre) : ptm_(pixelsPerMetre) {
  SetFlags(e_shapeBit);
}

void PhysicsDebugDraw::begin(Renderer* renderer, const Affine& nodeToWorld) {
  renderer_ = renderer;
  xf_ = nodeToWorld;
}

void PhysicsDebugDraw::end() {
  // Flushed before the pointer is dropped, so the debug triangles still batched reach the device
  // now.
  if (renderer_) renderer_->flush();
  renderer_ = nullptr;
}

// Lines are built after the transform so they stay about two pixels wide
// whatever the camera's zoom.
void PhysicsDebugDraw::line(Vec2 a, Vec2 b, const b2Color& c) {
  if (!renderer_) return;
  Vec2 p = xf_.apply(a * ptm_), q = xf_.apply(b * ptm_);
  Vec2 d = q - p;
  float len = d.length();
  // Written as a negation so that a NaN length is turned away along with zero, before the division
  // by len below.
  if (!(len > 0)) return;
  float scale = std::max(0.01f, Director::getInstance().getContentScale());
  // Perpendicular to the line and 1/scale long, one pixel to each side. At scale 2 that is 0.5
  // units each way, so the line is 1 unit or 2 pixels wide.
  Vec2 n = Vec2(-d.y, d.x) * (1.0f / scale / len);
  Color4B col = toColor(c, 1.0f);
  Vertex v[6];
  Vec2 pts[6] = {p + n, q + n, q - n, p + n, q - n, p - n};
  for (int i = 0; i < 6; ++i) v[i] = Vertex{pts[i], col, Vec2(0, 0)};
  renderer_->drawTriangles(nullptr, v, 6);
}

void PhysicsDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
  for (int32 i = 0; i < vertexCount; ++i) {
    const b2Vec2& a = vertices[i];
    // The modulo closes the outline: with 4 vertices, the edge from vertex 3 goes back to 0.
    const b2Vec2& b = vertices[(i + 1) % vertexCount];
    line(Vec2(a.x, a.y), Vec2(b.x, b.y), color);
  }
}

void PhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
  if (!renderer_ || vertexCount < 3) return;
  // A faint fill under the outline, as Box2D's own views do.
  Color4B fill = toColor(b2Color(0.5f * color.r, 0.5f * color.g, 0.5f * color.b), 0.5f);
  std::vector<Vertex> tris;
  auto at = [&](int32 i) { return xf_.apply(Vec2(vertices[i].x, vertices[i].y) * ptm_); };
  // A fan around vertex 0, which fills the shape correctly because Box2D polygons are convex. Four
  // vertices give the triangles 0-1-2 and 0-2-3.
  for (int32 i = 1; i + 1 < vertexCount; ++i) {
    tris.push_back(Vertex{at(0), fill, Vec2(0, 0)});
    tris.push_back(Vertex{at(i), fill, Vec2(0, 0)});
    tris.push_back(Vertex{at(i + 1), fill, Vec2(0, 0)});
  }
  renderer_->drawTriangles(nullptr, tris.data(), int(tris.size()));
  DrawPolygon(vertices, vertexCount, color);
}

void PhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
  Vec2 c(center.x, center.y);
  for (int i = 0; i < kCircleSegments; ++i) {
    float a0 = kTwoPi * float(i) / kCircleSegments, a1 = kTwoPi * float(i + 1) / kCircleSegments;
    line(c + Vec2(std::cos(a0), std::sin(a0)) * radius, c + Vec2(std::cos(a1), std::sin(a1)) * radius, color);
  }
}

void PhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis,
                                       const b2Color& color) {
  b2Vec2 pts[kCircleSegments];
  for (int i = 0; i < kCircleSegments; ++i) {
    float a = kTwoPi * float(i) / kCircleSegments;
    // Still in metres, since DrawSolidPolygon applies ptm_ and the transform itself.
    pts[i] = b2Vec2(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
  }
  DrawSolidPolygon(pts, kCircleSegments, color);
  // The axis shows the body's turn.
  line(Vec2(center.x, center.y), Vec2(center.x + radius * axis.x, center.y + radius * axis.y), color);
}

void PhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
  line(Vec2(p1.x, p1.y), Vec2(p2.x, p2.y), color);
}

void PhysicsDebugDraw::DrawTransform(const b2Transform& xf) {
  const float axis = 0.4f;
  b2Vec2 p = xf.p;
  b2Vec2 px = p + axis * xf.q.GetXAxis();
  b2Vec2 py = p + axis * xf.q.GetYAxis();
  line(Vec2(p.x, p.y), Vec2(px.x, px.y), b2Color(1, 0, 0));
  line(Vec2(p.x, p.y), Vec2(py.x, py.y), b2Color(0, 1, 0));
}

void PhysicsDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
  if (!renderer_) return;
  float scale = std::max(0.01f, Director::getInstance().getContentScale());
  // Half the side in design units, with size taken as pixels and raised to at least 1. Size 4 at
  // scale 2 gives h = 1, a square of 2 units or 4 pixels.
  float h = 0.5f * std::max(1.0f, size) / scale;
  Vec2 c = xf_.apply(Vec2(p.x, p.y) * ptm_);
  Color4B col = toColor(color, 1.0f);
  Vertex v[6] = {{c + Vec2(-h, -h), col, {}}, {c + Vec2(h, -h), col, {}}, {c + Vec2(h, h), col, {}},
                 {c + Vec2(-h, -h), col, {}}, {c + Vec2(h, h), col, {}},  {c + Vec2(-h, h), col, {}}};
  renderer_->drawTriangles(nullptr, v, 6);
}

}  // namespace zx
