/*
 * Feeds JSON text to the shape parser and checks what can be read back out. Slot 1 holds body
 * outlines, which come out as Box2D fixture definitions scaled to a sprite; slot 2 holds obstacle
 * patterns, which come out as sorted points with a type. The parser is one shared instance whose
 * slots keep their content between calls, so each test loads a document before reading from it.
 * The metre scale depends on the screen width set at the time of reading.
 */
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "obstacles/B2dShapeParser.h"
#include "tests/support/FlightTestSupport.h"

using flighttest::FlightFixture;

namespace {

// Gives each test a sprite of 96 by 64 units. As it is not square, scaling an axis by the wrong
// side shows up in the numbers.
class ShapeParserTest : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    sprite = zx::Sprite::create();
    sprite->setContentSize(zx::Size(96, 64));
  }
  // Parses the text into slot 1 and returns the named body's fixtures with density 0.8 and
  // restitution 0.25. A failed parse is reported with its JSON, but the function goes on, since an
  // ASSERT cannot be used in a function that returns a value.
  FixtureDefList load(const std::string& json, const std::string& body) {
    auto* p = B2dShapeParser::getInstance();
    EXPECT_EQ(p->parse(json.data(), long(json.size()), 1), 1) << json;
    return p->fixtureFromJSON(body, sprite.get(), 0.8f, 0.25f);
  }
  // Copies the corners out and sorts them, because Box2D may store a polygon's points in another
  // order than they were given. The cast holds only for polygon shapes.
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
  // x is (1.0 - 0.5) * 96 / 24 = 2.0 and y is (0.75 - 0.5) * 96 / 24 = 1.0. Scaled by the height
  // of 64, y would be about 0.67 instead.
  auto defs = load(R"({"rigidBodies":[{"name":"r","origin":{"x":0.5,"y":0.5},
      "polygons":[[{"x":1.0,"y":0.75},{"x":0.5,"y":0.5},{"x":1,"y":0.5}]]}]})",
                   "r");
  ASSERT_EQ(defs.size(), 1u);
  auto v = vertices(defs[0]);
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
  // The pointer is stored as a zx::Node*, so whoever reads it back must cast to that type and not
  // straight to Sprite; the two addresses need not be equal.
  EXPECT_EQ(d.userData.pointer, reinterpret_cast<uintptr_t>(static_cast<zx::Node*>(sprite.get())));

  // Twice the view width: the same outline is half as many metres across.
  flighttest::setScreen(960, 640);
  // Nothing is parsed again here: the scale is applied on reading, not on parsing. At 960 wide a
  // metre is 48 px, so the same point lands at (1.0, 0.5).
  auto wide = B2dShapeParser::getInstance()->fixtureFromJSON("r", sprite.get(), 0.8f, 0);
  ASSERT_EQ(wide.size(), 1u);
  auto vw = vertices(wide[0]);
  EXPECT_NE(std::find(vw.begin(), vw.end(), std::make_pair(1.0f, 0.5f)), vw.end());
}

// The same square is given once counterclockwise and once clockwise, from different starting
// corners, and must yield the same four corners.
TEST_F(ShapeParserTest, PointOrderDoesNotChangeTheOutline) {
  const std::string ccw = R"({"rigidBodies":[{"name":"b","origin":{"x":0.5,"y":0.5},"polygons":[
      [{"x":0,"y":0},{"x":1,"y":0},{"x":1,"y":1},{"x":0,"y":1}]]}]})";
  const std::string cw = R"({"rigidBodies":[{"name":"b","origin":{"x":0.5,"y":0.5},"polygons":[
      [{"x":0,"y":1},{"x":1,"y":1},{"x":1,"y":0},{"x":0,"y":0}]]}]})";
  auto a = load(ccw, "b");
  auto av = vertices(a[0]);
  auto b = load(cw, "b");
  auto bv = vertices(b[0]);
  EXPECT_EQ(av, bv);
  // Makes sure that the match above is between two full squares and not two outlines that lost a
  // corner.
  EXPECT_EQ(av.size(), 4u);
}

// A document, the body name to look up in it and the number of fixtures expected; the first field
// labels a failure.
struct BodyCase {
  const char* what;
  const char* json;
  const char* name;
  size_t fixtures;
};

TEST_F(ShapeParserTest, BodiesThatGiveFewOrNoFixtures) {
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
  // load also expects each parse to succeed, so every row is valid JSON and a count of 0 comes
  // from the content. The row with nine points is one over Box2D's usual limit of eight per
  // polygon.
  for (const auto& c : cases) {
    auto defs = load(c.json, c.name);
    EXPECT_EQ(defs.size(), c.fixtures) << c.what;
  }
}

