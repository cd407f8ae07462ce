// Box2D's debug view drawn through our renderer: shapes as outlines, scaled
// by pixels-per-metre, in the space of the node that draws it.
#pragma once

#include <box2d/box2d.h>

#include "engine/Geometry.h"

namespace zx {

class Renderer;

class PhysicsDebugDraw : public b2Draw {
 public:
  explicit PhysicsDebugDraw(float pixelsPerMetre);
  // Frame set-up: where to draw, with which transform (node to world).
  void begin(Renderer* renderer, const Affine& nodeToWorld);
  void end();
  void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
  void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
  void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
  void DrawTransform(const b2Transform& xf) override;
  void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

 private:
  void line(Vec2 a, Vec2 b, const b2Color& c);
  float ptm_;
  Renderer* renderer_ = nullptr;
  Affine xf_;
};

}  // namespace zx
