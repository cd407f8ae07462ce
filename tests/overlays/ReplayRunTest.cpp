// Every run is a replay: a seeded run with held and tapped keys, the
// autopilot's flying (coins and pickups), a crash, a continue paid on the
// results panel and a second crash is recorded; played again in the replay
// scene it gives the very same trace, frame for frame. So does the run after
// a retry, whose scenery and lanes start over. Flown again with its own best
// run as the ghost, a run's trace is the same but for the ghost's field.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/BestRuns.h"
#include "app/ProfileKeys.h"
#include "app/Trace.h"
#include "autopilot/Autopilot.h"
#include "engine/Director.h"
#include "engine/NullRenderDevice.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrame.h"
#include "flight/GameLayer.h"
#include "flight/RunTape.h"
#include "overlays/GameOverLayer.h"
#include "overlays/ParentScene.h"
#include "overlays/ReplayScene.h"
#include "tests/support/RealAssets.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kDt = 1.0f / 60;

class ReplayRunTest : public testing::Test {
 protected:
  void SetUp() override { setUpScreen(); }
  // The director's screen, again after each reset.
  void setUpScreen() {
    auto& d = zx::Director::getInstance();
    d.reset();
    d.setRenderer(&renderer);
    zxtest::useRealAssets(1920, 1080);
  }
  void TearDown() override {
    Trace::getInstance().close();
    zx::Director::getInstance().reset();
    zx::SpriteFrameCache::getInstance().removeAll();
    zx::SettingsStore::getInstance().close();
  }

  void freshProfile(const std::string& name) {
    zx::SettingsStore::getInstance().open(dir.path + "/" + name);
    profile::set(profile::TUTORIALCOMPLETED, true);
    profile::set(profile::SOUND, false);
    profile::set(profile::MUSIC, false);
    profile::set(profile::TOTALCOINS, 500);  // the continue's price, and more
  }

  // One frame, traced as the game's frame hook traces it.
  static void frame() {
    auto& d = zx::Director::getInstance();
    d.drawFrame(kDt, false);
    zx::Scene* s = d.getRunningScene();
    Trace::getInstance().writeFrame(d.getTotalFrames(), s ? s->getMainLayerName() : "");
  }

  static void key(zx::KeyCode k, bool down) {
    zx::InputEvent e;
    e.type = down ? zx::InputEvent::Type::KEY_PRESSED : zx::InputEvent::Type::KEY_RELEASED;
    e.key = k;
    zx::Director::getInstance().queueInput(e);
  }
  static void touch(zx::Vec2 at, bool down) {
    zx::InputEvent e;
    e.type = down ? zx::InputEvent::Type::TOUCH_BEGAN : zx::InputEvent::Type::TOUCH_ENDED;
    e.location = at;
    zx::Director::getInstance().queueInput(e);
  }
  static void letGo() {
    for (zx::KeyCode k : {zx::KeyCode::LEFT_ARROW, zx::KeyCode::UP_ARROW, zx::KeyCode::W,
                          zx::KeyCode::RIGHT_ARROW, zx::KeyCode::DOWN_ARROW, zx::KeyCode::S})
      key(k, false);
  }
  // Dives until the results panel is down and answers.
  static void diveUntilThePanel(GameLayer* game, GameOverLayer* panel) {
    key(zx::KeyCode::RIGHT_ARROW, true);
    for (int i = 0; i < 1500 && !(panel->isVisible() && !panel->isScheduled("gameOver")); ++i) frame();
    key(zx::KeyCode::RIGHT_ARROW, false);
    ASSERT_EQ(game->currentPhase(), "runend");
  }

