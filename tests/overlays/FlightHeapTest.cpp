// The real play scene flown by the autopilot, keys and all: from the first
// frame after the fly-in, a frame that builds no pattern allocates nothing
// (the full run's figure is the flight bench's).
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "app/ProfileKeys.h"
#include "autopilot/Autopilot.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/ObstaclePattern.h"
#include "overlays/HUDLayer.h"
#include "overlays/ParentScene.h"
#define ZX_HEAP_COUNTER_ELSEWHERE  // HudCounterTest.cpp counts for this binary
#include "tests/support/FindGameLayer.h"
#include "tests/support/HeapCounter.h"

namespace {

class FlightHeap : public UiFixture {
 protected:
  bool useRealArt() const override { return true; }
};

// What each pattern slot holds; a change means the frame built a pattern.
std::vector<const BaseRock*> slotRocks(const ObstacleController& oc) {
  std::vector<const BaseRock*> out;
  for (const auto& lane : oc.lanes)
    for (const ObstaclePattern& p : lane.slots) out.push_back(p.lastRock);
  return out;
}

TEST_F(FlightHeap, FramesThatBuildNoPatternAllocateNothing) {
  profile::set(profile::TUTORIALCOMPLETED, true);
  profile::set(profile::SOUND, false);  // the tests' audio device writes every call down
  auto scene = ParentScene::createRunScene();
  auto& d = zx::Director::getInstance();
  d.runWithScene(scene);
  GameLayer* game = zxtest::findGameLayer(scene.get());
  ASSERT_TRUE(game);
  for (int i = 0; i < 900 && !game->isUpdateScheduled(); ++i) frames(1);
  ASSERT_TRUE(game->isUpdateScheduled()) << "the fly-in ends";

  autopilot::Autopilot pilot;
  std::vector<const BaseRock*> before = slotRocks(*game->obstacleController), after;
  before.reserve(8);
  after.reserve(8);
  int idle = 0, built = 0, allocatingIdle = 0;
  long idleAllocations = 0;
  for (int frame = 0; frame < 1800 && game->currentPhase() == "flight"; ++frame) {
    pilot.tick();  // its keys go through the input queue into the next frame
    const long at = heapAllocations();
    frames(1);
    const long made = heapAllocations() - at;
    after = slotRocks(*game->obstacleController);
    if (after != before) {
      ++built;
    } else {
      ++idle;
      idleAllocations += made;
      allocatingIdle += made > 0;
    }
    std::swap(before, after);
  }
  EXPECT_EQ(game->currentPhase(), "flight") << "the autopilot flew the 30 s";
  EXPECT_GT(built, 10);
  EXPECT_GT(idle, 1500);
  EXPECT_EQ(idleAllocations, 0) << "in " << allocatingIdle << " of " << idle << " frames";
  EXPECT_GT(game->gameController->distance, 250);
}

}  // namespace
