// Nodes wholly outside the view are skipped with their whole subtree, and
// whatever reaches into the view is drawn, in the very frame it gets there:
// moved, turned, scaled, grown, shown, or carried by a parent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/Label.h"
#include "engine/Layer.h"

using namespace zx;
using zxtest::near;
using zxtest::pixelAt;

namespace {

// Draws nothing but counts what reached it: its visit and its draw. Its
// content is its box, as a sprite's quad would be.
class Probe : public Node {
 public:
  static Ptr<Probe> create(Size size) {
    auto p = std::make_shared<Probe>();
    p->setContentSize(size);
    return p;
  }
  void visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) override {
    ++visits;
    Node::visit(renderer, parentToWorld, parentOpacity);
  }
  void draw(Renderer&, const Affine&, float) override { ++draws; }
  bool contentBounds(Rect& out) const override {
    const Size s = getContentSize();
    out = Rect(0, 0, s.width, s.height);
    return true;
  }
  int visits = 0, draws = 0;
};

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// A 100 x 100 surface, one design unit a pixel, y up.
class CullingTest : public zxtest::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    openSurface(100, 100);
  }
  // The pixel at design point (x, y).
  Color4B at(const Image& img, int x, int y) { return pixelAt(img, x, 99 - y); }
};

// Where a probe stands, and whether any of it is in the 100 x 100 view.
struct Placement {
  const char* name;
  std::function<Ptr<Probe>(Scene&)> place;  // returns the probe, already in the scene
  bool drawn;
};

Ptr<Probe> probeAt(Node& parent, Vec2 position, Size size) {
  auto p = Probe::create(size);
  p->setPosition(position);
  parent.addChild(p);
  return p;
}

class CullingPlacement : public CullingTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(CullingPlacement, DrawsWhatReachesIntoTheViewAndNothingElse) {
  Ptr<Probe> probe = GetParam().place(*scene);
  render();
  EXPECT_EQ(probe->draws, GetParam().drawn ? 1 : 0);
}

Ptr<Probe> inParent(Scene& scene, Vec2 parentAt, Vec2 childAt, Size childSize) {
  auto parent = Node::create();
  parent->setPosition(parentAt);
  scene.addChild(parent);
  return probeAt(*parent, childAt, childSize);
}

// A layer scaled about its lower-left corner, as a play field fitted to
// the screen's height is.
Ptr<Probe> inScaledLayer(Scene& scene, float scale, Vec2 childAt) {
  auto layer = Layer::create();
  layer->setScale(scale);
  scene.addChild(layer);
  return probeAt(*layer, childAt, Size(10, 10));
}

