// A new scene's text is painted a share a frame before its first picture:
// measuring a label paints nothing, painting ahead gives the pixels a draw
// would, a cut keeps the last picture up and a transition holds its first
// one, while the scene change itself happens on the frame it always did.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/PaintAhead.h"
#include "engine/Transition.h"

using namespace zx;
using zxtest::pixelAt;

namespace {

// Red is the picture before a scene change and blue the scene after it, so one pixel away from the
// text tells which of them is showing.
const Color4B kOld(255, 0, 0, 255), kNew(0, 0, 255, 255);

// Fixture that starts with a red picture already on the surface, builds scenes with much text to
// paint, and counts how often their labels were painted. Tests step single frames and read pixels
// back to see when the picture changes.
class PaintAheadTest : public zxtest::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    // The base SetUp has to run first because it provides dir; the copy gives the labels the short
    // name "font.ttf".
    std::filesystem::copy_file(std::filesystem::path(ZX_ASSET_DIR) / "fonts" / "SimpleText.ttf",
                               dir / "font.ttf");
    openSurface(320, 200);
    scene->addChild(LayerColor::create(kOld));
    // Drawn once here so that there is a last picture for a scene change to hold.
    render();
  }
  // A blue scene with `count` glowing lines of text: several frames' share.
  Ptr<Scene> heavyScene(int count) {
    auto next = Scene::create();
    next->addChild(LayerColor::create(kNew));
    for (int i = 0; i < count; ++i) {
      auto label = Label::createWithTTF("Painted ahead " + std::to_string(i), "font.ttf", 40);
      label->enableGlow(Color4B(255, 255, 0, 255));
      label->setPosition(Vec2(160, float(10 + 6 * i)));  // clear of the top fifth
      next->addChild(label);
      // Plain pointers, valid only while the scene holds its labels. Tests therefore keep the
      // returned scene for as long as they call painted().
      labels.push_back(label.get());
    }
    return next;
  }
  // Adds up the rebuilds of the labels made by heavyScene(). A total equal to their number, once
  // they are all done, means that none was painted twice.
  long painted() const {
    long n = 0;
    for (const Label* l : labels) n += l->textureRebuilds();
    return n;
  }
  static void frame(bool mustShow = false) {
    Director::getInstance().drawFrame(1.0f / 60.0f, true, mustShow);
  }
  // Takes fractions of the picture and reads back what the device holds now. Both must stay below
  // 1, since 1 would give an index one past the last pixel.
  Color4B at(float fx, float fy) {
    Image img;
    EXPECT_TRUE(platform->renderDevice().readPixels(img));
    return pixelAt(img, int(fx * float(img.width)), int(fy * float(img.height)));
  }
  std::vector<Label*> labels;
};

struct StyleCase {
  const char* name;
  std::function<void(Label&)> style;
};

