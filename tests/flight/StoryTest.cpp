// The story intro and the ending on the real play scene and content, frame
// by frame at 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "app/AchievementUnlock.h"
#include "app/GameServices.h"
#include "app/LocalGameServices.h"
#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "app/Toast.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/NullRenderDevice.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "flight/GhostCopter.h"
#include "flight/MCamera.h"
#include "obstacles/World.h"
#include "overlays/GameOverLayer.h"
#include "overlays/HUDLayer.h"
#include "overlays/ParentScene.h"
#include "tests/overlays/UiFixture.h"
#include "tests/support/FindGameLayer.h"
#include "tests/support/FlightTestSupport.h"
#include "tests/support/RealAssets.h"

namespace {

// Every frame in these tests has this fixed length, so times can be checked as frame counts: 3 s
// is 180 frames.
constexpr float kDt = 1.0f / 60;

// The most a pulse of at most 3 Hz between 0 and 255 changes in one frame
// (its steepest slope, 255 x pi x 3 per second), with one step of rounding.
const double kMaxCalmStep = 255.0 * std::numbers::pi * 3.0 * kDt + 1.0;

int countWoosh(const zx::RecordingAudio& audio) {
  return static_cast<int>(std::count_if(audio.calls.begin(), audio.calls.end(), [](const std::string& c) {
    // Only the start of the recorded call is compared, so whatever follows the file name in it
    // does not matter.
    return c.rfind("playEffect woosh.ogg", 0) == 0;
  }));
}

// The turning points of a run of opacities: a fast flicker has one nearly
// every frame, a pulse of f Hz has 2 f a second.
int turningPoints(const std::vector<int>& v) {
  // Equal neighbours have direction 0 and neither count as a turn nor clear the last direction, so
  // a plateau is bridged: 5, 7, 7, 4 has one turn, at the second 7.
  int turns = 0, lastDir = 0;
  for (size_t i = 1; i < v.size(); ++i) {
    const int dir = (v[i] > v[i - 1]) - (v[i] < v[i - 1]);
    if (dir != 0 && lastDir != 0 && dir != lastDir) ++turns;
    if (dir != 0) lastDir = dir;
  }
  return turns;
}

int largestStep(const std::vector<int>& v) {
  // A list with fewer than two values gives 0, so a caller has to check separately that it
  // collected enough frames.
  int most = 0;
  for (size_t i = 1; i < v.size(); ++i) most = std::max(most, std::abs(v[i] - v[i - 1]));
  return most;
}

class StoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& d = zx::Director::getInstance();
    d.reset();
    zxtest::useRealAssets(1920, 1080);
    zx::SettingsStore::getInstance().open(profileDir.path + "/profile.db");
    profile::set(profile::TUTORIALCOMPLETED, true);
    zx::AudioEngine::getInstance().setDevice(&audio);
    SoundManager::getInstance()->resetForTests();
    zx::seedRandom(1);
  }
  void TearDown() override {
    zx::Director::getInstance().reset();
    zx::AudioEngine::getInstance().setDevice(nullptr);
    zx::SettingsStore::getInstance().close();
  }
  void open(zx::Ptr<zx::Scene> scene) {
    zx::Director::getInstance().runWithScene(scene);
    game = zxtest::findGameLayer(scene.get());
    ASSERT_NE(game, nullptr);
    H = game->playField.size.height;
    W = game->playField.size.width;
  }
  void frame() { zx::Director::getInstance().drawFrame(kDt, false); }
  bool introRunning() const { return game->isScheduled(GameLayer::kStoryUpdateKey); }
  std::string runningScene() const {
    auto* s = zx::Director::getInstance().getRunningScene();
    return s ? s->getMainLayerName() : "";
  }

  // A run flown in and then put just short of the goal (the distance
  // counter reads 3999), ten minutes in, gathering `coins` on the way.
  void startRunNearGoal(int coins) {
    open(ParentScene::createRunScene());
    for (int n = 0; game->isScheduled(GameLayer::kInitMoveKey) && n < 400; ++n) frame();
    ASSERT_TRUE(game->isUpdateScheduled());
    // The copter flies 0.15 of the view from its left edge; a metre is ptm.
    const float x = game->origin.x + 0.15f * W + 3999.5f * game->ptm;
    const b2Vec2 at = game->copter->body->GetPosition();
    game->copter->body->SetTransform(b2Vec2(x / game->ptm, at.y), 0);
    game->copter->body->SetLinearVelocity(b2Vec2(game->copter->maxForwardSpeed, 0));
    game->gameController->coinMaker.coinCount = coins;
    game->hudLayer->flightTime = 600;
  }
  // Flies on until the goal fires; returns false if it never does.
  bool flyToGoal() {
    for (int n = 0; n < 120; ++n) {
      frame();
      if (game->gameController->goalReached) return true;
    }
    return false;
  }

  flighttest::TempDir profileDir;
  zx::RecordingAudio audio;
  GameLayer* game = nullptr;
  float W = 0, H = 0;
};

