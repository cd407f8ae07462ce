// The frame loop's game side: no-border scaling, scene changes at a safe
// point, transitions, freezing in the background, the camera's view, the
// draw batching and the node transforms everything is drawn with.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestUtil.h"
#include "engine/Action.h"
#include "engine/Camera.h"
#include "engine/Layer.h"
#include "engine/Transition.h"

using namespace zx;
using zxtest::EngineTest;
using zxtest::RecordingDevice;

namespace {

// EngineTest resets the director singleton before and after each test and leaves an empty scene
// running in `scene`, so a test can change sizes, scenes and listeners without reaching the next
// one.
class DirectorTest : public EngineTest {
 protected:
  Director& d() { return Director::getInstance(); }
};

// No-border scaling takes the larger of the two frame-to-design ratios, so the design covers the
// screen and the longer side is cropped equally at both ends. For 1280x1024 into 2560x1440 the
// ratios are 2 and 1.41: at scale 2 only 1440 / 2 = 720 of the 1024 units show, starting at (1024
// - 720) / 2 = 152.
TEST_F(DirectorTest, NoBorderFillsTheScreenAndCropsTheOverflow) {
  // `scale` is in pixels per design unit; `visible` and `origin` are in design units.
  struct Case {
    Size design, frame;
    float scale;
    Size visible;
    Vec2 origin;
  };
  const Case cases[] = {
      {{1920, 1080}, {2560, 1440}, 4.0f / 3.0f, {1920, 1080}, {0, 0}},
      {{1024, 768}, {2048, 1536}, 2.0f, {1024, 768}, {0, 0}},
      {{1280, 1024}, {2560, 1440}, 2.0f, {1280, 720}, {0, 152}},
      {{2048, 1536}, {2560, 1440}, 1.25f, {2048, 1152}, {0, 192}},
      {{960, 540},
       {854, 480},
       854.0f / 960.0f,
       {960, 480.0f * 960.0f / 854.0f},
       {0, (540 - 480.0f * 960.0f / 854.0f) / 2}},
      {{1280, 720}, {1024, 768}, 768.0f / 720.0f, {960, 720}, {160, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.design.width << "x" << c.design.height << " into " << c.frame.width
                                    << "x" << c.frame.height);
    // The director keeps its sizes from one case to the next, so both are set before anything is
    // read.
    d().setFrameSize(c.frame.width, c.frame.height);
    d().setDesignResolutionSize(c.design.width, c.design.height, ResolutionPolicy::NO_BORDER);
    EXPECT_FLOAT_EQ(d().getContentScale(), c.scale);
    EXPECT_NEAR(d().getVisibleSize().width, c.visible.width, 0.01f);
    EXPECT_NEAR(d().getVisibleSize().height, c.visible.height, 0.01f);
    EXPECT_NEAR(d().getVisibleOrigin().x, c.origin.x, 0.01f);
    EXPECT_NEAR(d().getVisibleOrigin().y, c.origin.y, 0.01f);
    EXPECT_EQ(d().getWinSize(), c.design);
    // The size in pixels covers the whole design, cropped part included, which is why it is
    // compared with the design width and not the visible one.
    EXPECT_NEAR(d().getWinSizeInPixels().width, c.design.width * c.scale, 0.01f);
    // The screen's corners are the visible rectangle's corners.
    const Vec2 lowerLeft = d().convertToGL(Vec2(0, c.frame.height));
    // convertToGL takes screen points with y down, so y = 0 is the top edge. In the 1280x1024 case
    // (2560, 0) becomes (1280, 152 + 720).
    const Vec2 upperRight = d().convertToGL(Vec2(c.frame.width, 0));
    EXPECT_NEAR(lowerLeft.x, c.origin.x, 0.01f);
    EXPECT_NEAR(lowerLeft.y, c.origin.y, 0.01f);
    EXPECT_NEAR(upperRight.x, c.origin.x + c.visible.width, 0.01f);
    EXPECT_NEAR(upperRight.y, c.origin.y + c.visible.height, 0.01f);
  }
}

// The first frame only counts; the second asks for the change from inside a timer of the very
// scene that is to go. The scene has to outlive that update, and go at the end of the frame.
TEST_F(DirectorTest, SceneChangeWaitsForTheEndOfTheFrameAndReleasesTheOldScene) {
  // A weak pointer watches the release without delaying it. The raw pointer beside it serves for
  // comparison only and must not be dereferenced once the scene is gone.
  std::weak_ptr<Scene> oldScene = scene;
  Scene* oldRaw = scene.get();
  auto next = Scene::create();
  int oldTicks = 0;
  Scene* seenDuringFrame = nullptr;
  scene->schedule(
      [&](float) {
        if (++oldTicks == 2) {
          d().replaceScene(next);
          EXPECT_EQ(d().getCurrentOrPendingScene(), next.get());
        }
      },
      "tick");
  // Overwritten at each update, so what remains comes from the second frame, the one in which the
  // change was requested.
  scene->schedule([&](float) { seenDuringFrame = d().getRunningScene(); }, "later");
  // The fixture's own reference would keep the old scene alive and the weak pointer would not
  // expire.
  scene.reset();
  frames(2);
  EXPECT_EQ(seenDuringFrame, oldRaw) << "the switch must not happen mid-update";
  EXPECT_EQ(d().getRunningScene(), next.get());
  EXPECT_TRUE(oldScene.expired());
  EXPECT_TRUE(next->isRunning());
  // Had the old scene's timer survived the change, these frames would push the count past 2.
  frames(5);
  EXPECT_EQ(oldTicks, 2);
}

TEST_F(DirectorTest, TransitionsRunBothScenesThenHandOver) {
  const TransitionKind kinds[] = {TransitionKind::FADE, TransitionKind::SLIDE_IN_BOTTOM,
                                  TransitionKind::SLIDE_IN_LEFT, TransitionKind::SLIDE_IN_RIGHT,
                                  TransitionKind::SLIDE_IN_TOP};
  // The director is handed a pointer to a local renderer, so it has to be taken back with
  // setRenderer(nullptr) before the test body ends; TearDown runs too late for that.
  RecordingDevice dev(1280, 720);
  Renderer renderer(&dev);
  d().setRenderer(&renderer);
  for (TransitionKind kind : kinds) {
    SCOPED_TRACE(int(kind));
    // On the first pass this is the fixture's scene, later the incoming scene of the pass before,
    // whose local reference ended with that pass. Only a weak pointer is kept, so the release can
    // be seen.
    std::weak_ptr<Scene> outgoing = std::static_pointer_cast<Scene>(d().getRunningScene()->self());
    auto incoming = Scene::create();
    incoming->setMainLayerName("Next");
    incoming->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    int incomingTicks = 0;
    incoming->schedule([&](float) { ++incomingTicks; }, "t");
    d().replaceScene(TransitionScene::create(kind, 0.25f, incoming));
    scene.reset();
    // The first frame merely puts the transition in place at its end, so the running scene is now
    // the transition, while the pending scene and the main layer name already answer for the
    // incoming one.
    frames(1);
    EXPECT_NE(d().getRunningScene(), incoming.get());
    EXPECT_EQ(d().getCurrentOrPendingScene(), incoming.get());
    EXPECT_EQ(d().getRunningScene()->getMainLayerName(), "Next");
    // frames() passes false and draws nothing; the true here makes this frame reach the device.
    d().drawFrame(1.0f / 60.0f, true);
    EXPECT_FALSE(dev.batches.empty()) << "the transition draws";
    // A 0.25 s transition takes 15 frames at 1/60 s. One frame installed it, one was drawn, and
    // these 14 complete the 15 after the installing frame.
    frames(14);
    EXPECT_EQ(d().getRunningScene(), incoming.get());
    EXPECT_TRUE(outgoing.expired()) << "the outgoing scene is released at the end";
    EXPECT_GE(incomingTicks, 14) << "the incoming scene runs while it slides in";
  }
  d().setRenderer(nullptr);
}

TEST_F(DirectorTest, SlidesComeInFromTheirSideAndFadesGoThroughBlack) {
  struct Case {
    TransitionKind kind;
    Vec2 incomingDirection;  // where the incoming scene is, in pixels (y down), half-way
  };
  const Case cases[] = {
      {TransitionKind::SLIDE_IN_RIGHT, {1, 0}},
      {TransitionKind::SLIDE_IN_LEFT, {-1, 0}},
      {TransitionKind::SLIDE_IN_TOP, {0, -1}},
      {TransitionKind::SLIDE_IN_BOTTOM, {0, 1}},
  };
  RecordingDevice dev(1280, 720);
  Renderer renderer(&dev);
  const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255);
  // The pointer leads into the recorded batches and dies when the next drawn frame clears them.
  // Null means the colour was not drawn at all, which the fade checks use to tell which scene is
  // showing.
  auto firstVertexOf = [&](Color4B c) -> const Vertex* {
    for (const auto& b : dev.batches)
      for (const Vertex& v : b.vertices)
        if (v.color == c) return &v;
    return nullptr;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    // Without a reset, a scene or transition of the previous case could still put its red or green
    // into the batches.
    d().reset();
    d().setRenderer(&renderer);
    auto out = Scene::create();
    out->addChild(LayerColor::create(green));
    d().runWithScene(out);
    auto in = Scene::create();
    in->addChild(LayerColor::create(red));
    d().replaceScene(TransitionScene::create(c.kind, 1.0f, in));
    // One frame installs the transition and 29 advance it; the drawn frame is the 30th of 60,
    // half-way through the second.
    frames(30);
    d().drawFrame(1.0f / 60.0f, true);
    const Vertex* r = firstVertexOf(red);
    const Vertex* g = firstVertexOf(green);
    ASSERT_TRUE(r && g);
    const Vec2 rel = r->pos - Vec2(0, 720);  // the red layer's lower-left corner, from its resting place
    // The dot product measures the offset along the expected side. From the top the direction is
    // (0, -1), so an offset of (0, -360) gives 360; coming from the wrong side would give a
    // negative number.
    EXPECT_GT(rel.x * c.incomingDirection.x + rel.y * c.incomingDirection.y, 100);
    // With the direction's components swapped, the product picks out the other axis, where the
    // slide must not move: for (0, -1) it is -rel.x.
    EXPECT_NEAR(rel.x * c.incomingDirection.y + rel.y * c.incomingDirection.x, 0, 1e-3f);
    const Vec2 gap = r->pos - g->pos;  // both move together, one screen apart
    EXPECT_NEAR(std::abs(gap.x) + std::abs(gap.y), c.incomingDirection.x != 0 ? 1280 : 720, 0.5f);
  }

  d().reset();
  d().setRenderer(&renderer);
  auto out = Scene::create();
  out->addChild(LayerColor::create(green));
  d().runWithScene(out);
  auto in = Scene::create();
  in->addChild(LayerColor::create(red));
  d().replaceScene(TransitionScene::create(TransitionKind::FADE, 1.0f, in));
  // One frame to install and 14 to advance, then the drawn one: 15 of 60 frames. The first half of
  // the fade darkens, so a quarter in the cover is at half opacity.
  frames(15);
  d().drawFrame(1.0f / 60.0f, true);  // a quarter in: the old scene, half dark
  EXPECT_TRUE(firstVertexOf(green) && !firstVertexOf(red));
  ASSERT_FALSE(dev.batches.empty());
  // The dark cover is drawn last, over the scene, so its alpha is in the last vertex. Opacity
  // changes by 255 / 30 = 8.5 a frame, and the tolerance of 10 allows for one frame either way.
  EXPECT_NEAR(dev.batches.back().vertices.back().color.a, 128, 10);
  // 29 frames and the drawn one bring the count from 15 to 45 of 60, half-way through the
  // brightening.
  frames(29);
  d().drawFrame(1.0f / 60.0f, true);  // three quarters: the new scene, coming out of the dark
  EXPECT_TRUE(firstVertexOf(red) && !firstVertexOf(green));
  EXPECT_NEAR(dev.batches.back().vertices.back().color.a, 128, 10);
  d().setRenderer(nullptr);
}

TEST_F(DirectorTest, StoppedLoopFreezesAndResumesOnTheSameFrame) {
  auto n = Node::create();
  scene->addChild(n);
  n->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
  int ticks = 0;
  n->schedule([&](float) { ++ticks; }, "t");
  frames(10);
  const uint64_t frame = d().getTotalFrames();
  const Vec2 at = n->getPosition();
  d().stopAnimation();
  // Were these frames counted, or made up for on resuming, the move would be over long before the
  // 50 frames below.
  frames(500);
  EXPECT_EQ(d().getTotalFrames(), frame);
  EXPECT_EQ(n->getPosition(), at);
  EXPECT_EQ(ticks, 10);
  d().startAnimation();
  // 10 frames before the stop and 50 after make 60, the full second of the move, so the node must
  // stand exactly on its target.
  frames(50);
  EXPECT_EQ(d().getTotalFrames(), frame + 50);
  EXPECT_EQ(n->getPositionX(), 60.0f);
  EXPECT_EQ(ticks, 60);
}

// Puts something into each place the director keeps state: an endless action, a timer, a touch
// listener, a frame hook and the debug flag, then checks that reset clears them.
TEST_F(DirectorTest, ResetLeavesNothingBehind) {
  auto n = Node::create();
  scene->addChild(n);
  n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  n->schedule([](float) {}, "t");
  auto l = TouchListener::create();
  l->began = [](Touch&) { return true; };
  d().getEventDispatcher().addTouchListener(l, n.get());
  int hooks = 0;
  d().addFrameHook([&](uint64_t) { ++hooks; });
  d().setPhysicsDebugEnabled(true);
  frames(3);
  // The test's own references go first, so they cannot keep the node or the scene alive through
  // the reset.
  n.reset();
  scene.reset();
  d().reset();
  EXPECT_EQ(d().getRunningScene(), nullptr);
  EXPECT_EQ(d().getActionManager().size(), 0u);
  EXPECT_EQ(d().getScheduler().timerCount(), 0u);
  EXPECT_EQ(d().getTotalFrames(), 0u);
  EXPECT_FALSE(d().isPhysicsDebugEnabled());
  // Frames with no running scene must still be possible. The hook ran three times before the
  // reset, and a count still at 3 shows that it went too.
  frames(3);
  EXPECT_EQ(hooks, 3);
  d().getEventDispatcher().touchBegan(0, Vec2(1, 1));  // no listener left to call
}

// --- camera -------------------------------------------------------------------

TEST_F(DirectorTest, CameraMagnifiesAboutTheVisibleCentre) {
  // Frame and design are equal, so the scale is 1, nothing is cropped and the visible centre is
  // (1280, 720).
  d().setFrameSize(2560, 1440);
  d().setDesignResolutionSize(2560, 1440, ResolutionPolicy::NO_BORDER);
  // The eye's distance from the field at zoom 0, about 1245 units. Zooming by z moves the eye
  // closer, so things grow by D / (D - z): 1 at zoom 0, about 1.17 at 181, and 2 at D / 2.
  const float D = 1440.0f / 1.1566f;
  auto cam = Camera::create();
  struct Case {
    float zoom, magnification;
  };
  const Case cases[] = {{0, 1}, {1, D / (D - 1)}, {181, D / (D - 181)}, {201, D / (D - 201)}, {D / 2, 2}};
  const Vec2 centre(1280, 720);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    cam->setView(300, -40, c.zoom);
    EXPECT_NEAR(cam->magnification(), c.magnification, 1e-4f);
    const Affine v = cam->viewTransform();
    // The play-field point under the centre stays there; others spread out.
    const Vec2 mid = v.apply(Vec2(300, -40) + centre);
    EXPECT_NEAR(mid.x, centre.x, 1e-2f);
    EXPECT_NEAR(mid.y, centre.y, 1e-2f);
    // A point (100, 50) off the centre must end up that offset times the magnification away, about
    // (117, 58.5) at zoom 181.
    const Vec2 p = v.apply(Vec2(300, -40) + centre + Vec2(100, 50));
    EXPECT_NEAR(p.x - centre.x, 100 * c.magnification, 1e-2f);
    EXPECT_NEAR(p.y - centre.y, 50 * c.magnification, 1e-2f);
  }
  // Without zoom the view is a plain shift, and the field point (300, -40) lands on the screen's
  // lower-left corner.
  cam->setView(300, -40, 0);
  const Vec2 corner = cam->viewTransform().apply(Vec2(300, -40));
  EXPECT_NEAR(corner.x, 0, 1e-3f);
  EXPECT_NEAR(corner.y, 0, 1e-3f);
  // Unclamped, the formula would give D / (D - 2D) = -1, a mirrored picture.
  cam->setView(0, 0, D * 2);  // eye past the field: clamped, never inverted
  EXPECT_GT(cam->magnification(), 1);
  EXPECT_TRUE(std::isfinite(cam->magnification()));
}