TEST_F(PaintAheadTest, MeasuringPaintsNothingAndPaintingAheadDrawsWhatADrawWould) {
  const StyleCase cases[] = {
      {"plain", [](Label&) {}},
      {"outlined", [](Label& l) { l.enableOutline(Color4B(0, 0, 0, 255), 2); }},
      {"glowing", [](Label& l) { l.enableGlow(Color4B(255, 0, 255, 255)); }},
      {"boxed and wrapped",
       [](Label& l) {
         l.setDimensions(120, 90);
         l.setAlignment(TextHAlignment::CENTER, TextVAlignment::BOTTOM);
       }},
      {"two lines", [](Label& l) { l.setString("two\nlines"); }},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // At the draw, ahead at once, ahead a part at a time.
    Image drawn[3];
    // Results of the three ways are kept until the loop ends, because the first is the reference
    // for the other two.
    Size measured[3];
    for (int ahead = 0; ahead < 3; ++ahead) {
      auto s = Scene::create();
      s->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
      auto label = Label::createWithTTF("Ahead of time", "font.ttf", 28);
      c.style(*label);
      label->setPosition(Vec2(160, 100));
      s->addChild(label);
      measured[ahead] = label->getContentSize();
      EXPECT_EQ(label->textureRebuilds(), 0) << "measuring paints nothing";
      EXPECT_GT(measured[ahead].width, 0);
      if (ahead == 1) {
        EXPECT_GT(label->paint(), 0);
      }
      if (ahead == 2) {
        int parts = 1;
        // paintPart() returns true on the call that finishes the label, and that call does not
        // reach the increment, so the count starts at 1. With three parts it returns false, false,
        // true and parts ends at 3. The limit of 100 stops a label that never finishes.
        for (; !label->paintPart() && parts < 100; ++parts) EXPECT_TRUE(label->needsPaint());
        EXPECT_EQ(parts, label->paintParts());
      }
      if (ahead) {
        EXPECT_EQ(label->paint(), 0) << "painted once";
        EXPECT_FALSE(label->needsPaint());
      }
      Director::getInstance().replaceScene(s);
      frame(/*mustShow=*/true);  // without it painted ahead, the draw paints it
      drawn[ahead] = render();
      // One rebuild in all three ways: text painted ahead is not painted again by the draw, and
      // text not painted ahead is painted exactly once there.
      EXPECT_EQ(label->textureRebuilds(), 1);
      EXPECT_EQ(label->getContentSize(), measured[ahead]) << "painting keeps the measured size";
    }
    for (int ahead = 1; ahead < 3; ++ahead) {
      EXPECT_EQ(measured[0], measured[ahead]);
      EXPECT_EQ(drawn[0].rgba, drawn[ahead].rgba) << "painted ahead or at the draw: the same pixels";
    }
  }
}

TEST_F(PaintAheadTest, CutKeepsTheLastPictureUntilTheNewTextIsPainted) {
  Ptr<Scene> next = heavyScene(12);
  Director& d = Director::getInstance();
  d.replaceScene(next);
  frame();
  EXPECT_EQ(d.getRunningScene(), next.get()) << "the scene changes on its frame";
  EXPECT_TRUE(d.isPictureHeld());
  EXPECT_EQ(painted(), 0) << "the frame that builds a scene paints none of it";
  EXPECT_TRUE(zxtest::near(at(0.1f, 0.1f), kOld)) << "the last picture stays up";

  int frames = 1;
  // The step takes a new count after each frame, so the difference below is the work of a single
  // frame. The limit of 60 ends the test if the picture is never released.
  for (long before = painted(); d.isPictureHeld() && frames < 60; ++frames, before = painted()) {
    frame();
    // Asked again after the frame, since the frame that ends the hold already shows the new scene.
    if (d.isPictureHeld()) {
      EXPECT_TRUE(zxtest::near(at(0.1f, 0.1f), kOld)) << "frame " << frames;
    }
    EXPECT_LE(painted() - before, 3) << "a frame's share is a few lines at most";
  }
  EXPECT_FALSE(d.isPictureHeld());
  // Counts the building frame as well. At no more than three lines a frame, twelve lines need at
  // least four painting frames after it.
  EXPECT_GT(frames, 2) << "twelve glowing lines take more than one frame's share";
  EXPECT_EQ(painted(), long(labels.size()));
  EXPECT_TRUE(zxtest::near(at(0.1f, 0.1f), kNew)) << "the new scene shows once painted";
}

TEST_F(PaintAheadTest, OneLabelBiggerThanAFrameIsPaintedOverSeveralFrames) {
  auto big = Label::createWithTTF("Huge text", "font.ttf", 160);
  big->enableGlow(Color4B(255, 255, 0, 255));
  big->enableOutline(Color4B(0, 0, 0, 255), 3);
  // The cost must exceed two frames' share, or the lower limit on the steps below would prove
  // nothing.
  ASSERT_GT(big->paintCost(), 2 * PaintAhead::kPixelsPerFrame);
  PaintAhead ahead;
  // Started on the label itself, with no scene or director, so each step() is one frame's share
  // and nothing else paints.
  ahead.start(big.get());
  int steps = 1;
  for (; !ahead.step() && steps < 20; ++steps) EXPECT_TRUE(big->needsPaint()) << steps;
  EXPECT_FALSE(big->needsPaint());
  EXPECT_GE(steps, 3) << "the glow, its blur, the outline and the fill in frames of their own";
  // A step may take several small parts together but does not split one, so there are never more
  // steps than parts.
  EXPECT_LE(steps, big->paintParts());
}