Ptr<Probe> turned(Scene& scene, Vec2 at, Size size, float degrees) {
  auto p = Probe::create(size);
  p->setAnchorPoint(Vec2(0.5f, 0.5f));
  p->setPosition(at);
  p->setRotation(degrees);
  scene.addChild(p);
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, CullingPlacement,
    ::testing::Values(
        Placement{"inside", [](Scene& s) { return probeAt(s, Vec2(45, 45), Size(10, 10)); }, true},
        Placement{"left_of_the_view", [](Scene& s) { return probeAt(s, Vec2(-20, 45), Size(10, 10)); },
                  false},
        Placement{"above_the_view", [](Scene& s) { return probeAt(s, Vec2(45, 130), Size(10, 10)); }, false},
        Placement{"over_the_left_edge", [](Scene& s) { return probeAt(s, Vec2(-9.5f, 45), Size(10, 10)); },
                  true},
        Placement{"over_the_top_edge", [](Scene& s) { return probeAt(s, Vec2(45, 99.5f), Size(10, 10)); },
                  true},
        // A parent far outside whose child reaches back in.
        Placement{"child_of_a_parent_outside",
                  [](Scene& s) { return inParent(s, Vec2(-300, 0), Vec2(320, 45), Size(10, 10)); }, true},
        Placement{"child_carried_out_by_its_parent",
                  [](Scene& s) { return inParent(s, Vec2(300, 0), Vec2(20, 45), Size(10, 10)); }, false},
        // Standing, a thin bar is left of the view; laid down it reaches in.
        Placement{"bar_turned_into_the_view",
                  [](Scene& s) { return turned(s, Vec2(-20, 50), Size(4, 60), 90); }, true},
        Placement{"bar_turned_out_of_the_view",
                  [](Scene& s) { return turned(s, Vec2(-20, 50), Size(60, 4), 90); }, false},
        Placement{"corner_turned_onto_the_edge",
                  [](Scene& s) { return turned(s, Vec2(-7, 50), Size(10, 10), 45); }, true},
        Placement{"scaled_over_the_edge",
                  [](Scene& s) {
                    auto p = probeAt(s, Vec2(-30, 45), Size(10, 10));
                    p->setScale(4);
                    return p;
                  },
                  true},
        Placement{"child_of_a_layer_scaled_down_into_view",
                  [](Scene& s) { return inScaledLayer(s, 0.5f, Vec2(150, 50)); }, true},
        Placement{"child_of_a_layer_scaled_up_out_of_view",
                  [](Scene& s) { return inScaledLayer(s, 2.0f, Vec2(60, 20)); }, false}),
    [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

TEST_F(CullingTest, ANodeOutsideSkipsItsWholeSubtree) {
  auto parent = probeAt(*scene, Vec2(-500, 0), Size(10, 10));
  std::vector<Ptr<Probe>> kids;
  for (int i = 0; i < 3; ++i) kids.push_back(probeAt(*parent, Vec2(20.0f * float(i), 0), Size(10, 10)));
  render();
  EXPECT_EQ(parent->visits, 1);
  EXPECT_EQ(parent->draws, 0);
  for (const auto& k : kids) EXPECT_EQ(k->visits, 0) << "a child of a culled node was visited";
}

TEST_F(CullingTest, ManyChildrenAreCulledOneByOne) {
  // A container with too many children for a box of its own still draws
  // the one that is in view and none of the others.
  auto layer = Node::create();
  scene->addChild(layer);
  std::vector<Ptr<Probe>> kids;
  for (int i = 0; i < 40; ++i)
    kids.push_back(probeAt(*layer, Vec2(200.0f + 20.0f * float(i), 0), Size(10, 10)));
  kids[17]->setPosition(Vec2(50, 50));
  render();
  for (int i = 0; i < 40; ++i) EXPECT_EQ(kids[size_t(i)]->draws, i == 17 ? 1 : 0) << "child " << i;
}

// Each change brings a red box that was wholly outside into the view; the
// frame right after it must show the box.
struct Change {
  const char* name;
  std::function<void(Node& parent, LayerColor& box)> apply;
};

class CullingChange : public CullingTest, public ::testing::WithParamInterface<Change> {};

TEST_P(CullingChange, TheFrameAfterTheChangeShowsTheBox) {
  // box at (-50, 40) in a parent at the origin: wholly left of the view.
  auto grand = Node::create();
  auto parent = Node::create();
  scene->addChild(grand);
  grand->addChild(parent);
  auto box = LayerColor::create(kRed, 10, 10);
  box->setPosition(Vec2(-50, 40));
  parent->addChild(box);
  EXPECT_TRUE(near(at(render(), 5, 45), kBlack)) << "the box starts outside";
  render();  // every box worked out and kept
  GetParam().apply(*parent, *box);
  const Image img = render();
  EXPECT_TRUE(near(at(img, 5, 45), kRed)) << zxtest::describe(at(img, 5, 45));
}

INSTANTIATE_TEST_SUITE_P(
    IntoView, CullingChange,
    ::testing::Values(Change{"moved", [](Node&, LayerColor& b) { b.setPosition(Vec2(0, 40)); }},
                      Change{"parent_moved", [](Node& p, LayerColor&) { p.setPosition(Vec2(50, 0)); }},
                      Change{"grown", [](Node&, LayerColor& b) { b.setContentSize(Size(60, 10)); }},
                      Change{"scaled", [](Node&, LayerColor& b) { b.setScale(6, 1); }},
                      Change{"anchor_moved",
                             [](Node&, LayerColor& b) {
                               b.setIgnoreAnchorPointForPosition(false);
                               b.setAnchorPoint(Vec2(-5, 0));
                             }},
                      Change{"moved_to_another_parent",
                             [](Node& p, LayerColor& b) {
                               auto keep = b.self();
                               auto other = Node::create();
                               other->setPosition(Vec2(50, 0));
                               p.getParent()->addChild(other);
                               b.removeFromParentAndCleanup(false);
                               other->addChild(keep);
                             }}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(CullingTest, AHiddenChildReachingInIsDrawnOnceShown) {
  // The parent's own box is outside; only its hidden child would reach in.
  auto parent = LayerColor::create(Color4B(0, 0, 255, 255), 10, 10);
  parent->setPosition(Vec2(-50, 0));
  scene->addChild(parent);
  auto box = LayerColor::create(kRed, 10, 10);
  box->setPosition(Vec2(50, 40));
  box->setVisible(false);
  parent->addChild(box);
  EXPECT_TRUE(near(at(render(), 5, 45), kBlack));
  box->setVisible(true);
  EXPECT_TRUE(near(at(render(), 5, 45), kRed));
  box->setVisible(false);
  EXPECT_TRUE(near(at(render(), 5, 45), kBlack));
}

TEST_F(CullingTest, ALabelWhoseLongerTextReachesInIsDrawn) {
  std::filesystem::copy_file(std::filesystem::path(ZX_ASSET_DIR) / "fonts" / "SimpleText.ttf",
                             dir / "font.ttf");
  // Its left end well left of the view: one letter stays outside, a line
  // of them reaches in. Its parent, culled with it at first, must see the
  // longer text too.
  auto parent = Node::create();
  scene->addChild(parent);
  auto label = Label::createWithTTF("i", "font.ttf", 20);
  label->setAnchorPoint(Vec2(0, 0.5f));
  label->setPosition(Vec2(-40, 50));
  parent->addChild(label);
  auto lit = [this](const Image& img) {
    int n = 0;
    for (int x = 0; x < 100; ++x)
      for (int y = 35; y < 65; ++y) n += at(img, x, y).r > 128;
    return n;
  };
  ASSERT_EQ(lit(render()), 0);
  ASSERT_GT(label->getContentSize().width, 0) << "no font";
  ASSERT_LT(label->getContentSize().width, 40);
  label->setString("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii");
  EXPECT_GT(lit(render()), 0) << "the longer text was not drawn";
}

}  // namespace