TEST_F(DirectorTest, SceneIsDrawnThroughItsActiveCamera) {
  d().setFrameSize(1280, 720);
  d().setDesignResolutionSize(1280, 720, ResolutionPolicy::NO_BORDER);
  RecordingDevice dev(1280, 720);
  Renderer renderer(&dev);
  d().setRenderer(&renderer);
  auto layer = Layer::create();
  scene->addChild(layer);
  auto box = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
  box->setPosition(500, 100);
  layer->addChild(box);
  auto cam = Camera::create();
  layer->addChild(cam);
  // The camera hangs below a layer, not directly in the scene, and is still found as the active
  // one.
  EXPECT_EQ(scene->getActiveCamera(), cam.get());
  cam->setView(400, 50, 0);
  d().drawFrame(1.0f / 60.0f, true);
  ASSERT_EQ(dev.batches.size(), 1u);
  // (500, 100) seen from (400, 50) is at design (100, 50): pixel y = 720 - 50.
  EXPECT_NEAR(dev.batches[0].vertices[0].pos.x, 100, 1e-3f);
  EXPECT_NEAR(dev.batches[0].vertices[0].pos.y, 670, 1e-3f);
  // Once its camera is removed, the scene is drawn unshifted again and the box returns to its own
  // x of 500.
  cam->removeFromParent();
  EXPECT_EQ(scene->getActiveCamera(), nullptr);
  d().drawFrame(1.0f / 60.0f, true);
  EXPECT_NEAR(dev.batches[0].vertices[0].pos.x, 500, 1e-3f);
  d().setRenderer(nullptr);
}