  // The run: held climb, taps, the autopilot, a crash, a continue, the
  // autopilot again, a second crash; traced into `trace`. With `retried`, a
  // first run dives into the ground and the panel's retry starts this one.
  void flyTheRun(const std::string& trace, bool retried = false, uint64_t seed = 20261224) {
    setUpScreen();
    auto& d = zx::Director::getInstance();
    ASSERT_TRUE(Trace::getInstance().open(trace));
    zx::seedRandom(seed);
    d.runWithScene(ParentScene::createRunScene());
    frame();
    GameLayer* game = ParentScene::findField(d.getRunningScene());
    ASSERT_TRUE(game);
    auto* panel = dynamic_cast<GameOverLayer*>(game->gameOverLayer);
    ASSERT_TRUE(panel);
    for (int i = 0; i < 600 && !game->isUpdateScheduled(); ++i) frame();
    if (retried) {
      diveUntilThePanel(game, panel);
      touch(panel->retryButton->getPosition(), true);
      frame();
      touch(panel->retryButton->getPosition(), false);
      frame();
      ASSERT_EQ(game->currentPhase(), "flyin") << "the retry was not taken";
      for (int i = 0; i < 600 && !game->isUpdateScheduled(); ++i) frame();
    }
    for (int i = 0; i < 110; ++i) {
      if (i == 5) key(zx::KeyCode::LEFT_ARROW, true);  // held two thirds of a second
      if (i == 45) key(zx::KeyCode::LEFT_ARROW, false);
      if (i == 60 || i == 80) key(zx::KeyCode::W, true);  // taps of two frames
      if (i == 62 || i == 82) key(zx::KeyCode::W, false);
      frame();
    }
    autopilot::Autopilot pilot;
    for (int i = 0; i < 900 && game->currentPhase() == "flight"; ++i) {
      pilot.tick();
      frame();
    }
    letGo();
    diveUntilThePanel(game, panel);
    const zx::Size cs = panel->continueButton->getContentSize();
    const zx::Vec2 c = panel->continueButton->getPosition() + zx::Vec2(0.5f * cs.width, 0.5f * cs.height);
    touch(c, true);
    frame();
    touch(c, false);
    frame();
    ASSERT_EQ(panel->records.continuesUsed, 1) << "the continue was not taken";
    for (int i = 0; i < 300 && game->currentPhase() != "runend"; ++i) {
      pilot.tick();
      frame();
    }
    letGo();
    diveUntilThePanel(game, panel);
    for (int i = 0; i < 30; ++i) frame();
    recorded = game->tape->recorded();
    Trace::getInstance().close();
    d.reset();
  }

  void flyAndReplay(bool retried, uint64_t seed = 20261224);

  struct Line {
    int frame = 0;
    std::string phase;
    std::string body;  // the line without what may differ: frame, scene, profile writes, ghost, records
    std::string ghost;
    int coins = 0;
  };
  static std::vector<Line> readTrace(const std::string& path) {
    std::vector<Line> out;
    std::ifstream in(path);
    std::string text;
    bool flying = false;
    while (std::getline(in, text)) {
      rapidjson::Document d;
      d.Parse(text.c_str());
      if (d.HasParseError() || !d.HasMember("phase")) continue;
      // From the run's first step of the fly-in on.
      flying = flying || std::string(d["phase"].GetString()) == "flyin";
      if (!flying) continue;
      Line l;
      l.frame = d["frame"].GetInt();
      l.phase = d["phase"].GetString();
      if (d.HasMember("hud")) l.coins = d["hud"]["coins"].GetInt();
      if (d.HasMember("ghost")) l.ghost = d["ghost"].IsNull() ? "null" : "racing";
      for (const char* k : {"frame", "scene", "profile", "ghost", "autopilot", "achievements"})
        d.EraseMember(k);
      // Whether an end is a new best is the profile's say, not the run's:
      // the watcher's profile holds other records than the player's.
      if (d.HasMember("gameover")) d["gameover"].EraseMember("newBest");
      rapidjson::StringBuffer b;
      rapidjson::Writer<rapidjson::StringBuffer> w(b);
      d.Accept(w);
      l.body = b.GetString();
      out.push_back(l);
    }
    return out;
  }

  zx::NullRenderDevice device{1920, 1080};
  zx::Renderer renderer{&device};
  zxtest::TempDir dir;
  Replay recorded;
};