TEST_F(StoryTest, IntroStepsFrameByFrame) {
  // Any count above 0 makes this a returning player, for whom the skip label is shown.
  profile::set(profile::NOGAMES, 2);
  open(ParentScene::createScene());
  ASSERT_TRUE(introRunning());
  EXPECT_EQ(game->storyPhase(), "approach");
  auto fade = game->fadeLayer;  // kept to read after the hand-over removes it
  zx::Sprite& copter = *game->copter->sprite;
  const float w = copter.getContentSize().width;
  // The copter starts half its width left of the view, so it is just out of sight.
  EXPECT_FLOAT_EQ(copter.getPositionX(), game->origin.x - 0.5f * w);
  EXPECT_FLOAT_EQ(copter.getPositionY(), 0.8f * H + game->origin.y);

  // These hold the frame number at which something first happened; -1 means not yet.
  int frames = 0, arrival = -1, trappedAt = -1, travelAt = -1, firstRecoil = -1, shakeEnd = -1;
  int lastFlicker = -1;
  float prevY = copter.getPositionY();
  while (frames < 900) {
    // The state is read before the frame and compared after it, so a change is pinned to the exact
    // frame that made it.
    const bool wasShaking = game->camera->shaking;
    const bool wasApproach = game->storyPhase() == "approach";
    const int wooshBefore = countWoosh(audio);
    const bool trappedBefore = game->trappedLabel->isVisible(), travelBefore = game->travelLabel->isVisible();
    frame();
    ++frames;
    // The frame that ends the intro is counted, but its state already belongs to the fly-in, so
    // the checks below are skipped for it.
    if (!introRunning()) break;
    const float y = copter.getPositionY();
    // Arrival, the shake, the drop and the rocking must all begin in the same frame.
    if (wasApproach && game->storyPhase() != "approach") {
      arrival = frames;
      EXPECT_GE(copter.getPositionX(), 0.5f * W - 0.5f * w);
      EXPECT_TRUE(game->camera->shaking);
      EXPECT_NE(copter.getActionByTag(GameLayer::kDropTag), nullptr);
      EXPECT_NE(copter.getActionByTag(GameLayer::kRockingTag), nullptr);
    }
    if (!trappedBefore && game->trappedLabel->isVisible()) {
      trappedAt = frames;
      EXPECT_LT(y, 0.6f * H);
      EXPECT_GE(prevY, 0.6f * H) << "shown in the first frame below 0.6 H";
      // Comparing with the count from before the frame ties the sound to this very label and
      // allows no second one.
      EXPECT_EQ(countWoosh(audio) - wooshBefore, 1);
    }
    if (!travelBefore && game->travelLabel->isVisible()) {
      travelAt = frames;
      EXPECT_EQ(countWoosh(audio) - wooshBefore, 1);
      // The first label must have reached its full scale of 2.6 by the time the second appears,
      // five frames later.
      EXPECT_FLOAT_EQ(game->trappedLabel->getScale(), 2.6f);
    }
    if (firstRecoil < 0 && copter.getActionByTag(GameLayer::kRecoilMoveTag)) {
      firstRecoil = frames;
      EXPECT_LE(y, 0.5f * H);
      EXPECT_GT(prevY, 0.5f * H) << "first recoil in the first frame at or below 0.5 H";
      EXPECT_NE(copter.getActionByTag(GameLayer::kRecoilTurnTag), nullptr);
      // The recoil takes the place of the drop and the rocking; if these went on, two sets of
      // actions would move and turn the copter at once.
      EXPECT_EQ(copter.getActionByTag(GameLayer::kDropTag), nullptr);
      EXPECT_EQ(copter.getActionByTag(GameLayer::kRockingTag), nullptr);
    }
    if (wasShaking && !game->camera->shaking) shakeEnd = frames;
    // Written only while the camera still shakes, so after the loop it holds the opacity of the
    // last shaken frame, from which the darkening goes on.
    if (game->camera->shaking && arrival > 0) lastFlicker = fade->getOpacity();
    // The skip label shows through the whole intro for a returning player.
    EXPECT_TRUE(game->skipLabel->isVisible()) << frames;
    prevY = y;
  }
  EXPECT_EQ(arrival, 180) << "the 3 s approach";
  EXPECT_EQ(travelAt - trappedAt, 5);
  EXPECT_EQ(countWoosh(audio), 2);
  EXPECT_GT(firstRecoil, trappedAt);
  EXPECT_EQ(shakeEnd - arrival, 180) << "the 3 s shake";
  ASSERT_GE(lastFlicker, 0);
  EXPECT_LE(lastFlicker, 193);
  // Without a skip the darkening ends at 250, 1 a frame from where the
  // last shaken frame left it, the frame the shake ends in included.
  EXPECT_EQ(fade->getOpacity(), 250);
  // If the last shaken frame left the opacity at 100, 150 frames are needed to reach 250. The
  // frame in which the shake ends is the first of them, hence the + 1.
  EXPECT_EQ(frames - shakeEnd + 1, 250 - lastFlicker);
  EXPECT_EQ(game->fadeLayer, nullptr);
  EXPECT_TRUE(game->isScheduled(GameLayer::kInitMoveKey));
  EXPECT_FALSE(game->trappedLabel->isVisible());
  EXPECT_FALSE(game->skipLabel->isVisible());
  // The fly-in has to get the copter opaque and level, whatever the rocking and the recoils did to
  // it.
  EXPECT_EQ(copter.getOpacity(), 255);
  EXPECT_FLOAT_EQ(copter.getRotation(), 0);
}