TEST_F(PaintAheadTest, HiddenTextPaintsLaterWithoutHoldingThePicture) {
  auto next = Scene::create();
  next->addChild(LayerColor::create(kNew));
  auto shown = Label::createWithTTF("Shown", "font.ttf", 30);
  next->addChild(shown);
  auto panel = Node::create();
  // Only the panel is hidden. The labels under it are not hidden themselves, so their parent's
  // state has to be taken into account.
  panel->setVisible(false);  // a panel that comes up later
  next->addChild(panel);
  std::vector<Ptr<Label>> hidden;
  for (int i = 0; i < 8; ++i) {
    hidden.push_back(Label::createWithTTF("Later " + std::to_string(i), "font.ttf", 60));
    hidden.back()->enableGlow(Color4B(0, 255, 0, 255));
    panel->addChild(hidden.back());
  }
  Director& d = Director::getInstance();
  d.replaceScene(next);
  // The first frame changes the scene without painting, and the second paints the shown label and
  // lets the picture go.
  frame();
  frame();
  EXPECT_FALSE(shown->needsPaint());
  EXPECT_FALSE(d.isPictureHeld()) << "the shown text is all the picture waits for";
  EXPECT_TRUE(zxtest::near(at(0.9f, 0.1f), kNew));
  EXPECT_TRUE(hidden.back()->needsPaint()) << "not all in one frame";
  // The scene is already on show here, and the frames go on painting the hidden labels in the
  // background.
  for (int i = 0; i < 60 && hidden.back()->needsPaint(); ++i) frame();
  for (const Ptr<Label>& l : hidden) EXPECT_FALSE(l->needsPaint()) << l->getString();
}

TEST_F(PaintAheadTest, ScreenshotShowsTheRunningSceneWhileItsTextIsPainted) {
  Ptr<Scene> next = heavyScene(12);
  Director::getInstance().replaceScene(next);
  frame();
  ASSERT_TRUE(Director::getInstance().isPictureHeld());
  // A forced picture cannot wait for the shares, so this one frame paints the twelve lines
  // together instead of leaving the old scene up.
  frame(/*mustShow=*/true);
  EXPECT_TRUE(zxtest::near(at(0.1f, 0.1f), kNew));
  EXPECT_EQ(painted(), long(labels.size())) << "what the picture needs is painted for it";
}

TEST_F(PaintAheadTest, TransitionHoldsItsFirstPictureAndStillEndsOnTime) {
  Ptr<Scene> next = heavyScene(5);
  Director& d = Director::getInstance();
  // Without text to paint, the slide hands over on the 16th frame.
  d.replaceScene(TransitionScene::create(TransitionKind::SLIDE_IN_LEFT, 0.25f, next));
  frame();
  // Counts held frames after the first one, so 1 + held frames have been drawn when the loop ends.
  int held = 0;
  for (; d.isPictureHeld() && held < 14; ++held) {
    EXPECT_TRUE(zxtest::near(at(0.05f, 0.1f), kOld)) << "held frame " << held;
    frame();
  }
  ASSERT_GT(held, 1);
  EXPECT_FALSE(d.isPictureHeld());
  // The slide starts from its beginning: a sixtieth of a second in, the
  // incoming scene covers only the left edge.
  frame();
  // If the held frames had counted as sliding time, the incoming scene would already be further in
  // on the first moving frame.
  EXPECT_TRUE(zxtest::near(at(0.4f, 0.1f), kOld)) << "the slide did not jump ahead";
  EXPECT_TRUE(zxtest::near(at(0.02f, 0.1f), kNew));
  // With the first, the held and one sliding frame, held + 2 are drawn so far; this fills up to
  // 15. For held = 4 that is 6 drawn and 9 more. The next frame is the 16th, where the change must
  // happen, so the time spent holding is taken from the slide.
  for (int f = held + 2; f < 15; ++f) frame();
  EXPECT_NE(d.getRunningScene(), next.get());
  frame();
  EXPECT_EQ(d.getRunningScene(), next.get()) << "the change ends on the frame it always did";
}

}  // namespace