// Outlines Box2D would refuse or assert on are skipped with a line that says
// why; a sound polygon next to them still counts. The view here is 1920 wide
// and the sprite 96: one image width is one metre.
TEST_F(ShapeParserTest, OutlinesBox2DWouldRefuseAreSkippedAndNamed) {
  // Origin and polygon are JSON fragments put into a body below; the reason must appear in the log
  // line. In the overflow row 1.7e308 - (-1.7e308) is beyond the range of a double and becomes
  // infinite, while 1e38 still fits a float and is caught by the distance limit. A point at 49 is
  // inside that limit, one at 60 is not.
  struct Case {
    const char* what;
    const char* origin;
    const char* polygon;
    const char* reason;
  } cases[] = {
      {"a coordinate that overflows", R"({"x":-1.7e308,"y":0})",
       R"([{"x":1,"y":0},{"x":0,"y":1},{"x":1.7e308,"y":0}])", "not a finite number"},
      {"a float-sized coordinate", R"({"x":0,"y":0})", R"([{"x":1e38,"y":0},{"x":1,"y":1e38},{"x":0,"y":1}])",
       "50 m"},
      {"a point far beyond the body", R"({"x":0,"y":0})", R"([{"x":60,"y":0},{"x":1,"y":0},{"x":0,"y":1}])",
       "50 m"},
      {"an origin thousands of metres away", R"({"x":4000,"y":0})",
       R"([{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}])", "50 m"},
      {"points in one place", R"({"x":0,"y":0})", R"([{"x":0,"y":0},{"x":0.001,"y":0},{"x":0,"y":0.001}])",
       "coincide"},
      {"points on one line", R"({"x":0,"y":0})",
       R"([{"x":0,"y":0},{"x":1,"y":1},{"x":2,"y":2},{"x":3,"y":3}])", "one line"},
      {"a sliver", R"({"x":0,"y":0})", R"([{"x":0,"y":0},{"x":1,"y":0},{"x":0.5,"y":0.00001}])", "area"},
      {"a speck at the edge of the box", R"({"x":0,"y":0})",
       R"([{"x":49,"y":0},{"x":49.01,"y":0},{"x":49,"y":0.01}])", "inertia"},
  };
  const char* good = R"([{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":1}])";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    // The sink refers to a vector local to this round, so it has to be removed before the round
    // ends. That is done right after the load, ahead of the ASSERT that could leave the test
    // early.
    zx::setLogSink([&](const std::string& l) { lines.push_back(l); });
    // The faulty polygon goes first, which is why the log must name polygon 0, and the sound one
    // follows to show that the rest of the body is still used.
    const std::string json = std::string(R"({"rigidBodies":[{"name":"b","origin":)") + c.origin +
                             R"(,"polygons":[)" + c.polygon + "," + good + "]}]}";
    auto defs = load(json, "b");
    zx::setLogSink(nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("polygon 0"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    // A far origin moves the good polygon out of reach too.
    const bool farOrigin = std::string(c.origin) != R"({"x":0,"y":0})";
    EXPECT_EQ(lines.size(), farOrigin ? 2u : 1u);
    EXPECT_EQ(defs.size(), farOrigin ? 0u : 1u);
    // What is kept makes a body Box2D accepts.
    b2World world(b2Vec2(0, -10));
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&bd);
    // CreateFixture copies the shape and updates the body's mass, so this and the step below are
    // where Box2D would object to a bad outline.
    for (auto& def : defs) body->CreateFixture(&def);
    world.Step(1.0f / 60, 8, 3);
    // Where both polygons were skipped the body has no fixtures, and its mass would say nothing
    // about the outlines.
    if (!defs.empty()) {
      EXPECT_GT(body->GetMass(), 0.0f);
    }
  }
}

// Each file is parsed once while it stays the same: building bodies and
// patterns again and again costs no parse and no memory.
TEST_F(ShapeParserTest, AFileIsParsedOnceWhileItStaysTheSame) {
  auto* p = B2dShapeParser::getInstance();
  std::string big = R"({"obstacles":[)";
  // Two thousand levels make the document large, so keeping even a few extra copies of it would go
  // past the memory allowance below.
  for (int i = 0; i < 2000; ++i)
    big += std::string(i ? "," : "") + R"({"level":"l)" + std::to_string(i) +
           R"(","0":[{"x":0.5,"y":0.5,"type":0}]})";
  big += "]}";
  assets.write("obsPattern.json", big);
  assets.write("Cop.json", flighttest::kCopJson);
  ASSERT_EQ(p->parseJSONfile("obsPattern.json", 2), 1);
  const rapidjson::Value* first = &p->patternDocument();
  // Measured after the first parse, so the large document is already counted. Cop.json is first
  // read inside the loop and has to fit in the allowance of 512 KiB, which leaves under 2 KiB a
  // round for 300 rounds.
  const size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(p->parseJSONfile("obsPattern.json", 2), 1);
    ASSERT_EQ(p->parseJSONfile("Cop.json", 1), 1);
    ASSERT_EQ(p->fixtureFromJSON("copter1", sprite.get(), 0.8f, 0).size(), 2u);
    ASSERT_EQ(p->pointsFromJSON(0, "l1999").size(), 1u);
  }
  const size_t after = mallinfo2().uordblks;
  EXPECT_EQ(&p->patternDocument(), first) << "the same parsed document";
  EXPECT_LT(after, before + 512 * 1024) << "heap in use grows with repeated parses";

  // A file changed on disk is read again.
  ::usleep(10 * 1000);
  // The pause before this write lets the two versions differ in time as well as in size.
  assets.write("obsPattern.json", R"({"obstacles":[{"level":"new","0":[{"x":1,"y":1,"type":2}]}]})");
  ASSERT_EQ(p->parseJSONfile("obsPattern.json", 2), 1);
  EXPECT_EQ(p->pointsFromJSON(0, "new").size(), 1u);
  // The new document replaces the old one; levels of the earlier file must not linger.
  EXPECT_TRUE(p->pointsFromJSON(0, "l1").empty());
}

