// The bounds a node's subtree covers, kept up to date by marking: a change
// marks the node and its ancestors stale (stopping at the first that already
// is), and a stale box is worked out again only when a visit asks for it.
#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace zx {

namespace {
// A container of more children than this (the play field, a layer of
// scenery) gets no box: some child moves in nearly every frame, and its box
// would be worked out from every child again each time while it is on
// screen anyway. Its children are culled one by one.
constexpr size_t kMaxBoxedChildren = 32;

struct Box {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool any = false;
  void add(const Rect& r) {
    if (!any) {
      minX = r.getMinX(), minY = r.getMinY(), maxX = r.getMaxX(), maxY = r.getMaxY();
      any = true;
      return;
    }
    minX = std::min(minX, r.getMinX());
    minY = std::min(minY, r.getMinY());
    maxX = std::max(maxX, r.getMaxX());
    maxY = std::max(maxY, r.getMaxY());
  }
};

// The box around a box turned, scaled and moved by `t`: its centre moved,
// its half sizes spread over both axes. The same box as around the four
// moved corners, in a handful of operations (up to rounding, which the
// renderer's margin covers).
Rect movedBox(const Affine& t, const Rect& r) {
  const float hw = r.size.width * 0.5f, hh = r.size.height * 0.5f;
  const float cx = r.origin.x + hw, cy = r.origin.y + hh;
  const float x = t.a * cx + t.c * cy + t.tx, y = t.b * cx + t.d * cy + t.ty;
  const float ex = std::abs(t.a) * hw + std::abs(t.c) * hh, ey = std::abs(t.b) * hw + std::abs(t.d) * hh;
  return Rect(x - ex, y - ey, 2 * ex, 2 * ey);
}
}  // namespace

void Node::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (parent_) parent_->boundsChanged();
}

void Node::setFlippedX(bool f) {
  if (f == flipX_) return;
  flipX_ = f;
  contentChanged();  // a trimmed sprite frame's offset flips with it
}

void Node::setFlippedY(bool f) {
  if (f == flipY_) return;
  flipY_ = f;
  contentChanged();
}

void Node::boundsChanged() const {
  for (const Node* n = this; n && !n->boundsDirty_; n = n->parent_) n->boundsDirty_ = true;
}

// The anchor is a fraction of the size, so the transform is stale too; the
// parent's box, already stale with this node's, takes the new one in.
void Node::contentChanged() const {
  contentDirty_ = true;
  transformDirty_ = true;
  boundsChanged();
}

bool Node::contentBounds(Rect&) const {
  return false;
}

void Node::updateBounds() const {
  if (!boundsDirty_) return;
  Extent extent = Extent::NOTHING;
  Box box;
  Rect own;
  // A label asked for its content may rebuild, which marks this node again:
  // it is stale until the end of this pass anyway.
  if (drawnAnywhere_ || children_.size() > kMaxBoxedChildren) {
    extent = Extent::ANYWHERE;
  } else {
    if (contentBounds(own)) box.add(own);
    for (const Ptr<Node>& c : children_) {
      if (!c->visible_) continue;
      c->updateBounds();
      if (c->extent_ == Extent::ANYWHERE) {
        extent = Extent::ANYWHERE;
        break;
      }
      if (c->extent_ == Extent::BOX) box.add(movedBox(c->getNodeToParentTransform(), c->bounds_));
    }
    if (extent != Extent::ANYWHERE && box.any) extent = Extent::BOX;
  }
  extent_ = extent;
  bounds_ = Rect(box.minX, box.minY, box.maxX - box.minX, box.maxY - box.minY);
  boundsDirty_ = false;
}

bool Node::getSubtreeBounds(Rect& out) const {
  updateBounds();
  if (extent_ != Extent::BOX) return false;
  out = bounds_;
  return true;
}

bool Node::outsideView(const Renderer& renderer, const Affine& nodeToWorld) const {
  if (boundsDirty_) updateBounds();
  switch (extent_) {
    case Extent::ANYWHERE:
      return false;
    case Extent::NOTHING:
      return true;
    case Extent::BOX:
      break;
  }
  return renderer.outsideView(movedBox(nodeToWorld, bounds_));
}

}  // namespace zx
