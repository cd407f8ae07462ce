// Immediate geometry kept until cleared: lines, polygons, dots and circles,
// in the node's own space. Also the surface the physics debug view draws on.
#pragma once

#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace zx {

class DrawNode : public Node {
 public:
  static Ptr<DrawNode> create();
  void drawLine(Vec2 from, Vec2 to, Color4B color, float width = 2.0f);
  void drawPolygon(const std::vector<Vec2>& points, Color4B fill, float borderWidth, Color4B border);
  void drawPolygon(const Vec2* points, size_t count, Color4B fill, float borderWidth, Color4B border);
  void drawSolidRect(Vec2 lowerLeft, Vec2 upperRight, Color4B color);
  void drawCircle(Vec2 centre, float radius, Color4B color, int segments = 24);
  void drawDot(Vec2 centre, float radius, Color4B color);
  void clear();
  // Room for this many vertices (three a triangle), made now: a node drawn
  // anew in a frame then needs no allocation.
  void reserve(size_t vertices);
  void draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) override;
  bool contentBounds(Rect& out) const override;

  struct Vertex {
    Vec2 pos;
    Color4B color;
  };
  const std::vector<Vertex>& triangles() const { return tris_; }

 private:
  void added();  // geometry was added: the bounds grow

  std::vector<Vertex> tris_;       // three per triangle
  std::vector<zx::Vertex> drawn_;  // tris_ in world space, room kept from draw to draw
};

// A node whose drawing is a callback, run at its place in the draw order with
// the node's world transform (e.g. the physics debug view).
class CustomDrawNode : public Node {
 public:
  using DrawFn = std::function<void(Renderer&, const Affine& nodeToWorld)>;
  static Ptr<CustomDrawNode> create(DrawFn fn);
  CustomDrawNode();
  void draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) override;

 private:
  DrawFn fn_;
};

}  // namespace zx
