// A real play scene flown past 500 m with the desktop game-services bridge
// signed in: the run end unlocks "500 Metres" once, with one toast, and the
// achievements list then shows it unlocked today beside the counting ones'
// figures from the profile.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AchievementCatalogue.h"
#include "app/AchievementTable.h"
#include "app/AchievementUnlock.h"
#include "app/AchievementsOverlay.h"
#include "app/GameServices.h"
#include "app/LocalGameServices.h"
#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "app/Toast.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "flight/RunOverlays.h"
#include "overlays/ParentScene.h"
#include "tests/support/FindGameLayer.h"
#include "tests/support/RealAssets.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestProcess.h"

namespace {

// Counts direct children of the scene only, each match adding 1 through the bool; a toast nested
// deeper would be missed.
int toasts(zx::Node* scene) {
  int n = 0;
  for (const auto& c : scene->getChildren()) n += c->getName() == Toast::kName;
  return n;
}

TEST(AchievementRun, APastFiveHundredMetresRunUnlocksWithOneToastAndTheListShowsIt) {
  zxtest::TempProfile profile;
  zx::setLogSink([](const std::string&) {});
  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  store.open(profile.path);
  profile::set(profile::TUTORIALCOMPLETED, true);
  profile::set(profile::SOUND, false);
  profile::set(profile::MUSIC, false);
  profile::set(profile::NOGAMES, 4);  // not the first run: only the distance row holds
  SoundManager::getInstance()->resetForTests();
  zxtest::provideDesktopServices();
  // The cast yields null when the service in use is not a LocalGameServices, so the check below
  // has to come before the first use of bridge.
  LocalGameServices* bridge = dynamic_cast<LocalGameServices*>(GameServices::getInstance());
  ASSERT_NE(bridge, nullptr);
  bridge->signIn();
  // Seeded before the scene is created, so that the random draws of the run repeat from one test
  // run to the next.
  zx::seedRandom(11);

  auto& d = zx::Director::getInstance();
  d.reset();
  zxtest::useRealAssets(1920, 1080);

  d.runWithScene(ParentScene::createRunScene());
  d.drawFrame(1.0f / 60, false);
  GameLayer* game = zxtest::findGameLayer(d.getRunningScene());
  ASSERT_NE(game, nullptr);
  game->playGame();
  // Allows up to 600 frames, ten seconds of game time, for the update to be scheduled; the
  // assertion after it tells success from running out of frames.
  for (int i = 0; i < 600 && !game->isUpdateScheduled(); ++i) d.drawFrame(1.0f / 60, false);
  ASSERT_TRUE(game->isUpdateScheduled());
  GameController& rules = *game->gameController;
  const float H = game->playField.size.height;

  // Pass through whatever is met and weave through the lanes up to 520 m.
  bool goingUp = true;
  // Stops at 520 m or after 20000 frames, about 333 seconds of game time, so a copter that makes
  // no headway cannot hang the test.
  for (int frame = 0; frame < 20000 && rules.distance < 520; ++frame) {
    Copter& copter = *game->copter;
    // Checked on every frame, so a name emptied during the flight is filled again, while one
    // already set is kept.
    if (copter.sprite->getName().empty()) copter.sprite->setName("passing");
    const float y = copter.sprite->getPositionY();
    // Between the two turning heights the direction holds. With H at 1000 the copter climbs to
    // 3200, then dives to 1400 before it climbs again.
    if (goingUp && y > 3.2f * H) goingUp = false;
    if (!goingUp && y < 1.4f * H) goingUp = true;
    copter.climbHeld = goingUp;
    copter.diveHeld = !goingUp;
    d.drawFrame(1.0f / 60, false);
    ASSERT_TRUE(game->isUpdateScheduled()) << "run ended at " << rules.distance << " m";
  }
  ASSERT_GE(rules.distance, 520);
  // Discards whatever was noted during the flight, leaving the later check with the run end's
  // numbers only.
  takeAchievementsSent();

  zx::Scene* scene = d.getRunningScene();
  const int before = toasts(scene);
  game->gameOverLayer->Stop();
  // The id list counts from 0 and the sent numbers from 1, so index 1 here is the 2 expected
  // below.
  const std::string& fiveHundred = achievementIds()[1];
  EXPECT_TRUE(bridge->isUnlocked(fiveHundred));
  EXPECT_FALSE(bridge->isUnlocked(achievementIds()[0])) << "not the first game";
  EXPECT_FALSE(bridge->isUnlocked(achievementIds()[2])) << "short of 1000 m";
  EXPECT_EQ(toasts(scene), before + 1);
  EXPECT_EQ(takeAchievementsSent(), std::vector<int>{2});

  // The same run end again (a second report of the crash) toasts nothing new.
  bridge->unlockAchievement(fiveHundred);
  EXPECT_EQ(toasts(scene), before + 1);

  AchievementsOverlay* list = AchievementsOverlay::show();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->unlockedCount, 1);
  std::vector<std::string> texts;
  for (const auto& c : list->rows->getChildren())
    if (auto* l = dynamic_cast<zx::Label*>(c.get())) texts.push_back(l->getString());
  auto has = [&](const std::string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
  EXPECT_TRUE(has("Unlocked " + formatDay(LocalGameServices::today())));
  // Read back from the profile because the run may overshoot 520 m. The 5 runs in the text are the
  // 4 stored above plus this one.
  const int distance = profile::get(profile::TOTALSCORE);
  EXPECT_GE(distance, 520);
  EXPECT_TRUE(has("5 / 25 runs,  " + std::to_string(distance) + " / 15000 m")) << "figures after the run end";

  d.reset();
  store.close();
  zx::setLogSink(nullptr);
}

}  // namespace