// The intro on every screen shape, as 16:9 plays it: the same steps on the
// same frames, and the copter where 16:9 has it, measured from the visible
// area's lower-left corner in visible widths (its right edge, which starts
// at the left edge of the view) and heights (its centre).
struct IntroTrack {
  std::vector<std::pair<std::string, int>> steps;  // what happened, on which frame
  std::vector<zx::Vec2> copter;
};

IntroTrack flyIntro(GameLayer& game, const std::function<void()>& frame) {
  IntroTrack t;
  zx::Sprite& copter = *game.copter->sprite;
  const zx::Vec2 o = game.origin;
  const float W = game.playField.size.width, H = game.playField.size.height;
  auto* sound = SoundManager::getInstance();
  for (int f = 1; f < 900 && game.isScheduled(GameLayer::kStoryUpdateKey); ++f) {
    const bool approach = game.storyPhase() == "approach", shaking = game.camera->shaking;
    const bool trapped = game.trappedLabel->isVisible(), travel = game.travelLabel->isVisible();
    const bool recoiling = copter.getActionByTag(GameLayer::kRecoilMoveTag) != nullptr;
    const bool rotor = sound->isPlaying(SoundManager::COPTERSOUND1);
    frame();
    if (!game.isScheduled(GameLayer::kStoryUpdateKey)) {
      t.steps.emplace_back("hand-over", f);
      break;
    }
    if (approach && game.storyPhase() != "approach") t.steps.emplace_back("arrival", f);
    if (!trapped && game.trappedLabel->isVisible()) t.steps.emplace_back("trapped caption", f);
    if (!travel && game.travelLabel->isVisible()) t.steps.emplace_back("travel caption", f);
    if (!recoiling && copter.getActionByTag(GameLayer::kRecoilMoveTag)) t.steps.emplace_back("recoil", f);
    if (shaking && !game.camera->shaking) t.steps.emplace_back("shake ends", f);
    if (rotor && !sound->isPlaying(SoundManager::COPTERSOUND1)) t.steps.emplace_back("rotor stops", f);
    const zx::Vec2 p = copter.getPosition();
    t.copter.emplace_back((p.x + 0.5f * copter.getContentSize().width - o.x) / W, (p.y - o.y) / H);
  }
  return t;
}