// A parse that fails leaves its own slot empty instead of keeping the previous document, and does
// not touch the other slot.
TEST_F(ShapeParserTest, FailedParseEmptiesItsSlotOnly) {
  auto* p = B2dShapeParser::getInstance();
  load(flighttest::kCopJson, "copter1");
  const std::string bad = "{\"rigidBodies\": [";
  EXPECT_EQ(p->parse(bad.data(), long(bad.size()), 2), 0);
  // The pattern slot failing leaves the shapes alone.
  EXPECT_EQ(p->fixtureFromJSON("copter1", sprite.get(), 0.8f, 0).size(), 2u);
  EXPECT_EQ(p->parse(bad.data(), long(bad.size()), 1), 0);
  EXPECT_TRUE(p->fixtureFromJSON("copter1", sprite.get(), 0.8f, 0).empty());

  // A missing file, an empty one and one with text after the first JSON value all count as
  // failures.
  EXPECT_EQ(p->parseJSONfile("missing.json", 1), 0);
  assets.write("empty.json", "");
  EXPECT_EQ(p->parseJSONfile("empty.json", 1), 0);
  assets.write("trailing.json", "{} {}");
  EXPECT_EQ(p->parseJSONfile("trailing.json", 1), 0);
  // After all these failures a sound file must fill the slot again.
  assets.write("Cop.json", flighttest::kCopJson);
  EXPECT_EQ(p->parseJSONfile("Cop.json", 1), 1);
  EXPECT_EQ(p->fixtureFromJSON("copter1", sprite.get(), 0.8f, 0).size(), 2u);
}

// Points of one pattern are gathered from all entries with the level's name and sorted by x, then
// by y. So the two points at x 0.5 come out as y 0.1 before 0.2, although they stand the other way
// round in the file.
TEST_F(ShapeParserTest, PatternPointsSortedAcrossEntriesOfALevel) {
  auto* p = B2dShapeParser::getInstance();
  const std::string json = R"({"obstacles":[
      {"level":"easy","0":[{"x":0.5,"y":0.2,"type":0},{"x":0.1,"y":0.9,"type":3},{"x":0,"y":0,"type":-1}]},
      {"level":"hard","0":[{"x":0.0,"y":0.1,"type":4}]},
      {"level":"easy","0":[{"x":0.5,"y":0.1,"type":2},{"x":1e300,"y":0.5,"type":0},{"x":0.5,"y":-1e30,"type":0}],
       "1":[{"x":9,"y":9,"type":1}]}]})";
  ASSERT_EQ(p->parse(json.data(), long(json.size()), 2), 1);
  zx::setLogSink([](const std::string&) {});  // the two records out of range are skipped
  // The two "easy" entries hold six records for pattern 0, of which two are skipped. 1e300 does
  // not fit a float, but -1e30 does, so the accepted range is narrower than a float's. The type -1
  // record is kept.
  auto pts = p->pointsFromJSON(0, "easy");
  zx::setLogSink(nullptr);
  ASSERT_EQ(pts.size(), 4u);
  const float xs[] = {0, 0.1f, 0.5f, 0.5f}, ys[] = {0, 0.9f, 0.1f, 0.2f};
  const int types[] = {-1, 3, 2, 0};
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_FLOAT_EQ(pts[i].first.x, xs[i]) << i;
    EXPECT_FLOAT_EQ(pts[i].first.y, ys[i]) << i;
    EXPECT_EQ(pts[i].second, types[i]) << i;
  }
  // Only the second "easy" entry has a pattern 1, so the lookup must not stop at the first entry
  // of that name.
  EXPECT_EQ(p->pointsFromJSON(1, "easy").size(), 1u);
  // An unknown pattern number or level gives an empty list.
  EXPECT_TRUE(p->pointsFromJSON(2, "easy").empty());
  EXPECT_TRUE(p->pointsFromJSON(0, "none").empty());
}

}  // namespace