// Flies the run (after a retry or not), then plays it again on an empty profile.
void ReplayRunTest::flyAndReplay(bool retried, uint64_t seed) {
  // Files of their own for each seed a test flies.
  const std::string run = dir.path + "/" + std::to_string(seed) + "-";
  freshProfile(std::to_string(seed) + "-player.db");
  flyTheRun(run + "flown.jsonl", retried, seed);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(recorded.retry, retried);
  std::vector<Line> flown = readTrace(run + "flown.jsonl");
  // The retried run's lines: from its own fly-in on.
  if (retried) {
    size_t second = 1;
    while (second < flown.size() && !(flown[second].phase == "flyin" && flown[second - 1].phase != "flyin"))
      ++second;
    ASSERT_LT(second, flown.size());
    flown.erase(flown.begin(), flown.begin() + long(second));
  }
  ASSERT_GT(flown.size(), 1000u);
  int coins = 0;
  for (const Line& l : flown) coins = std::max(coins, l.coins);
  EXPECT_GT(coins, 0) << "the run took no coin (claims " << recorded.coins << ")";
  EXPECT_GT(recorded.events.size(), 10u);

  // Played again in the replay scene, on another profile with nothing in it.
  zx::SettingsStore::getInstance().close();
  zx::SettingsStore::getInstance().open(run + "watcher.db");
  ASSERT_TRUE(Trace::getInstance().open(run + "played.jsonl"));
  zx::seedRandom(7);  // whatever the session drew before
  setUpScreen();
  auto& d = zx::Director::getInstance();
  auto scene = ReplayScene::create(bestruns::Watch{recorded, "menu", false});
  auto* replay = static_cast<ReplayScene*>(scene.get());
  d.runWithScene(scene);
  for (size_t i = 0; i < flown.size() + 10 && !replay->leaving(); ++i) frame();
  Trace::getInstance().close();
  const std::vector<Line> played = readTrace(run + "played.jsonl");

  ASSERT_GE(played.size(), flown.size());
  size_t same = 0;
  for (; same < flown.size() && same < played.size(); ++same)
    if (flown[same].body != played[same].body) break;
  EXPECT_EQ(same, flown.size()) << "the replay parts from the run at its frame " << same << ":\n"
                                << flown[std::min(same, flown.size() - 1)].body << "\n"
                                << played[std::min(same, played.size() - 1)].body;
  const ReplayScene::Outcome& got = ReplayScene::lastOutcome();
  EXPECT_TRUE(got.ended);
  EXPECT_EQ(got.distance, recorded.distance);
  EXPECT_EQ(got.coins, recorded.coins);
  EXPECT_EQ(got.frames, recorded.frames);
  // The replay saved nothing: the watcher's profile holds no run.
  d.reset();
  scene.reset();
  EXPECT_EQ(profile::get(profile::NOGAMES), 0);
  EXPECT_FALSE(bestruns::bestOf(0));
}

TEST_F(ReplayRunTest, ARecordedRunPlaysAgainToTheSameTrace) {
  flyAndReplay(false);
}

// The runs before a retry took bodies out of the pool and put them back;
// on these seeds the retried run then rests on the ground across a seam
// between its two slabs, where which body is a contact's first decides
// the last bits of the copter's speed.
TEST_F(ReplayRunTest, ARetriedRunPlaysAgainToTheSameTrace) {
  for (uint64_t seed : {20261224u, 20261231u, 20261232u, 20261238u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    flyAndReplay(true, seed);
    if (HasFatalFailure()) return;
    zx::SettingsStore::getInstance().close();
  }
}

TEST_F(ReplayRunTest, TheGhostChangesNothingButItsOwnField) {
  freshProfile("first.db");
  flyTheRun(dir.path + "/alone.jsonl");
  ASSERT_FALSE(HasFatalFailure());
  const Replay best = recorded;
  // The same run again, on a profile that holds that run as the best.
  zx::SettingsStore::getInstance().close();
  freshProfile("second.db");
  ASSERT_TRUE(bestruns::offer(best));
  flyTheRun(dir.path + "/raced.jsonl");
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<Line> alone = readTrace(dir.path + "/alone.jsonl");
  const std::vector<Line> raced = readTrace(dir.path + "/raced.jsonl");
  ASSERT_EQ(alone.size(), raced.size());
  int racing = 0;
  for (size_t i = 0; i < alone.size(); ++i) {
    ASSERT_EQ(alone[i].body, raced[i].body) << "frame " << alone[i].frame;
    EXPECT_TRUE(alone[i].ghost.empty()) << "a ghost without a best run";
    racing += raced[i].ghost == "racing";
  }
  EXPECT_GT(racing, 1000) << "the ghost did not race";
}

}  // namespace