TEST_F(StoryTest, EveryScreenShapePlaysTheIntroAsSixteenByNine) {
  open(ParentScene::createScene());
  const IntroTrack wide = flyIntro(*game, [this] { frame(); });
  ASSERT_EQ(wide.steps.size(), 7u);
  for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1280, 1024}, std::pair{1280, 800},
                             std::pair{1920, 1200}, std::pair{2520, 1080}, std::pair{854, 480}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    zx::Director::getInstance().reset();
    zxtest::useRealAssets(w, h);
    SoundManager::getInstance()->resetForTests();
    zx::seedRandom(1);
    open(ParentScene::createScene());
    const IntroTrack t = flyIntro(*game, [this] { frame(); });
    EXPECT_EQ(t.steps, wide.steps);
    float worst = 0;
    int worstFrame = 0;
    for (size_t f = 0; f < std::min(t.copter.size(), wide.copter.size()); ++f) {
      const zx::Vec2 d = t.copter[f] - wide.copter[f];
      const float off = std::max(std::fabs(d.x), std::fabs(d.y));
      if (off > worst) worst = off, worstFrame = int(f) + 1;
    }
    EXPECT_LT(worst, 0.005f) << worst << " at frame " << worstFrame << ", origin (" << game->origin.x << ", "
                             << game->origin.y << ")";
  }
}

// The screen shapes the captions are checked on.
const std::pair<int, int> kShapes[] = {{1920, 1080}, {1024, 768},  {1280, 1024}, {1280, 800},
                                       {1920, 1200}, {2520, 1080}, {854, 480}};

// Whether `box` (on the play layer) lies inside the view the camera shows.
bool inView(const GameLayer& game, const zx::Rect& box) {
  const zx::Vec2 at = game.camera->viewPosition + game.origin;
  const float e = 0.5f;
  return box.getMinX() >= at.x - e && box.getMaxX() <= at.x + game.playField.size.width + e &&
         box.getMinY() >= at.y - e && box.getMaxY() <= at.y + game.playField.size.height + e;
}

TEST_F(StoryTest, TheIntrosCaptionsFitTheViewOnEveryShape) {
  for (const auto& [w, h] : kShapes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    zx::Director::getInstance().reset();
    zxtest::useRealAssets(w, h);
    zx::seedRandom(1);
    open(ParentScene::createScene());
    // Until both have zoomed in and the shake has stopped.
    while (introRunning() && (game->camera->shaking || !game->travelLabel->isVisible())) frame();
    ASSERT_TRUE(introRunning());
    for (const zx::Label* caption : {game->trappedLabel.get(), game->travelLabel.get()}) {
      EXPECT_LE(caption->getScale(), 1.0f);
      EXPECT_TRUE(inView(*game, caption->getBoundingBox())) << caption->getString();
    }
  }
}

TEST_F(StoryTest, SecondRecoilWhileStillLowInTheShake) {
  open(ParentScene::createScene());
  zx::Sprite& copter = *game->copter->sprite;
  while (!copter.getActionByTag(GameLayer::kRecoilMoveTag) && introRunning()) frame();
  // A recoil repeats only while the camera shakes, so the test would prove nothing if the shake
  // were already over.
  ASSERT_TRUE(game->camera->shaking);
  const int afterFirst = copter.getNumberOfRunningActions();
  // Held low by hand: the next shaken frame recoils again.
  copter.setPositionY(0.3f * H);
  frame();
  // A recoil is a pair of actions, one for the move and one for the turn, so a second one adds two
  // to those still running.
  EXPECT_EQ(copter.getNumberOfRunningActions(), afterFirst + 2);
  // Put back high: no further recoil.
  copter.setPositionY(0.7f * H);
  const int afterSecond = copter.getNumberOfRunningActions();
  frame();
  // Not an exact match, since running actions may finish in this frame; the count just must not
  // grow.
  EXPECT_LE(copter.getNumberOfRunningActions(), afterSecond);
}