// --- renderer and layers --------------------------------------------------------

TEST_F(DirectorTest, RendererMergesRunsOfOneTextureAndDropsWhatIsOffScreen) {
  RecordingDevice dev(100, 100);
  Renderer r(&dev);
  r.setDesignToPixel(1, 0, 0);
  // The last argument is the texture's id on the device, by which the batches are told apart
  // below; 0 marks one that was never uploaded.
  Texture a(8, 8, 1), b(8, 8, 2), none(8, 8, 0);
  auto quad = [&](const Texture* t, float x) {
    const Vec2 c[4] = {{x, 10}, {x + 5, 10}, {x + 5, 15}, {x, 15}};
    // Texture v runs downwards while design y runs up, so the lower corners get v = 1.
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    r.drawQuad(t, c, uv, Color4B::WHITE);
  };
  r.beginFrame(Color4B::BLACK);
  quad(&a, 0);
  quad(&a, 10);
  quad(&a, 20);
  quad(&a, 500);    // off screen: dropped, does not split the run
  quad(&none, 30);  // never uploaded: nothing to draw
  quad(&a, 30);
  quad(&b, 40);
  quad(nullptr, 50);
  quad(nullptr, 60);
  r.endFrame();
  // The four visible quads of `a` form one run despite the two dropped between them, `b` forms the
  // second and the untextured pair the third. At six vertices a quad that is 24, 6 and 12, and 7
  // of the 9 quads are counted.
  ASSERT_EQ(dev.batches.size(), 3u);
  EXPECT_EQ(dev.batches[0].texture, 1u);
  EXPECT_EQ(dev.batches[0].vertices.size(), 24u);
  EXPECT_EQ(dev.batches[1].texture, 2u);
  EXPECT_EQ(dev.batches[2].texture, 0u);
  EXPECT_EQ(dev.batches[2].vertices.size(), 12u);
  EXPECT_EQ(r.drawCallsLastFrame(), 3);
  EXPECT_EQ(r.quadsLastFrame(), 7);
  EXPECT_EQ(dev.presents, 1);
  // y up in design units, y down in pixels.
  EXPECT_EQ(dev.batches[0].vertices[0].pos, Vec2(0, 90));
}

