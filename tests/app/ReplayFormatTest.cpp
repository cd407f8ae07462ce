// The replay file: what is written reads back the same, a damaged or foreign
// file is refused with a reason, and a file of a later version or of other
// content is told apart from a damaged one (the command line refuses it with
// a clear message instead of playing it wrong).
#include <gtest/gtest.h>

#include <string>

#include "app/Replay.h"

namespace {

Replay sample() {
  Replay r;
  r.content = replayContentIdOf({"a", "b"});
  r.seed = 0x853c49e6748fea9bULL;
  r.sceneSeed = 0x0123456789abcdefULL;
  r.copter = 3;
  r.balance = 150;
  r.screenWidth = 2520;
  r.screenHeight = 1080;
  r.visibleWidth = 2560;
  r.visibleHeight = 1097;
  r.daily = 20270104;
  r.distance = 412;
  r.coins = 17;
  r.frames = 1830;
  r.trackX = {356, 362, -20};
  r.trackY = {1687, 1688, 1700};
  r.trackA = {0, -150, 95};
  ReplayEvent held{12, ReplayEvent::Kind::KEY_DOWN, zx::KeyCode::LEFT_ARROW, 0, 0};
  ReplayEvent let{52, ReplayEvent::Kind::KEY_UP, zx::KeyCode::LEFT_ARROW, 0, 0};
  // A touch at a point no short decimal holds: it must come back bit for bit.
  ReplayEvent tap{52, ReplayEvent::Kind::TOUCH_DOWN, zx::KeyCode::NONE, 1280.0f / 3.0f, 0.1f};
  ReplayEvent up{53, ReplayEvent::Kind::TOUCH_UP, zx::KeyCode::NONE, 1280.0f / 3.0f, 0.1f};
  r.events = {held, let, tap, up};
  return r;
}

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
  const Replay r = sample();
  Replay back;
  std::string why;
  ASSERT_EQ(readReplay(writeReplay(r), back, why), ReplayRefusal::NONE) << why;
  EXPECT_EQ(back, r);
  // A run with no events and no path (ended in its first frame) too.
  Replay bare = sample();
  bare.events.clear();
  bare.trackX.clear();
  bare.trackY.clear();
  bare.trackA.clear();
  ASSERT_EQ(readReplay(writeReplay(bare), back, why), ReplayRefusal::NONE) << why;
  EXPECT_EQ(back, bare);
  // A retry's run: its scenery was placed from its own seed.
  Replay retried = sample();
  retried.retry = true;
  retried.sceneSeed = 0;
  ASSERT_EQ(readReplay(writeReplay(retried), back, why), ReplayRefusal::NONE) << why;
  EXPECT_EQ(back, retried);
}

TEST(ReplayFormat, RefusesWhatItCannotPlayTheSame) {
  const std::string good = writeReplay(sample());
  auto edit = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string text;
    ReplayRefusal refusal;
  } cases[] = {
      {"empty", "", ReplayRefusal::MALFORMED},
      {"another file", "<html>\n", ReplayRefusal::MALFORMED},
      {"a later version", edit("zephyrix-replay 1", "zephyrix-replay 2"), ReplayRefusal::NEWER_VERSION},
      {"version 0", edit("zephyrix-replay 1", "zephyrix-replay 0"), ReplayRefusal::MALFORMED},
      {"cut short", good.substr(0, good.size() / 2), ReplayRefusal::MALFORMED},
      {"no end", edit("end\n", ""), ReplayRefusal::MALFORMED},
      {"text after the end", good + "event 900 key down 26\n", ReplayRefusal::MALFORMED},
      {"a field twice", edit("coins 17\n", "coins 17\ncoins 18\n"), ReplayRefusal::MALFORMED},
      {"a field missing", edit("balance 150\n", ""), ReplayRefusal::MALFORMED},
      {"an unknown field", edit("coins 17\n", "coins 17\nspeed 9\n"), ReplayRefusal::MALFORMED},
      {"frames going back", edit("event 52 key up", "event 11 key up"), ReplayRefusal::MALFORMED},
      {"a copter not in the catalogue", edit("copter 3", "copter 7"), ReplayRefusal::MALFORMED},
      {"a negative distance", edit("distance 412", "distance -412"), ReplayRefusal::MALFORMED},
      {"a touch off the map", edit("touch up 426.666656", "touch up 1e30"), ReplayRefusal::MALFORMED},
      {"a touch that is not a number", edit("touch up 426.666656", "touch up nan"), ReplayRefusal::MALFORMED},
      {"a bad path point", edit("track 4 356,1687,0", "track 4 356;1687"), ReplayRefusal::MALFORMED},
      {"another path step", edit("track 4 ", "track 5 "), ReplayRefusal::MALFORMED},
      {"a seed that is not hex", edit("seed 853c", "seed x53c"), ReplayRefusal::MALFORMED},
      {"a start of neither kind", edit("start first", "start second"), ReplayRefusal::MALFORMED},
      {"a first run without its scene seed", edit("start first 0123456789abcdef", "start first"),
       ReplayRefusal::MALFORMED},
  };
  for (const Case& c : cases) {
    Replay r;
    std::string why;
    EXPECT_EQ(readReplay(c.text, r, why), c.refusal) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(ReplayFormat, OtherContentIsRefusedWithItsReason) {
  const Replay r = sample();
  const std::string text = writeReplay(r);
  Replay out;
  std::string why;
  EXPECT_EQ(checkReplay(text, r.content, out, why), ReplayRefusal::NONE) << why;
  // One byte of one content file changed is other content.
  const std::string other = replayContentIdOf({"a", "c"});
  ASSERT_NE(other, r.content);
  EXPECT_EQ(checkReplay(text, other, out, why), ReplayRefusal::OTHER_CONTENT);
  EXPECT_NE(why.find("would not play the same"), std::string::npos) << why;
  // The files' boundaries count: "ab" + "" is not "a" + "b".
  EXPECT_NE(replayContentIdOf({"ab", ""}), replayContentIdOf({"a", "b"}));
}

}  // namespace