TEST_F(StoryTest, RotorStopsInTheDarkeningOnlyFarEnoughRight) {
  struct Case {
    const char* name;
    float xOfWidth;  // where the copter is held through the darkening
    bool stoppedBeforeHandOver;
  };
  for (const Case& c : {Case{"far right", 0.8f, true}, Case{"short of the mark", 0.3f, false}}) {
    SCOPED_TRACE(c.name);
    open(ParentScene::createScene());
    zx::Sprite& copter = *game->copter->sprite;
    while (game->storyPhase() != "drop" && introRunning()) frame();
    // Held from the drop on, so that the darkening's first frame already
    // finds it there (the recoils would carry it on).
    while (game->storyPhase() == "drop") {
      copter.stopAllActions();
      copter.setPositionX(c.xOfWidth * W);
      frame();
    }
    ASSERT_EQ(game->storyPhase(), "darkening");
    bool stopped = false;
    while (introRunning()) {
      stopped = !SoundManager::getInstance()->isPlaying(SoundManager::COPTERSOUND1);
      frame();
    }
    EXPECT_EQ(stopped, c.stoppedBeforeHandOver);
  }
}

TEST_F(StoryTest, SkipLabelOnlyForReturningPlayers) {
  struct Case {
    const char* name;
    int gamesPlayed;
    const char* how;  // "touch", "enter", "space"
    bool skips;
  };
  const Case cases[] = {
      {"first player, touch", 0, "touch", false}, {"first player, space", 0, "space", false},
      {"returning, touch", 1, "touch", true},     {"returning, enter", 5, "enter", true},
      {"returning, space", 5, "space", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The number of games is set before the scene is opened, and each case opens a new scene.
    profile::set(profile::NOGAMES, c.gamesPlayed);
    open(ParentScene::createScene());
    // Half a second into the intro is well before the end of the 3 s approach, so an intro that
    // stops here was stopped by the input.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(game->skipLabel->isVisible(), c.gamesPlayed != 0);
    auto& events = zx::Director::getInstance().getEventDispatcher();
    const std::string how = c.how;
    if (how == "touch") {
      // Just outside the label's own box, inside twice its size.
      const zx::Vec2 p =
          game->skipLabel->getPosition() + zx::Vec2(0.9f * game->skipLabel->getContentSize().width, 0);
      events.touchBegan(1, p);
      events.touchEnded(1, p);
    } else {
      const zx::KeyCode key = how == "enter" ? zx::KeyCode::ENTER : zx::KeyCode::SPACE;
      events.keyPressed(key);
      events.keyReleased(key);
    }
    // The result is checked after one more frame, so a skip may take effect during that frame but
    // no later.
    frame();
    EXPECT_EQ(introRunning(), !c.skips);
    // A skip leads straight into the fly-in; a first player's input must leave the intro running
    // and the fly-in unscheduled.
    EXPECT_EQ(game->isScheduled(GameLayer::kInitMoveKey), c.skips);
    if (c.skips) {
      EXPECT_EQ(game->fadeLayer, nullptr);
      EXPECT_FALSE(game->skipLabel->isVisible());
    }
  }
}

TEST_F(StoryTest, RetryNeverReplaysTheIntro) {
  profile::set(profile::NOGAMES, 1);
  open(ParentScene::createScene());
  game->playGame();
  // The first fly-in is flown to its end, so that finding one scheduled after retry() shows that a
  // new one was started.
  for (int n = 0; game->isScheduled(GameLayer::kInitMoveKey) && n < 400; ++n) frame();
  game->retry();
  frame();
  EXPECT_FALSE(introRunning());
  EXPECT_TRUE(game->isScheduled(GameLayer::kInitMoveKey));
  EXPECT_FALSE(game->skipLabel->isVisible());
  EXPECT_FALSE(game->trappedLabel->isVisible());
}

TEST_F(StoryTest, RunSceneStartsTheFlyInAtOnce) {
  // This scene has no intro, so there is no layer to fade either, and the fly-in is already
  // scheduled before the first frame.
  open(ParentScene::createRunScene());
  EXPECT_FALSE(introRunning());
  EXPECT_TRUE(game->isScheduled(GameLayer::kInitMoveKey));
  EXPECT_EQ(game->fadeLayer, nullptr);
}

TEST_F(StoryTest, FirstTimePlayerFliesThePracticeBeforeTheIntro) {
  // Undoes what SetUp() stored; it has to happen before open() for the scene to see it.
  profile::set(profile::TUTORIALCOMPLETED, false);
  open(ParentScene::createScene());
  EXPECT_TRUE(game->tutorialMode);
  EXPECT_FALSE(introRunning());
  EXPECT_FALSE(game->skipLabel->isVisible());
}

TEST_F(StoryTest, ReducedFlashingIntroPulsesCalmlyToTheSameEnd) {
  profile::set(profile::REDUCEFLASHING, true);
  open(ParentScene::createScene());
  auto fade = game->fadeLayer;
  std::vector<int> shaken;
  int shakeFrames = 0;
  while (introRunning()) {
    frame();
    // Opacities are collected only in the drop phase, which lasts as long as the shake. The
    // darkening after it rises by itself and is not part of the pulse.
    if (game->storyPhase() == "drop") {
      shaken.push_back(fade->getOpacity());
      ++shakeFrames;
    }
  }
  // An empty list would pass the step and turn checks, and max_element would then have no value to
  // read.
  ASSERT_GT(shaken.size(), 100u);
  EXPECT_EQ(shakeFrames, 180);
  // The bound works out at about 41: a slope of 2403 a second over one frame is 40, plus 1 for
  // rounding. The random flicker would jump further than that.
  EXPECT_LE(largestStep(shaken), kMaxCalmStep);
  // 3 s at most 3 Hz: at most 18 turning points.
  EXPECT_LE(turningPoints(shaken), 18);
  EXPECT_LE(*std::max_element(shaken.begin(), shaken.end()), 193);
  // Reduced flashing changes the way there but not the end: the same darkness as in the normal
  // intro.
  EXPECT_EQ(fade->getOpacity(), 250);
}

// The ending: strobe, glide, "YOU SURVIVED !!", the profile and the credits.
struct EndingCase {
  // Also used as the name of the test, so it has to be made of letters and digits, as GoogleTest
  // asks.
  const char* name;
  bool blinking;  // still flickering from a continue at the goal
  bool reduceFlashing;
};

// Runs the StoryTest setup once for each EndingCase, so the three endings start from fresh
// profiles and share nothing.
class EndingTest : public StoryTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, GoalToCreditsWithTheRunCreditedOnce) {
  const EndingCase& c = GetParam();
  profile::set(profile::REDUCEFLASHING, c.reduceFlashing);
  profile::set(profile::TOTALCOINS, 100);
  profile::set(profile::BESTSCORE, 1234);
  profile::set(profile::GAMECOMP, 2);
  profile::set(profile::NOGAMES, 7);
  profile::set(profile::TOTALSCORE, 5000);
  profile::set(profile::TEN2000, 1);
  profile::set(profile::FIVE3000, 0);
  startRunNearGoal(42);
  if (c.blinking) {
    game->blinking = true;
    game->continuePoint = game->copter->sprite->getPosition();
  }
  ASSERT_TRUE(flyToGoal());
  EXPECT_FALSE(game->isUpdateScheduled());
  EXPECT_EQ(game->storyPhase(), "strobe");
  ASSERT_NE(game->flashLayer, nullptr);
  // The caption of the glide is drawn with the play field, as it will show.
  ASSERT_NE(game->survivedLabel, nullptr);
  const int captionBuilds = game->survivedLabel->textureRebuilds();
  EXPECT_GE(captionBuilds, 1);
  EXPECT_GE(game->ghost->tag()->stripRebuilds(), 1) << "the ghost's tag, too, made with the play field";

