// A real play scene with the game's own assets, flown headless far into the
// run: the level follows the table at every frame, and the kinds of the
// later levels (spinners, gravity fields, volcano fireballs, gigantic rocks)
// take their places in the lanes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "obstacles/FireBall.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/VolcanoRock.h"
#include "overlays/ParentScene.h"
#include "tests/support/FindGameLayer.h"
#include "tests/support/PlayFieldFixture.h"
#include "tests/support/RealAssets.h"

namespace {

// Flies from the end of the fly-in to 2300 m with the weave below, checking the level name on each
// frame and collecting what the lanes hold; the collected lists are judged only after the loop.
TEST(LongFlight, LevelsFollowTheTableAndEveryKindTurnsUp) {
  obstest::TempDir profileDir;
  zx::setLogSink([](const std::string&) {});
  zx::SettingsStore::getInstance().open(profileDir.path + "/profile.db");
  profile::set(profile::TUTORIALCOMPLETED, true);
  profile::set(profile::SOUND, false);
  profile::set(profile::MUSIC, false);
  SoundManager::getInstance()->resetForTests();
  zx::seedRandom(12);

  auto& d = zx::Director::getInstance();
  d.reset();
  zxtest::useRealAssets(1920, 1080);

  d.runWithScene(ParentScene::createRunScene());
  d.drawFrame(1.0f / 60, false);
  GameLayer* game = zxtest::findGameLayer(d.getRunningScene());
  ASSERT_NE(game, nullptr);
  game->playGame();
  // The fly-in takes about 90 frames, so 600 is ample; the cap turns a fly-in that never ends into
  // a failed assertion instead of a hang.
  for (int i = 0; i < 600 && !game->isUpdateScheduled(); ++i) d.drawFrame(1.0f / 60, false);
  ASSERT_TRUE(game->isUpdateScheduled());
  GameController& rules = *game->gameController;
  const float H = game->playField.size.height;

  std::vector<std::string> levels;
  std::set<int> kinds;
  bool fireball = false;
  bool goingUp = true;
  // At 10 m/s 2300 m takes roughly 13800 frames, so the frame limit only stops a run that makes no
  // headway.
  for (int frame = 0; frame < 60000 && rules.distance < 2300; ++frame) {
    // Passing through what it touches keeps the run going; weave through the lanes.
    Copter& copter = *game->copter;
    // Only an empty name is replaced, so a marker that something else put on the copter, such as a
    // shield's, stays.
    if (copter.sprite->getName().empty()) copter.sprite->setName("passing");
    float y = copter.sprite->getPositionY();
    if (y > 3.6f * H) {
      // Height and vertical speed are reset while x and forward speed stay. The y read above is
      // still the old one, over 3.6 H, so the next lines turn the weave downward and the copter
      // dives on from 1.6 H.
      copter.body->SetTransform(b2Vec2(copter.body->GetPosition().x, 1.6f * H / game->ptm), 0);
      copter.body->SetLinearVelocity(b2Vec2(copter.body->GetLinearVelocity().x, 0));
    }
    // Two turning heights, 3.2 H and 1.4 H, keep the direction steady between them.
    if (goingUp && y > 3.2f * H) goingUp = false;
    if (!goingUp && y < 1.4f * H) goingUp = true;
    copter.climbHeld = goingUp;
    copter.diveHeld = !goingUp;

    d.drawFrame(1.0f / 60, false);
    ASSERT_TRUE(game->isUpdateScheduled()) << "run ended at " << rules.distance << " m";
    ASSERT_EQ(rules.levelName, GameController::levelFor(rules.distance)) << rules.distance;
    if (levels.empty() || levels.back() != rules.levelName) levels.push_back(rules.levelName);
    for (int lane = 0; lane < 3; ++lane) {
      for (const ObstaclePattern& p : game->obstacleController->lanes[lane].slots) {
        for (int i = 0; i < p.rockCount; ++i) {
          if (!p.rocks[i]) continue;
          kinds.insert(p.rockTypes[i]);
          // The launched flag is tested before the fireball's pointer is followed, so a slot that
          // has launched nothing is never dereferenced.
          if (auto* v = dynamic_cast<const VolcanoRock*>(p.rocks[i]))
            for (int k = 0; k < 3; ++k)
              fireball = fireball || (v->launched[k] && v->slotFireBalls[k]->inFlight);
        }
      }
    }
  }
  const std::vector<std::string> expected = {"easiestnr", "easynr", "easysr", "easygr", "hardnr",
                                             "hardsr",    "hardgr", "easyvr", "hardgr2"};
  // Names were added only on a change, so equality demands this order with no level skipped or
  // visited twice.
  EXPECT_EQ(levels, expected);
  EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(fireball);
  zx::setLogSink(nullptr);
  d.reset();
}

}  // namespace
