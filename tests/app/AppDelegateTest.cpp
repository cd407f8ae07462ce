/*
 * Tests the app from launch to the main menu, together with the choice of the splash image. The
 * launch tests share a fixture with a temporary profile, the real assets and a captured log; they
 * step the director by hand, so game time passes only as frames are drawn. Loading also depends on
 * real time, so the tests that wait for it sleep between frames and give up after a fixed number.
 * A recording audio device shows which sounds were asked for and in what order. The last test
 * needs no fixture: it checks a pure choice against a table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "app/AppDelegate.h"
#include "app/ProfileKeys.h"
#include "app/SceneRegistry.h"
#include "app/SplashScreen.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace {

// Each test gets its own log list, filled through the sink. The base class's SetUp runs first and
// its TearDown last, so the profile is in place for as long as the director holds scenes.
class Launch : public TempProfile {
 protected:
  void SetUp() override {
    TempProfile::SetUp();
    zx::FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
    zx::setLogSink([this](const std::string& l) { logged.push_back(l); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it is taken off before the fixture and its list
    // are destroyed.
    zx::setLogSink(nullptr);
    zx::Director::getInstance().reset();
    TempProfile::TearDown();
  }
  // Compares whole lines; a line that merely contains the text does not count.
  bool saw(const std::string& line) const {
    for (const auto& l : logged)
      if (l == line) return true;
    return false;
  }
  // Advances the game by n sixtieths of a second, however long that really takes: 60 frames are
  // one second to the scenes.
  void frames(int n) {
    for (int i = 0; i < n; ++i) zx::Director::getInstance().drawFrame(1.0f / 60.0f, false);
  }
  std::vector<std::string> logged;
};

TEST_F(Launch, StepsSetCanvasPathsAndStartTheSplash) {
  zx::Director& d = zx::Director::getInstance();
  d.setFrameSize(1024, 768);
  // A value far from the expected one, so the 1/60 found later must have been set by the launch.
  d.setAnimationInterval(0.5);
  AppDelegate app;
  app.initContextAttrs();
  // Only the sum is fixed: 8 bits for each of the four channels passes, and so would another split
  // that makes 32.
  EXPECT_EQ(app.contextAttrs.redBits + app.contextAttrs.greenBits + app.contextAttrs.blueBits +
                app.contextAttrs.alphaBits,
            32);
  EXPECT_EQ(app.contextAttrs.depthBits, 24);
  EXPECT_EQ(app.contextAttrs.stencilBits, 8);

  // Starts at 2 so that the 1 read after the launch shows a write and not a leftover.
  profile::set(profile::SCNUM, 2);
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60.0);
  EXPECT_EQ(app.resolutionClass.id, 3);
  EXPECT_TRUE(saw("Third"));
  EXPECT_EQ(zx::FileUtils::getInstance().getSearchPaths(), (std::vector<std::string>{"thirdRes", "common"}));
  EXPECT_EQ(d.getWinSize(), zx::Size(2048, 1536));
  frames(1);
  ASSERT_NE(d.getRunningScene(), nullptr);
  EXPECT_EQ(d.getRunningScene()->getMainLayerName(), "SplashScreen");
  EXPECT_EQ(profile::get(profile::SCNUM), 1);
  EXPECT_TRUE(saw("ads: show banner"));
}

TEST_F(Launch, BackgroundFreezesTheRunAndForegroundResumesIt) {
  zx::Director& d = zx::Director::getInstance();
  d.setFrameSize(1920, 1080);
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  frames(10);
  // The count is taken before the pause, so the last check also shows that going to the background
  // and back draws no frames of its own.
  const uint64_t before = d.getTotalFrames();
  app.applicationDidEnterBackground();
  EXPECT_FALSE(d.isAnimating());
  app.applicationWillEnterForeground();
  EXPECT_TRUE(d.isAnimating());
  frames(1);
  EXPECT_EQ(d.getTotalFrames(), before + 1);
}

// A wrong name must not fail the launch: it still returns true and the splash comes up.
TEST_F(Launch, UnknownStartSceneFallsBackToSplash) {
  zx::Director::getInstance().setFrameSize(1280, 720);
  AppDelegate app("no-such-screen");
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  frames(1);
  EXPECT_EQ(zx::Director::getInstance().getRunningScene()->getMainLayerName(), "SplashScreen");
}

// The splash is up before anything else loads; the sheets and sounds come
// in while it shows, in order, and all are in before the menu opens.
TEST_F(Launch, SplashLoadsSheetsAndSoundsWhileItShows) {
  // Compared as a whole with the recorded calls, so a missing, repeated, extra or reordered load
  // fails the test.
  const std::vector<std::string> sounds = {
      "preloadBackgroundMusic bgm.ogg", "preloadEffect coptersound1.ogg", "preloadEffect coptersound2.ogg",
      "preloadEffect explosion.ogg",    "preloadEffect click.ogg",        "preloadEffect woosh.ogg",
      "preloadEffect coin.ogg",         "preloadEffect boost.ogg",        "preloadEffect warning.ogg"};
  zx::Director& d = zx::Director::getInstance();
  d.setFrameSize(1280, 720);
  d.setDesignResolutionSize(2560, 1440, zx::ResolutionPolicy::NO_BORDER);
  zx::FileUtils::getInstance().setSearchPaths({"firstRes", "common"});
  // Empties both caches, so that sheets loaded by an earlier test cannot make the frame checks
  // pass.
  zx::SpriteFrameCache::getInstance().removeAll();
  zx::TextureCache::getInstance().removeAll();
  // What a screen has done ahead runs once, with the sheets in.
  static int aheadRuns = 0;
  static bool sheetsInAhead = false;
  // Registered once per process through a static initialiser. The hook outlives this test, which
  // is why it writes to statics and not to locals.
  static const bool added = [] {
    SceneRegistry::addAhead([] {
      ++aheadRuns;
      sheetsInAhead = zx::SpriteFrameCache::getInstance().hasFrame("coin.png");
    });
    return true;
  }();
  ASSERT_TRUE(added);
  // Both ways of finishing must give the same result: frames drawn until loading is done, or
  // finishLoading called straight after creation.
  for (bool earlyHandOver : {false, true}) {
    SCOPED_TRACE(earlyHandOver ? "menu asked for at once" : "splash left to load");
    // The hook's count carries over from the first pass, and from other splashes in the same
    // process, so only the difference is checked.
    const int aheadBefore = aheadRuns;
    sheetsInAhead = false;
    zx::SpriteFrameCache::getInstance().removeAll();
    zx::RecordingAudio audio;
    zx::AudioEngine::getInstance().setDevice(&audio);
    auto splash = SplashScreen::create();
    EXPECT_TRUE(audio.calls.empty()) << "the splash waited for the sounds";
    EXPECT_FALSE(zx::SpriteFrameCache::getInstance().hasFrame("coin.png"))
        << "the splash waited for the sheets";
    if (earlyHandOver) {
      splash->finishLoading();
    } else {
      auto scene = zx::Scene::create();
      scene->addChild(splash);
      d.runWithScene(scene);
      // Frames of a test follow each other at once; the decoding thread
      // takes real time, so the frames are spaced out until it is done.
      for (int i = 0; i < 4000 && !splash->loaded(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    EXPECT_TRUE(splash->loaded());
    EXPECT_EQ(audio.calls, sounds);
    EXPECT_EQ(aheadRuns, aheadBefore + 1);
    EXPECT_TRUE(sheetsInAhead);
    for (const char* frame : {"coin.png", "pause.png", "buttonbg.png"})
      EXPECT_TRUE(zx::SpriteFrameCache::getInstance().hasFrame(frame)) << frame;
    d.reset();
    // The recorder is a local of this pass; the engine has to let go of its pointer before the
    // recorder is destroyed.
    zx::AudioEngine::getInstance().setDevice(nullptr);
  }
}

// In the browser the class's files arrive while the splash shows: until
// they are in, it loads nothing and stays past its five seconds; then it
// loads them, a little a frame, and the menu follows.
TEST_F(Launch, SplashWaitsForFilesStillOnTheirWay) {
  zx::Director& d = zx::Director::getInstance();
  d.setFrameSize(1280, 720);
  bool arrived = false;
  zx::FileUtils::getInstance().setArrivalCheck([&arrived] { return arrived; });
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  zx::RecordingAudio audio;
  zx::AudioEngine::getInstance().setDevice(&audio);
  // One second more than the splash normally lasts: at 5 seconds that is 300 + 60 = 360 frames,
  // and the menu must still not have come.
  frames(int(SplashScreen::kSeconds * 60) + 60);
  EXPECT_EQ(d.getRunningScene()->getMainLayerName(), "SplashScreen");
  EXPECT_TRUE(audio.calls.empty());
  EXPECT_FALSE(zx::SpriteFrameCache::getInstance().hasFrame("coin.png"));
  arrived = true;
  // Ends when the menu takes over, or after 4000 frames, so a splash that never finishes fails the
  // check below instead of hanging the test.
  for (int i = 0; i < 4000 && d.getRunningScene()->getMainLayerName() == "SplashScreen"; ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(d.getRunningScene()->getMainLayerName(), "MainMenuScene");
  EXPECT_TRUE(zx::SpriteFrameCache::getInstance().hasFrame("coin.png"));
  EXPECT_FALSE(audio.calls.empty());
  d.reset();
  zx::AudioEngine::getInstance().setDevice(nullptr);
}

// The splash copy for a screen: the smallest that still has a pixel per
// screen pixel, among the copies that are there; else the full image.
TEST(SplashImage, SmallestCopyWithEnoughPixels) {
  // One row: the screen's scale, the copies that exist, and the file and size fraction expected.
  // The scale is screen pixels per design unit, as in 1280 / 2560 = 0.5 or 1600 / 2048 = 0.78125.
  // A copy fits when its fraction is at least the scale, so 0.5 still takes the half-size one.
  struct Case {
    float pixelsPerUnit;
    std::vector<std::string> present;
    std::string file;
    float fraction;
  };
  const std::vector<std::string> both = {"splashscreen_50.qoi", "splashscreen_75.qoi"};
  const std::vector<Case> cases = {
      {0.5f, both, "splashscreen_50.qoi", 0.5f},  // 1280 x 720 in class 1
      {0.3f, both, "splashscreen_50.qoi", 0.5f},
      {0.5334f, both, "splashscreen_75.qoi", 0.75f},  // 1366 x 768: half size is too few
      {0.75f, both, "splashscreen_75.qoi", 0.75f},    // 1920 x 1080
      {0.5f, {"splashscreen_75.qoi"}, "splashscreen_75.qoi", 0.75f},
      {0.7813f, both, "splashscreen.png", 1.0f},  // 1600 x 1200 in class 3
      {0.75f, {}, "splashscreen.png", 1.0f},      // class 2 ships no copies
      {1.0f, both, "splashscreen.png", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelsPerUnit);
    // Answers from the row's own list in place of the disk, so the result does not depend on which
    // assets are installed.
    const SplashImage got = splashImageFor(c.pixelsPerUnit, [&](const std::string& file) {
      return std::find(c.present.begin(), c.present.end(), file) != c.present.end();
    });
    EXPECT_EQ(got.file, c.file);
    // Exact comparison works here, as 0.5, 0.75 and 1 have exact float values.
    EXPECT_EQ(got.fraction, c.fraction);
  }
}

}  // namespace