  // The strobe: every frame until the first whose time passes 3.9 s.
  std::vector<int> strobe;
  float timer = 0;
  while (game->storyPhase() == "strobe") {
    timer = game->sequenceTimer;
    frame();
    if (game->storyPhase() == "strobe") {
      EXPECT_LE(game->sequenceTimer, 3.9f);
      strobe.push_back(game->flashLayer->getOpacity());
    }
  }
  EXPECT_GT(timer + kDt, 3.9f) << "the strobe ends in the first frame past 3.9 s";
  EXPECT_NEAR(strobe.size(), 234u, 1u);
  if (c.reduceFlashing) {
    EXPECT_LE(largestStep(strobe), kMaxCalmStep);
    EXPECT_LE(turningPoints(strobe), 24);  // 3.9 s at most 3 Hz
  } else {
    EXPECT_GT(turningPoints(strobe), 100) << "a new random flash every frame";
  }
  EXPECT_FALSE(game->flashLayer->isVisible());

  // The glide, timed from the drop u to the ground.
  ASSERT_EQ(game->storyPhase(), "glide");
  zx::Sprite& copter = *game->copter->sprite;
  EXPECT_EQ(copter.getOpacity(), 255);
  const zx::Sprite& ground = *game->world->ground[0];
  const zx::Vec2 start = copter.getPosition();
  const float u = (start.y - 0.5f * copter.getContentSize().height) -
                  (ground.getPositionY() + 0.45f * ground.getContentSize().height);
  ASSERT_GT(u, 0);
  ASSERT_NE(game->survivedLabel, nullptr);
  EXPECT_EQ(game->survivedLabel->getString(), "YOU SURVIVED !!");
  for (const auto& rock : game->world->farNRocks) EXPECT_FALSE(rock->isVisible());
  for (const auto& rock : game->world->farVRocks) EXPECT_FALSE(rock->isVisible());
  for (const auto& rock : game->world->groundRocksS) EXPECT_LT(rock.sprite->getPositionY(), 0);
  const zx::Vec2 labelStart = game->survivedLabel->getPosition();

