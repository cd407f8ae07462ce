/*
 * Tests how JSON text becomes Box2D fixture definitions and obstacle pattern points. The parser is
 * one shared object with two slots: slot 1 holds the body outlines read by fixtureFromJSON(), slot
 * 2 the patterns read by pointsFromJSON(). A parse fills one slot, and a failed parse empties it,
 * so a test has to parse before it asks for results. Most outline tests go through load(), which
 * does both steps, and compare polygons through vertices(), which removes the effect of point
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FlightTestSupport.h"
#include "engine/Sprite.h"
#include "obstacles/B2dShapeParser.h"

using flighttest::FlightFixture;

namespace {

class ShapeParserTest : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    sprite = zx::Sprite::create();
    // The sprite is deliberately not square: scaling y by its height of 64 instead of its width of
    // 96 would give a different outline.
    sprite->setContentSize(zx::Size(96, 64));
  }
  FixtureDefList load(const std::string& json, const std::string& body) {
    auto* p = B2dShapeParser::getInstance();
    // A failed parse is reported with its text but does not stop the helper, so the caller still
    // gets a list, which may be empty. Callers that index into it rely on the parse having worked.
    EXPECT_EQ(p->parse(json.data(), long(json.size()), 1), 1) << json;
    return p->fixtureFromJSON(body, sprite.get(), 0.8f, 0.25f);
  }
  // Box2D builds a convex hull from the points it is given and may reorder them, so the corners
  // are sorted by x and then y before they are compared. The cast holds only for fixtures that
  // carry a polygon shape.
  static std::vector<std::pair<float, float>> vertices(const b2FixtureDef& def) {
    auto* poly = static_cast<const b2PolygonShape*>(def.shape);
    std::vector<std::pair<float, float>> v;
    for (int i = 0; i < poly->m_count; ++i) v.push_back({poly->m_vertices[i].x, poly->m_vertices[i].y});
    std::sort(v.begin(), v.end());
    return v;
  }
  zx::Ptr<zx::Sprite> sprite;
};

TEST_F(ShapeParserTest, WorkedExampleScalesBothAxesBySpriteWidth) {
  // 480 wide: 24 px a metre; a 96-unit sprite; origin (0.5, 0.5):
  // the point (1.0, 0.75) lands at (2.0, 1.0) m.
  flighttest::setScreen(480, 320);
  auto defs = load(R"({"rigidBodies":[{"name":"r","origin":{"x":0.5,"y":0.5},
      "polygons":[[{"x":1.0,"y":0.75},{"x":0.5,"y":0.5},{"x":1,"y":0.5}]]}]})",
                   "r");
  ASSERT_EQ(defs.size(), 1u);
  auto v = vertices(defs[0]);
  // For the point (1.0, 0.75), x is 0.5 x 96 = 48 px, or 2.0 m, and y is 0.25 x 96 = 24 px, or 1.0
  // m. The comparison is exact, which works because these values have exact float forms.
  EXPECT_NE(std::find(v.begin(), v.end(), std::make_pair(2.0f, 1.0f)), v.end());
  EXPECT_NE(std::find(v.begin(), v.end(), std::make_pair(0.0f, 0.0f)), v.end());
  EXPECT_NE(std::find(v.begin(), v.end(), std::make_pair(2.0f, 0.0f)), v.end());
  const b2FixtureDef& d = defs[0];
  EXPECT_FLOAT_EQ(d.friction, 0.2f);
  EXPECT_FLOAT_EQ(d.density, 0.8f);
  EXPECT_FLOAT_EQ(d.restitution, 0.25f);
  EXPECT_FALSE(d.isSensor);
  EXPECT_EQ(d.filter.categoryBits, 0x0001);
  EXPECT_EQ(d.filter.maskBits, 0xFFFF);
  // The pointer is stored as a zx::Node, so it must be read back as that type; a cast straight to
  // another class could give a wrong address.
  EXPECT_EQ(d.userData.pointer, reinterpret_cast<uintptr_t>(static_cast<zx::Node*>(sprite.get())));

  // Twice the view width: the same outline is half as many metres across.
  flighttest::setScreen(960, 640);
  // Nothing is parsed again: the scale is taken from the view at the time of the call. At 48 px a
  // metre the same 48 px come to 1.0 m and the 24 px to 0.5 m.
  auto wide = B2dShapeParser::getInstance()->fixtureFromJSON("r", sprite.get(), 0.8f, 0);
  ASSERT_EQ(wide.size(), 1u);
  auto vw = vertices(wide[0]);
  EXPECT_NE(std::find(vw.begin(), vw.end(), std::make_pair(1.0f, 0.5f)), vw.end());
}

TEST_F(ShapeParserTest, PointOrderDoesNotChangeTheOutline) {
  const std::string ccw = R"({"rigidBodies":[{"name":"b","origin":{"x":0.5,"y":0.5},"polygons":[
      [{"x":0,"y":0},{"x":1,"y":0},{"x":1,"y":1},{"x":0,"y":1}]]}]})";
  const std::string cw = R"({"rigidBodies":[{"name":"b","origin":{"x":0.5,"y":0.5},"polygons":[
      [{"x":0,"y":1},{"x":1,"y":1},{"x":1,"y":0},{"x":0,"y":0}]]}]})";
  auto a = load(ccw, "b");
  // The corners are copied out before the second load replaces the body in slot 1.
  auto av = vertices(a[0]);
  auto b = load(cw, "b");
  auto bv = vertices(b[0]);
  EXPECT_EQ(av, bv);
  // Equal lists alone could also mean that both lost the same corner, so the count is checked too.
  EXPECT_EQ(av.size(), 4u);
}

// One row of the table below: what names the case in a failure, name is the body asked for, and
// fixtures is how many definitions must come back.
struct BodyCase {
  const char* what;
  const char* json;
  const char* name;
  size_t fixtures;
};

TEST_F(ShapeParserTest, BodiesThatGiveFewOrNoFixtures) {
  // Two rules show here. A body that can't be found or has no polygons gives an empty list, and a
  // polygon that Box2D can't use is dropped by itself while its neighbours stay. The last row has
  // nine points, one more than Box2D allows in a polygon by default.
  const BodyCase cases[] = {
      {"unknown name",
       R"({"rigidBodies":[{"name":"a","polygons":[[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}]]}]})", "b", 0},
      {"no rigidBodies", R"({"bodies":[]})", "a", 0},
      {"rigidBodies not an array", R"({"rigidBodies":{"name":"a"}})", "a", 0},
      {"empty polygons", R"({"rigidBodies":[{"name":"a","polygons":[]}]})", "a", 0},
      {"missing polygons", R"({"rigidBodies":[{"name":"a","origin":{"x":0,"y":0}}]})", "a", 0},
      {"first of two same names wins",
       R"({"rigidBodies":[{"name":"a","polygons":[[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}]]},
                          {"name":"a","polygons":[[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}],
                                                  [{"x":2,"y":0},{"x":3,"y":0},{"x":2,"y":1}]]}]})",
       "a", 1},
      {"missing origin reads as 0",
       R"({"rigidBodies":[{"name":"a","polygons":[[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}]]}]})", "a", 1},
      {"a polygon of two points is skipped",
       R"({"rigidBodies":[{"name":"a","polygons":[[{"x":0,"y":0},{"x":1,"y":0}],
                                                  [{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}]]}]})",
       "a", 1},
      {"collinear points are skipped",
       R"({"rigidBodies":[{"name":"a","polygons":[[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0}]]}]})", "a", 0},
      {"more than eight points are skipped",
       R"({"rigidBodies":[{"name":"a","polygons":[[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0.1},{"x":3,"y":0.3},
           {"x":3,"y":1},{"x":2,"y":2},{"x":1,"y":2},{"x":0,"y":1.5},{"x":-0.5,"y":1}]]}]})",
       "a", 0},
  };
  for (const auto& c : cases) {
    // load() also expects the parse to succeed, so JSON that is well formed but lacks rigidBodies
    // counts as parsed and merely yields nothing.
    auto defs = load(c.json, c.name);
    EXPECT_EQ(defs.size(), c.fixtures) << c.what;
  }
}

TEST_F(ShapeParserTest, FailedParseEmptiesItsSlotOnly) {
  auto* p = B2dShapeParser::getInstance();
  load(flighttest::kCopJson, "copter1");
  // The text breaks off inside the array, so it is not valid JSON.
  const std::string bad = "{\"rigidBodies\": [";
  EXPECT_EQ(p->parse(bad.data(), long(bad.size()), 2), 0);
  // The pattern slot failing leaves the shapes alone.
  EXPECT_EQ(p->fixtureFromJSON("copter1", sprite.get(), 0.8f, 0).size(), 2u);
  // The same text in slot 1 must drop the outlines parsed earlier rather than leave old ones in
  // use.
  EXPECT_EQ(p->parse(bad.data(), long(bad.size()), 1), 0);
  EXPECT_TRUE(p->fixtureFromJSON("copter1", sprite.get(), 0.8f, 0).empty());

  // A missing file, an empty one and one with two root values all report 0. The good file after
  // them shows that a failure does not block the slot.
  EXPECT_EQ(p->parseJSONfile("missing.json", 1), 0);
  assets.write("empty.json", "");
  EXPECT_EQ(p->parseJSONfile("empty.json", 1), 0);
  assets.write("trailing.json", "{} {}");
  EXPECT_EQ(p->parseJSONfile("trailing.json", 1), 0);
  assets.write("Cop.json", flighttest::kCopJson);
  EXPECT_EQ(p->parseJSONfile("Cop.json", 1), 1);
  EXPECT_EQ(p->fixtureFromJSON("copter1", sprite.get(), 0.8f, 0).size(), 2u);
}

TEST_F(ShapeParserTest, PatternPointsSortedAcrossEntriesOfALevel) {
  auto* p = B2dShapeParser::getInstance();
  // Level easy is split over two entries that both have a list "0", and these must be merged. The
  // point of level hard has x 0.0, so it would stand out near the front if levels were mixed up.
  const std::string json = R"({"obstacles":[
      {"level":"easy","0":[{"x":0.5,"y":0.2,"type":0},{"x":0.1,"y":0.9,"type":3},{"x":0,"y":0,"type":-1}]},
      {"level":"hard","0":[{"x":0.0,"y":0.1,"type":4}]},
      {"level":"easy","0":[{"x":0.5,"y":0.1,"type":2}],"1":[{"x":9,"y":9,"type":1}]}]})";
  ASSERT_EQ(p->parse(json.data(), long(json.size()), 2), 1);
  auto pts = p->pointsFromJSON(0, "easy");
  ASSERT_EQ(pts.size(), 4u);
  // The order is by x and then y: the two points at x 0.5 come from different entries and are
  // placed by y, 0.1 before 0.2. The point of type -1 is kept like the others.
  const float xs[] = {0, 0.1f, 0.5f, 0.5f}, ys[] = {0, 0.9f, 0.1f, 0.2f};
  const int types[] = {-1, 3, 2, 0};
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_FLOAT_EQ(pts[i].first.x, xs[i]) << i;
    EXPECT_FLOAT_EQ(pts[i].first.y, ys[i]) << i;
    EXPECT_EQ(pts[i].second, types[i]) << i;
  }
  // The first argument picks the list by its key, so 1 reads "1", which one of the two easy
  // entries has. An unknown key or level gives an empty list.
  EXPECT_EQ(p->pointsFromJSON(1, "easy").size(), 1u);
  EXPECT_TRUE(p->pointsFromJSON(2, "easy").empty());
  EXPECT_TRUE(p->pointsFromJSON(0, "none").empty());
}

}  // namespace
