/*
 * Puts the process's globals back to a known state around each gtest test. A static initialiser
 * registers an environment with gtest before main runs; its set-up appends a listener and resets
 * once, and the listener then resets again at the start of each test. Both go through
 * resetProcess(), which ends by handing the game-services bridge down again.
 */
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include "app/AchievementUnlock.h"
#include "app/BestRuns.h"
#include "app/DailyFlight.h"
#include "app/GameServices.h"
#include "app/LocalGameServices.h"
#include "app/SoundManager.h"
#include "app/Trace.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "obstacles/B2dShapeParser.h"

namespace zxtest {

namespace {
LocalGameServices& desktopServices() {
  // Built on the first call, which comes from a reset and not during static initialisation.
  static LocalGameServices services;
  return services;
}

// Each test starts from a fresh process's state, whatever ran before it in
// this one (a whole binary runs in one process, in any order).
class FreshProcessForEachTest : public ::testing::EmptyTestEventListener {
  // gtest calls this before it constructs the fixture, so a fixture's constructor and SetUp build
  // on the reset state, but what SetUpTestSuite put into these globals is already gone.
  void OnTestStart(const ::testing::TestInfo&) override { resetProcess(); }
};

class TestProcess : public ::testing::Environment {
 public:
  void SetUp() override {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessForEachTest);
    // Covers the first suite's SetUpTestSuite, which runs before any OnTestStart.
    resetProcess();
  }
  // Lets go of the bridge before static destruction ends the object it points to.
  void TearDown() override { GameServices::setInstance(nullptr); }
};

// gtest owns the environment and the listener.
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new TestProcess);
}  // namespace

void provideDesktopServices() {
  // The same object every time: a reset points the global back at it without rebuilding it.
  GameServices::setInstance(&desktopServices());
}

void resetProcess() {
  zx::Director::getInstance().reset();
  zx::SpriteFrameCache::getInstance().removeAll();
  zx::TextureCache::getInstance().removeAll();
  zx::FileUtils::getInstance().setAssetRoot(".");
  zx::FileUtils::getInstance().setSearchPaths({});
  zx::FileUtils::getInstance().setArrivalCheck(nullptr);
  // Scratches can be nested, so they are ended until none is left, and only then is the store
  // closed.
  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  while (store.inScratch()) store.endScratch();
  store.close();
  store.clearWrittenKeys();
  zx::AudioEngine::getInstance().setDevice(nullptr);
  SoundManager::getInstance()->resetForTests();
  zx::seedRandom(1);
  // Called just to empty the waiting list.
  takeAchievementsSent();
  Trace::getInstance().close();
  zx::setLogSink(nullptr);
  B2dShapeParser::getInstance()->forget();
  bestruns::setWatch(std::nullopt);
  bestruns::setRecordFile("");
  daily::setToday(0);
  zx::Application::getInstance().setSpeed(1);
  provideDesktopServices();
}

}  // namespace zxtest