  const float landSeconds = 2.0f + 1.5f * u / H;
  const float creditsSeconds = 2.0f + 2.4f * u / H;
  int glideFrames = 0;
  bool landedLevel = false;
  while (game->storyPhase() == "glide" && glideFrames < 2000) {
    frame();
    ++glideFrames;
    if (glideFrames == static_cast<int>(std::ceil(landSeconds / kDt)) + 1) {
      EXPECT_NEAR(copter.getPositionY(), start.y - u, 1.0f);
      EXPECT_NEAR(copter.getPositionX(), start.x + 0.8f * u, 1.0f);
      landedLevel = std::fabs(copter.getRotation()) < 0.01f;
    }
    if (glideFrames == 120) {
      EXPECT_NEAR(game->survivedLabel->getPositionX(), labelStart.x - 0.4f * W, 1.0f);
      zx::NullRenderDevice device;
      zx::Renderer renderer(&device);
      game->survivedLabel->visit(renderer, zx::Affine::identity(), 1.0f);
      EXPECT_EQ(game->survivedLabel->textureRebuilds(), captionBuilds) << "shown, it builds nothing";
    }
    if (game->storyPhase() == "glide") {
      EXPECT_EQ(runningScene(), "GameLayer");
    }
  }
  EXPECT_TRUE(landedLevel) << "tips forward on the way, lands level";
  EXPECT_NEAR(glideFrames, creditsSeconds / kDt, 1.5);

  // The profile: the completion, and the winning run as any run end credits it.
  EXPECT_EQ(profile::get(profile::BESTSCORE), 4000);
  EXPECT_EQ(profile::get(profile::GAMECOMP), 3);
  EXPECT_EQ(profile::get(profile::NOGAMES), 8);
  EXPECT_EQ(profile::get(profile::TOTALCOINS), 142);
  EXPECT_EQ(profile::get(profile::TOTALSCORE), 9000);
  EXPECT_EQ(profile::get(profile::COP1DIS), 4000);
  EXPECT_EQ(profile::get(profile::TEN2000), 2);
  EXPECT_EQ(profile::get(profile::FIVE3000), 1);
  EXPECT_EQ(profile::get(profile::TOTALTIME), 600);

  // Credited once, however often asked.
  game->gameOverLayer->creditCompletedRun();
  EXPECT_EQ(profile::get(profile::TOTALCOINS), 142);
  EXPECT_EQ(profile::get(profile::TOTALSCORE), 9000);

