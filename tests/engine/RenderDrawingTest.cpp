// Line drawing and the physics debug view reach the pixels where their
// geometry says, in the colours given (Box2D's own for the debug view).
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/DrawNode.h"
#include "engine/PhysicsDebugDraw.h"

using namespace zx;
using zxtest::near;
using zxtest::pixelAt;

namespace {

class DrawingTest : public zxtest::OffscreenTest {};

struct Probe {
  int x, y;  // device pixels, y down
  Color4B want;
};

TEST_F(DrawingTest, DrawNodeShapesLandWhereTheyAreDrawn) {
  openSurface(100, 100);
  auto n = DrawNode::create();
  n->drawLine(Vec2(10, 90), Vec2(90, 90), Color4B(255, 0, 0, 255), 4);
  n->drawPolygon({{10, 10}, {40, 10}, {40, 40}, {10, 40}}, Color4B(0, 0, 255, 255), 2,
                 Color4B(0, 255, 0, 255));
  n->drawDot(Vec2(70, 25), 8, Color4B(255, 255, 0, 255));
  n->drawCircle(Vec2(70, 60), 10, Color4B(255, 255, 255, 255));
  n->setPosition(Vec2(0, 0));
  scene->addChild(n);
  Image img = render();
  const Probe probes[] = {
      {50, 10, {255, 0, 0, 255}},      // on the line (y 90 up is row 10)
      {50, 20, {0, 0, 0, 255}},        // below it
      {25, 75, {0, 0, 255, 255}},      // polygon fill
      {10, 75, {0, 255, 0, 255}},      // its border
      {70, 75, {255, 255, 0, 255}},    // the dot
      {79, 40, {255, 255, 255, 255}},  // circle outline near (80, 60)
      {70, 40, {0, 0, 0, 255}},        // the circle is not filled
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(near(pixelAt(img, p.x, p.y), p.want, 40))
        << p.x << "," << p.y << " got " << zxtest::describe(pixelAt(img, p.x, p.y));
  n->clear();
  EXPECT_TRUE(near(pixelAt(render(), 25, 75), Color4B(0, 0, 0, 255)));
}

TEST_F(DrawingTest, PhysicsDebugViewOutlinesBodiesInBox2dColours) {
  openSurface(100, 100);
  b2World world(b2Vec2(0, -10));
  b2BodyDef def;
  def.position.Set(5, 5);  // metres; 10 px a metre puts the box in the middle
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(2, 2);
  body->CreateFixture(&box, 0);
  PhysicsDebugDraw debug(10);
  world.SetDebugDraw(&debug);
  auto view = CustomDrawNode::create([&](Renderer& r, const Affine& xf) {
    debug.begin(&r, xf);
    world.DebugDraw();
    debug.end();
  });
  scene->addChild(view);
  Image img = render();
  // A static body: Box2D draws it in (0.5, 0.9, 0.5); the box spans 30..70 px.
  const Color4B edge(128, 230, 128, 255);
  EXPECT_TRUE(near(pixelAt(img, 30, 50), edge, 30)) << zxtest::describe(pixelAt(img, 30, 50));
  EXPECT_TRUE(near(pixelAt(img, 50, 69), edge, 30)) << zxtest::describe(pixelAt(img, 50, 69));
  // Inside: a faint fill, darker than the outline; outside: nothing.
  Color4B inside = pixelAt(img, 50, 50);
  EXPECT_GT(inside.g, 20);
  EXPECT_LT(inside.g, 200);
  EXPECT_TRUE(near(pixelAt(img, 15, 50), Color4B(0, 0, 0, 255)));
}

}  // namespace
