// Hands-off flight with the game's own copters: the real play scene with the
// real sheets and outlines, flown in, then left alone for ten seconds. With no
// control held the hover force (85 N x H / W, only while falling) must hold
// every model level on every screen shape the game meets, wide to square.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "overlays/ParentScene.h"
#include "tests/support/FindGameLayer.h"
#include "tests/support/RealAssets.h"
#include "tests/support/TempDir.h"

namespace {

struct Drift {
  float up = 0, down = 0;  // metres above and below the height where the fly-in left it
  bool flown = false;
  int model = -1;  // the model that flew
};

// One model on one screen: fly in, then ten seconds with nothing held. The
// copter passes through rocks (collisions off) so that only the hover is measured.
Drift handsOff(int model, int width, int height) {
  zxtest::TempDir profileDir;
  zx::SettingsStore::getInstance().open(profileDir.path + "/profile.db");
  profile::set(profile::TUTORIALCOMPLETED, true);
  profile::set(profile::SOUND, false);
  profile::set(profile::MUSIC, false);
  profile::set(profile::copOwned(model), true);  // only an owned model flies
  profile::set(profile::COPNUM, model);
  SoundManager::getInstance()->resetForTests();
  zx::seedRandom(5);

  auto& d = zx::Director::getInstance();
  d.reset();
  zxtest::useRealAssets(width, height);

  Drift drift;
  d.runWithScene(ParentScene::createRunScene());
  d.drawFrame(1.0f / 60, false);
  GameLayer* game = zxtest::findGameLayer(d.getRunningScene());
  if (!game) return drift;
  game->playGame();
  for (int i = 0; i < 900 && !game->isUpdateScheduled(); ++i) d.drawFrame(1.0f / 60, false);
  if (!game->isUpdateScheduled()) return drift;
  Copter& copter = *game->copter;
  drift.model = copter.copterNumber;
  copter.disableCollision(0);
  const float start = copter.body->GetPosition().y;
  for (int frame = 0; frame < 600 && game->isUpdateScheduled(); ++frame) {
    d.drawFrame(1.0f / 60, false);
    const float dy = copter.body->GetPosition().y - start;
    drift.up = std::max(drift.up, dy);
    drift.down = std::max(drift.down, -dy);
  }
  drift.flown = game->isUpdateScheduled();
  d.reset();
  zx::SettingsStore::getInstance().close();
  return drift;
}

TEST(Hover, EveryModelHoldsItsHeightHandsOffOnEveryScreenShape) {
  zx::setLogSink([](const std::string&) {});
  struct Screen {
    int w, h;
  };
  // 21:9 and 16:9 phones and monitors, a 4:3 tablet, a 5:4 monitor.
  const Screen screens[] = {{2520, 1080}, {1920, 1080}, {1024, 768}, {1280, 1024}};
  for (const Screen& s : screens)
    for (int model = 0; model < 5; ++model) {
      SCOPED_TRACE(testing::Message() << "copter" << model + 1 << " on " << s.w << "x" << s.h);
      const Drift drift = handsOff(model, s.w, s.h);
      ASSERT_TRUE(drift.flown) << "the run did not go on for ten seconds";
      ASSERT_EQ(drift.model, model) << "another model flew";
      EXPECT_LT(drift.up, 1.0f) << "rises away (too light for the hover force)";
      EXPECT_LT(drift.down, 1.0f) << "sinks away (too heavy for the hover force)";
      std::printf("copter%d %dx%d: +%.2f m / -%.2f m\n", model + 1, s.w, s.h, drift.up, drift.down);
    }
  zx::setLogSink(nullptr);
}

}  // namespace