TEST_F(DirectorTest, LayersFillTheirBoxWithOpacityAndGradient) {
  d().setFrameSize(200, 100);
  d().setDesignResolutionSize(200, 100, ResolutionPolicy::NO_BORDER);
  RecordingDevice dev(200, 100);
  Renderer renderer(&dev);
  d().setRenderer(&renderer);
  auto holder = Layer::create();
  holder->setOpacity(128);  // cascades to what it holds
  scene->addChild(holder);
  auto gradient = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
  holder->addChild(gradient);
  auto hidden = LayerColor::create(Color4B(1, 2, 3, 255), 5, 5);
  hidden->setVisible(false);
  holder->addChild(hidden);
  d().drawFrame(1.0f / 60.0f, true);
  // The hidden layer would not show up here, as an untextured quad could merge into the same
  // batch. The vertex count below catches it: 12 instead of 6.
  ASSERT_EQ(dev.batches.size(), 1u);
  const auto& v = dev.batches[0].vertices;
  ASSERT_EQ(v.size(), 6u);
  for (const Vertex& x : v) {
    // The gradient runs from its first colour at the top to its second at the bottom, so the
    // vertices at pixel y 0 are pure red and those at 100 pure blue.
    const bool top = x.pos.y < 1;  // pixel y down
    EXPECT_EQ(x.color.r, top ? 255 : 0);
    EXPECT_EQ(x.color.b, top ? 0 : 255);
    EXPECT_NEAR(x.color.a, 128, 1);
    EXPECT_TRUE(x.pos.x == 0 || x.pos.x == 200);
  }
  d().setRenderer(nullptr);
}