  // The 3 s fade into the credits.
  for (int n = 0; n < 200; ++n) frame();
  EXPECT_EQ(runningScene(), "Credits");
  EXPECT_EQ(profile::get(profile::TOTALCOINS), 142);
  EXPECT_EQ(profile::get(profile::NOGAMES), 8);
}

// A signed-in player's first run flown to the goal: the ending checks the
// run-end achievements as a crash would, once, with the game counted.
TEST_F(StoryTest, TheEndingChecksTheRunEndAchievementsOnce) {
  RecordingServices services;
  services.signedIn = true;
  GameServices::setInstance(&services);
  takeAchievementsSent();
  startRunNearGoal(42);
  ASSERT_TRUE(flyToGoal());
  std::vector<int> sent;
  for (int n = 0; n < 2200; ++n) {
    frame();
    for (int number : takeAchievementsSent()) sent.push_back(number);
  }
  GameServices::setInstance(nullptr);
  ASSERT_EQ(runningScene(), "Credits");
  EXPECT_EQ(profile::get(profile::NOGAMES), 1);
  // The first game, the four distances and copter 0's 3000 m, then the
  // credits' own for the first completion.
  EXPECT_EQ(sent, (std::vector<int>{1, 2, 3, 4, 5, 16, 24}));
}

// "YOU SURVIVED !!" stays whole in view from the moment it has slid in until
// the credits fade in, beside the copter gliding down, on every shape; the
// achievement toasts of the ending never cover it.
TEST_F(StoryTest, YouSurvivedStaysInViewAndClearOfTheToastsUntilTheFade) {
  LocalGameServices bridge;  // the desktop bridge, which toasts each unlock
  GameServices::setInstance(&bridge);
  for (const auto& [w, h] : kShapes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    zx::Director::getInstance().reset();
    zxtest::useRealAssets(w, h);
    zx::seedRandom(1);
    // A fresh player's first game: several achievements at once.
    zx::SettingsStore::getInstance().open(profileDir.path + "/" + std::to_string(w) + "x" +
                                          std::to_string(h) + ".db");
    profile::set(profile::TUTORIALCOMPLETED, true);
    startRunNearGoal(250);
    bridge.signIn();
    ASSERT_TRUE(flyToGoal());
    while (game->storyPhase() == "strobe") frame();
    ASSERT_NE(game->survivedLabel, nullptr);
    // The play scene stays on screen through the glide and the fade that
    // follows it, when the run's achievements (and their toasts) come.
    zx::Ptr<zx::Node> play = zx::Director::getInstance().getRunningScene()->self();
    int glide = 0, toastsSeen = 0, outOfView = 0, onCopter = 0, covered = 0;
    for (int n = 0; n < 2000 && runningScene() != "Credits"; ++n) {
      frame();
      if (game->storyPhase() == "glide") ++glide;
      const zx::Rect label = game->survivedLabel->getBoundingBox();
      if (glide > 1.9f / kDt && !inView(*game, label)) ++outOfView;
      if (glide > 1.9f / kDt && label.intersectsRect(game->copter->sprite->getBoundingBox())) ++onCopter;
      // The label on the screen, where the toasts are (the play layer may be
      // drawn at another scale than the screen's units).
      const zx::Rect onScene = game->getNodeToWorldTransform().apply(label);
      const zx::Vec2 at = onScene.origin - game->camera->overlayPosition();
      const zx::Rect shown(at.x, at.y, onScene.size.width, onScene.size.height);
      for (const auto& child : play->getChildren()) {
        if (child->getName() != Toast::kName || !child->isVisible() || child->getChildren().empty()) continue;
        ++toastsSeen;
        if (child->getChildren().front()->getBoundingBox().intersectsRect(shown)) ++covered;
      }
    }
    EXPECT_EQ(outOfView, 0);
    EXPECT_EQ(onCopter, 0);
    EXPECT_GT(toastsSeen, 0);
    EXPECT_EQ(covered, 0);
  }
  GameServices::setInstance(nullptr);
}

// The three rows are the plain ending, one begun while blinking and one with reduced flashing; the
// last argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(Endings, EndingTest,
                         ::testing::Values(EndingCase{"plain", false, false},
                                           EndingCase{"blinking", true, false},
                                           EndingCase{"reducedFlashing", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
