// The application loop headless: frame counting, screenshots of chosen
// frames (size and content), scripted touches arriving at the right design
// point, and a stopped frame loop that still counts frames and still
// photographs them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RenderTestSupport.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/SdlPlatform.h"
#include "engine/Sprite.h"

using namespace zx;
using zxtest::near;
using zxtest::pixelAt;

namespace {

// A launch that shows a red canvas with a blue square in the middle.
class TestDelegate : public AppDelegate {
 public:
  Size design{400, 300};
  std::function<void(Scene&)> extra;
  int frames = 0;
  int backgrounds = 0;
  bool launched = false;

  bool applicationDidFinishLaunching() override {
    Director& d = Director::getInstance();
    d.setDesignResolutionSize(design.width, design.height, ResolutionPolicy::NO_BORDER);
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    auto square = Sprite::create("square.png");
    square->setPosition(Vec2(design.width / 2, design.height / 2));
    scene->addChild(square);
    if (extra) extra(*scene);
    d.runWithScene(scene);
    d.addFrameHook([this](uint64_t) { ++frames; });
    launched = true;
    return true;
  }
  void applicationDidEnterBackground() override {
    ++backgrounds;
    Director::getInstance().stopAnimation();
  }
  void applicationWillEnterForeground() override { Director::getInstance().startAnimation(); }
};

class HeadlessApp : public zxtest::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    writePng("square.png", solid(40, 40, Color4B(0, 0, 255, 255)));
    opts.headless = true;
  }
  std::string shot(const std::string& name) const { return (dir / name).string(); }
  AppOptions opts;
  TestDelegate app;
};

TEST_F(HeadlessApp, RunsTheAskedFramesAndPhotographsTheChosenOnes) {
  opts.width = 200;
  opts.height = 150;
  opts.frames = 12;
  opts.screenshots = {{3, shot("a.png")}, {12, shot("b.png")}, {99, shot("never.png")}};
  EXPECT_EQ(Application::getInstance().run(app, opts), 0);
  EXPECT_EQ(app.frames, 12);
  EXPECT_EQ(Application::getInstance().frame(), 12u);
  EXPECT_FALSE(std::filesystem::exists(shot("never.png")));
  for (const char* name : {"a.png", "b.png"}) {
    Image img;
    ASSERT_TRUE(loadImageFile(shot(name), img)) << name;
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.height, 150);
    // 400x300 design on 200x150 pixels: the 40-unit square is 20 px, centred.
    EXPECT_TRUE(near(pixelAt(img, 100, 75), Color4B(0, 0, 255, 255)))
        << zxtest::describe(pixelAt(img, 100, 75));
    EXPECT_TRUE(near(pixelAt(img, 88, 75), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(pixelAt(img, 5, 5), Color4B(255, 0, 0, 255)));
  }
}

TEST_F(HeadlessApp, ScriptedTouchesLandOnVisibleFractions) {
  // 400x300 design on a wide 400x200 surface: no border crops the top and
  // bottom, so the visible area is 400 x 200 from (0, 50).
  opts.width = 400;
  opts.height = 200;
  opts.frames = 6;
  std::string error;
  ASSERT_TRUE(
      InputScript::parse("# a tap\n2 touch down 0.25 0.75\n3 touch move 0.5 0.5\n4 touch up 1 0\n"
                         "5 key down left\n",
                         opts.input, error))
      << error;
  std::vector<std::pair<std::string, Vec2>> seen;
  std::vector<uint64_t> atFrame;
  std::vector<KeyCode> keys;
  app.extra = [&](Scene& scene) {
    auto l = TouchListener::create();
    l->began = [&](Touch& t) {
      seen.push_back({"began", t.getLocation()});
      atFrame.push_back(Director::getInstance().getTotalFrames());
      return true;
    };
    l->moved = [&](Touch& t) { seen.push_back({"moved", t.getLocation()}); };
    l->ended = [&](Touch& t) { seen.push_back({"ended", t.getLocation()}); };
    Director::getInstance().getEventDispatcher().addTouchListener(l, &scene);
    auto k = KeyboardListener::create();
    k->pressed = [&](KeyCode c) { keys.push_back(c); };
    Director::getInstance().getEventDispatcher().addKeyboardListener(k, &scene);
  };
  ASSERT_EQ(Application::getInstance().run(app, opts), 0);
  ASSERT_EQ(seen.size(), 3u);
  const std::pair<const char*, Vec2> want[] = {
      {"began", {100, 200}}, {"moved", {200, 150}}, {"ended", {400, 50}}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[size_t(i)].first, want[i].first);
    EXPECT_NEAR(seen[size_t(i)].second.x, want[i].second.x, 0.01f) << want[i].first;
    EXPECT_NEAR(seen[size_t(i)].second.y, want[i].second.y, 0.01f) << want[i].first;
  }
  EXPECT_EQ(atFrame, std::vector<uint64_t>{2});
  EXPECT_EQ(keys, std::vector<KeyCode>{KeyCode::LEFT_ARROW});
}

TEST_F(HeadlessApp, AStoppedLoopStillCountsFramesAndTakesScreenshots) {
  opts.width = 200;
  opts.height = 150;
  opts.frames = 10;
  opts.screenshots = {{8, shot("stopped.png")}};
  app.extra = [&](Scene& scene) {
    scene.scheduleOnce([](float) { Director::getInstance().stopAnimation(); }, 3.5f / 60.0f, "stop");
  };
  ASSERT_EQ(Application::getInstance().run(app, opts), 0);
  EXPECT_EQ(app.frames, 4);  // the stop came during frame 4
  EXPECT_EQ(Application::getInstance().frame(), 10u);
  Image img;
  ASSERT_TRUE(loadImageFile(shot("stopped.png"), img));
  EXPECT_TRUE(near(pixelAt(img, 100, 75), Color4B(0, 0, 255, 255)));
}

TEST_F(HeadlessApp, AnUnusableSurfaceEndsTheRunWithAnError) {
  opts.width = 0;
  opts.height = 150;
  opts.frames = 3;
  EXPECT_NE(Application::getInstance().run(app, opts), 0);
  EXPECT_FALSE(app.launched);
}

// The window backend on SDL's offscreen video driver (the test environment
// sets it): same scene, same frame count, and a screenshot read back before
// the frame is presented.
TEST_F(HeadlessApp, TheWindowBackendRunsTheSameFramesAndScreenshots) {
  // The window's software renderer: the GL driver behind an accelerated one
  // leaks at exit on these machines, which the sanitizer run would report.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  struct Restore {
    ~Restore() {
      unsetenv("SDL_RENDER_DRIVER");
      unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    }
  } restore;
  {
    // The probe's window also shows that one closed earlier disturbs nothing.
    SdlPlatform probe;
    if (!probe.init(200, 150)) GTEST_SKIP() << "no video driver here";
  }
  opts.headless = false;
  opts.width = 200;
  opts.height = 150;
  opts.frames = 8;
  opts.screenshots = {{5, shot("window.png")}};
  ASSERT_EQ(Application::getInstance().run(app, opts), 0);
  EXPECT_EQ(app.frames, 8);
  Image img;
  ASSERT_TRUE(loadImageFile(shot("window.png"), img));
  EXPECT_EQ(img.width, 200);
  EXPECT_EQ(img.height, 150);
  EXPECT_TRUE(near(pixelAt(img, 100, 75), Color4B(0, 0, 255, 255)))
      << zxtest::describe(pixelAt(img, 100, 75));
  EXPECT_TRUE(near(pixelAt(img, 5, 5), Color4B(255, 0, 0, 255)));
}

}  // namespace