// --- transforms -------------------------------------------------------------------

TEST(NodeTransformTest, PositionAnchorRotationAndScaleCombine) {
  // `local` is a point in the node, `expected` the same point in its parent. The anchor is
  // subtracted, the rest scaled or turned clockwise, then the position added. Scaling (40, 20)
  // about the centre: (20, 10) from the anchor, times (2, 3) is (40, 30), plus (100, 50) is (140,
  // 80).
  struct Case {
    const char* name;
    Vec2 anchor;
    bool ignoreAnchor;
    float rotation, sx, sy;
    Vec2 local, expected;
  };
  // A node of size 40x20 at (100, 50).
  const Case cases[] = {
      {"plain", {0, 0}, false, 0, 1, 1, {0, 0}, {100, 50}},
      {"centre anchor", {0.5f, 0.5f}, false, 0, 1, 1, {20, 10}, {100, 50}},
      {"ignored anchor", {0.5f, 0.5f}, true, 0, 1, 1, {0, 0}, {100, 50}},
      {"clockwise turn", {0, 0}, false, 90, 1, 1, {10, 0}, {100, 40}},
      {"turn about the anchor", {0.5f, 0.5f}, false, 90, 1, 1, {40, 10}, {100, 30}},
      {"scale about the anchor", {0.5f, 0.5f}, false, 0, 2, 3, {40, 20}, {140, 80}},
      {"mirror", {0, 0}, false, 0, -1, 1, {10, 5}, {90, 55}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setPosition(100, 50);
    n->setAnchorPoint(c.anchor);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    n->setRotation(c.rotation);
    n->setScale(c.sx, c.sy);
    const Vec2 p = n->getNodeToParentTransform().apply(c.local);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    // The way back must hold for the mirrored node too, whose transform has a negative
    // determinant.
    const Vec2 back = n->getNodeToParentTransform().inverse().apply(p);
    EXPECT_NEAR(back.x, c.local.x, 1e-3f);
    EXPECT_NEAR(back.y, c.local.y, 1e-3f);
  }
}

TEST(NodeTransformTest, WorldTransformsAndBoundingBoxes) {
  auto parent = Node::create();
  parent->setPosition(10, 20);
  parent->setScale(2);
  auto child = Node::create();
  child->setContentSize(Size(30, 10));
  child->setAnchorPoint(Vec2(0.5f, 0.5f));
  child->setPosition(5, 5);
  child->setRotation(90);
  parent->addChild(child);
  // The box is in the parent's space, without the parent's own scale or position. Turned by 90
  // degrees, the 30x10 child is 10 wide and 30 high around (5, 5): x from 0 to 10, y from -10 to
  // 20.
  const Rect box = child->getBoundingBox();
  EXPECT_NEAR(box.getMinX(), 0, 1e-3f);
  EXPECT_NEAR(box.getMaxX(), 10, 1e-3f);
  EXPECT_NEAR(box.getMinY(), -10, 1e-3f);
  EXPECT_NEAR(box.getMaxY(), 20, 1e-3f);
  // The centre is the anchor, so it sits at (5, 5) in the parent; doubled and moved by (10, 20) it
  // is at (20, 30).
  const Vec2 w = child->convertToWorldSpace(Vec2(15, 5));  // the child's centre
  EXPECT_NEAR(w.x, 20, 1e-3f);
  EXPECT_NEAR(w.y, 30, 1e-3f);
  const Vec2 back = child->convertToNodeSpace(w);
  EXPECT_NEAR(back.x, 15, 1e-3f);
  EXPECT_NEAR(back.y, 5, 1e-3f);
}

TEST(NodeTreeTest, ZOrderTiesKeepInsertionOrderAndReorderingIsStable) {
  auto root = Node::create();
  std::vector<Ptr<Node>> kids;
  const int zs[] = {0, 0, -1, 5, 0, -1};
  for (int i = 0; i < 6; ++i) {
    kids.push_back(Node::create());
    kids.back()->setTag(i);
    root->addChild(kids.back(), zs[i]);
  }
  // Numbers the tree afresh and lists the tags by that number. A copy is sorted, so kids[i] stays
  // the child with tag i.
  auto drawOrderTags = [&] {
    uint64_t counter = 0;
    Node::assignDrawOrder(root.get(), counter);
    std::vector<Ptr<Node>> sorted = kids;
    std::sort(sorted.begin(), sorted.end(),
              [](auto& a, auto& b) { return a->getDrawOrder() < b->getDrawOrder(); });
    std::vector<int> tags;
    for (auto& k : sorted) tags.push_back(k->getTag());
    return tags;
  };
  EXPECT_EQ(drawOrderTags(), (std::vector<int>{2, 5, 0, 1, 4, 3}));
  // Child 0 now shares z 5 with child 3 and comes before it, since it was added to the parent
  // earlier; when its z was changed does not matter.
  kids[0]->setLocalZOrder(5);
  EXPECT_EQ(drawOrderTags(), (std::vector<int>{2, 5, 1, 4, 0, 3})) << "ties still go by arrival";
  EXPECT_EQ(root->getChildByTag(4), kids[4].get());
  // `kids` still owns the removed child, so its cleared parent can be checked afterwards.
  root->removeChildByTag(4);
  EXPECT_EQ(root->getChildByTag(4), nullptr);
  EXPECT_EQ(kids[4]->getParent(), nullptr);
  root->addChild(kids[1]);  // already a child: refused, not duplicated
  EXPECT_EQ(root->getChildren().size(), 5u);
  kids[1]->addChild(root);  // would make a loop: refused
  EXPECT_EQ(root->getParent(), nullptr);
}

}  // namespace
