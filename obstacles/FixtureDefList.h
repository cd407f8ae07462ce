// The fixture definitions of one body outline together with the polygon
// shapes they point at. The list owns the shapes, so a caller can create its
// fixtures from it and let it go out of scope: Box2D copies a shape into the
// fixture when the fixture is made.
#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <vector>

struct FixtureDefList {
  std::vector<b2FixtureDef> defs;
  std::vector<std::unique_ptr<b2PolygonShape>> shapes;

  size_t size() const { return defs.size(); }
  bool empty() const { return defs.empty(); }
  b2FixtureDef& operator[](size_t i) { return defs[i]; }
  const b2FixtureDef& operator[](size_t i) const { return defs[i]; }
  std::vector<b2FixtureDef>::iterator begin() { return defs.begin(); }
  std::vector<b2FixtureDef>::iterator end() { return defs.end(); }
  std::vector<b2FixtureDef>::const_iterator begin() const { return defs.begin(); }
  std::vector<b2FixtureDef>::const_iterator end() const { return defs.end(); }
};
