// Obstacle patterns are fair: a copter can always fly a lane, rocks do not pop
// into view, and a lane's older pattern leaves the view before it is reused.
//
// The lane model: a lane one field height tall (11.25 m on every screen shape)
// with walls at its top and bottom (the neighbouring lanes hold patterns drawn
// independently). Rocks block as boxes of their frame size; the spinner as the
// circle its outline sweeps; the gravity field as its full circle, since its
// pull is too strong to fly through. The largest copter must find its own
// height plus 352 units (2.75 m) of vertical room - how closely a player holds
// a height, in metres whatever the copter's size - and may climb or dive at
// 60 % of its top rate: the climb limit a x 10 m/s against the forward cap of
// 10 m/s makes that rate one lane height per 20 m.
// Nothing may reach below its lane (gravity fields may reach up into the next),
// so the lowest lane is never blocked from outside and the sky always has a
// way through.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "BuiltArt.h"
#include "PatternGeometry.h"

using namespace zxcontent;

namespace {

constexpr double kSlope = 0.6;

// Lanes of several shapes for the lane model's own tests, in class-1 design
// units (the file's patterns are checked on the game's fields, gameScreens()).
const Screen kScreens[] = {{"21:9", 2560, 2560.0 * 9 / 21, 176},
                           {"16:9", 2560, 1440, 352},
                           {"16:10", 2560, 1600, 352},
                           {"5:4", 1800, 1440, 352},
                           {"4:3", 2560, 1920, 352}};

// Sizes from the sizes used in the game's own layouts, for the model's own test.
RockSizes referenceSizes() {
  RockSizes s;
  s.normalW = 384, s.normalH = 352, s.volcanoW = 416, s.volcanoH = 368, s.giganticW = 768, s.giganticH = 512;
  s.spinnerH = 320, s.spinnerRadius = 160, s.fieldRadius = 480, s.tokenHalf = 64, s.coin = 64;
  s.fireballW = 144, s.fireballH = 96;
  return s;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "  " + l + "\n";
  return out;
}

std::vector<PatternRecord> rocks(std::initializer_list<PatternRecord> list) {
  return list;
}

}  // namespace

// The lane model itself, on patterns whose fate is plain to see.
TEST(LaneModel, TellsFlyablePatternsFromBlockedOnes) {
  const RockSizes sizes = referenceSizes();
  const Copter copter{368, 176};
  struct Case {
    const char* what;
    std::vector<PatternRecord> rocks;
    int screen;  // index into kScreens
    bool flyable;
  };
  const Case cases[] = {
      {"one rock low", rocks({{0.4, 0.2, 0}}), 1, true},
      {"rocks hugging both walls leave a channel", rocks({{0.4, 0.17, 0}, {0.4, 0.83, 0}}), 1, true},
      {"two rocks narrowing the middle", rocks({{0.4, 0.3, 0}, {0.4, 0.75, 0}}), 1, false},
      {"a gravity field across the lane", rocks({{0.4, 0.5, 1}}), 1, false},
      {"a field high in the lane", rocks({{0.4, 0.9, 1}}), 1, true},
      {"low then high, far apart", rocks({{0.3, 0.2, 0}, {0.7, 0.8, 0}}), 0, true},
      {"low gigantic then high gigantic, too close to dodge", rocks({{0.3, 0.24, 4}, {0.9, 0.76, 4}}), 0,
       false},
      {"the same, with room to climb", rocks({{0.3, 0.24, 4}, {1.5, 0.76, 4}}), 0, true},
      {"a spinner in the middle of a short lane", rocks({{0.4, 0.5, 3}}), 0, true},
      {"two spinners closing a short lane", rocks({{0.4, 0.3, 3}, {0.4, 0.7, 3}}), 0, false},
  };
  for (const auto& c : cases) {
    auto stuck = blockedAt(c.rocks, sizes, kScreens[c.screen], copter, kSlope);
    EXPECT_EQ(!stuck.has_value(), c.flyable) << c.what << " on " << kScreens[c.screen].name;
  }
}

TEST(LaneModel, FairnessRulesCatchPopInLastRockStrayPowerUpsAndBuriedCoins) {
  const RockSizes sizes = referenceSizes();
  const Copter copter{368, 176};
  struct Case {
    const char* what;
    std::vector<PatternRecord> records;
    const char* expected;
  };
  const Case cases[] = {
      {"a fair pattern", {{0.4, 0.2, 0}, {0.6, 0.6, -1}}, ""},
      {"a rock at the launch point", {{0.05, 0.2, 0}, {0.6, 0.2, 0}, {0.6, 0.6, -1}}, "pops into view"},
      {"a last rock too near the launch point", {{0.1, 0.8, 1}, {0.8, 0.2, -1}}, "last rock"},
      {"a rock through the lane floor", {{0.4, 0.05, 0}, {0.6, 0.6, -1}}, "below its lane"},
      {"a power-up inside a rock", {{0.4, 0.2, 0}, {0.4, 0.2, -1}}, "power-up sits in a rock"},
      {"a closed lane", {{0.4, 0.5, 1}, {0.8, 0.2, -1}}, "no way through"},
      {"coins on a low rock under a high one close by",
       {{0.3, 0.2, 0}, {0.35, 0.5, 0}, {0.8, 0.8, -1}},
       "coins on a rock sit in another rock"},
  };
  for (const auto& c : cases) {
    PatternBook book;
    book["easiestnr"]["0"] = c.records;
    std::string all = joined(fairnessProblems(book, sizes, kScreens[1], copter, kSlope));
    if (std::string(c.expected).empty())
      EXPECT_TRUE(all.empty()) << c.what << ":\n" << all;
    else
      EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << " not reported; got:\n" << all;
  }
}

TEST(PatternFile, EveryPatternIsFairOnEveryScreen) {
  const BuiltArt& art = builtArt();
  ASSERT_TRUE(art.problems.empty()) << joined(art.problems);
  std::string error;
  auto book = readPatterns(std::string(ZX_ASSET_DIR) + "/obsPattern.json", error);
  ASSERT_TRUE(book) << error;
  for (const auto& screen : gameScreens()) {
    auto problems = fairnessProblems(*book, art.sizes, screen, art.copter, kSlope);
    EXPECT_TRUE(problems.empty()) << joined(problems);
  }
}
