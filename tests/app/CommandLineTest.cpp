/*
 * Hands argument lists, without the program's name, straight to parseCommandLine and compares what
 * it leaves in LaunchOptions. A good list must return true and fill the fields; a bad one must
 * return false and leave a message in the error string. Each list gets a fresh LaunchOptions and
 * error string, so no case can pass on values left by the one before. The usage text is checked on
 * its own, by looking for the options' names in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

TEST(CommandLine, ReadsEveryOption) {
  LaunchOptions o;
  std::string err;
  // ASSERT rather than EXPECT: after a refused list the fields below would only add noise.
  // --headless stands alone, the other options here take the next argument as their value.
  ASSERT_TRUE(parseCommandLine(
      {"--headless", "--size",    "854x480",      "--frames", "301",          "--seed",    "42",
       "--profile",  "/tmp/p.db", "--screenshot", "0:a.png",  "--screenshot", "300:b.PNG", "--input",
       "in.txt",     "--trace",   "t.jsonl",      "--start",  "play",         "--assets",  "/x"},
      o, err))
      << err;
  EXPECT_TRUE(o.app.headless);
  EXPECT_EQ(o.app.width, 854);
  EXPECT_EQ(o.app.height, 480);
  EXPECT_EQ(o.app.frames, 301);
  EXPECT_TRUE(o.hasSeed);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.profilePath, "/tmp/p.db");
  // The lines below index both entries, so a wrong count has to stop the test here. A repeated
  // --screenshot adds an entry in the order given instead of replacing the first.
  ASSERT_EQ(o.app.screenshots.size(), 2u);
  EXPECT_EQ(o.app.screenshots[0].first, 0u);
  EXPECT_EQ(o.app.screenshots[1].first, 300u);
  // The value splits at the colon into frame 300 and this path. The ending may be in capitals and
  // is kept as typed, while a.jpg is refused further down.
  EXPECT_EQ(o.app.screenshots[1].second, "b.PNG");
  EXPECT_EQ(o.inputFile, "in.txt");
  EXPECT_EQ(o.traceFile, "t.jsonl");
  EXPECT_EQ(o.startScene, "play");
  EXPECT_EQ(o.assetDir, "/x");
  EXPECT_TRUE(o.hasSize);
}

// --replay and --verify fill the same replayFile; only verify tells them apart. --record may go
// along with --verify, as the third case shows.
TEST(CommandLine, ReadsTheReplayOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string record, replay;
    bool verify;
  } cases[] = {
      {{"--record", "r.txt"}, "r.txt", "", false},
      {{"--replay", "a.txt"}, "", "a.txt", false},
      {{"--headless", "--verify", "a.txt", "--record", "b.txt"}, "b.txt", "a.txt", true},
  };
  for (const Case& c : cases) {
    LaunchOptions o;
    std::string err;
    ASSERT_TRUE(parseCommandLine(c.args, o, err)) << err;
    EXPECT_EQ(o.recordFile, c.record);
    EXPECT_EQ(o.replayFile, c.replay);
    EXPECT_EQ(o.verify, c.verify);
    // Width and height have defaults, so only this flag tells whether a size was asked for.
    EXPECT_FALSE(o.hasSize);
  }
}

TEST(CommandLine, DefaultsWhenEmpty) {
  LaunchOptions o;
  std::string err;
  ASSERT_TRUE(parseCommandLine({}, o, err));
  EXPECT_FALSE(o.app.headless);
  EXPECT_EQ(o.app.width, 1280);
  EXPECT_EQ(o.app.height, 720);
  // No count given. The option itself refuses -1, so the value cannot come from the command line.
  EXPECT_EQ(o.app.frames, -1);
  EXPECT_FALSE(o.hasSeed);
  EXPECT_TRUE(o.startScene.empty());
}

TEST(CommandLine, RejectsBadOptions) {
  // Some cases sit just past a limit: 7681 is one more than the widest size taken below,
  // 4294967296 is 2^32 and no longer fits 32 bits, 20270230 is a 30th of February. 2000x400 is
  // 5:1, too thin although both sides are in range. The pairs with --replay or --verify are fine
  // alone and refused together.
  const std::vector<std::vector<std::string>> bad = {{"--size"},
                                                     {"--size", "1280"},
                                                     {"--size", "0x0"},
                                                     {"--size", "axb"},
                                                     {"--size", "-1x5"},
                                                     {"--size", "1280x720x3"},
                                                     {"--size", "99999x100"},
                                                     // Bigger or thinner than any screen.
                                                     {"--size", "16x16384"},
                                                     {"--size", "16384x16384"},
                                                     {"--size", "7681x4320"},
                                                     {"--size", "16x7680"},
                                                     {"--size", "2000x400"},
                                                     {"--frames", "-1"},
                                                     {"--frames", "1e3"},
                                                     {"--frames"},
                                                     {"--seed", "4294967296"},
                                                     {"--seed", "x"},
                                                     {"--screenshot", "10"},
                                                     {"--screenshot", "x:a.png"},
                                                     {"--screenshot", "10:a.jpg"},
                                                     {"--screenshot", "10:"},
                                                     {"--profile", ""},
                                                     {"--bogus"},
                                                     {"--autopilot="},
                                                     {"--record"},
                                                     {"--day", "20270230"},
                                                     {"--day", "2027-01-04"},
                                                     {"--replay"},
                                                     {"--verify"},
                                                     {"--replay", "a.txt", "--verify", "b.txt"},
                                                     {"--replay", "a.txt", "--autopilot"},
                                                     {"--verify", "a.txt", "--start", "menu"},
                                                     {"headless"}};
  for (const auto& args : bad) {
    LaunchOptions o;
    std::string err;
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    EXPECT_FALSE(parseCommandLine(args, o, err)) << joined;
    EXPECT_FALSE(err.empty()) << joined;
  }
}

// Every screen players have, from the smallest window to an 8K panel and the
// widest ultrawide, either way up.
TEST(CommandLine, TakesEveryRealScreenSize) {
  // These sizes pin the limits from the inside: 7680 is taken as width or as height, and 64x16, at
  // 4:1, is the thinnest shape here.
  const struct {
    const char* size;
    int width, height;
  } cases[] = {{"16x16", 16, 16},         {"7680x4320", 7680, 4320}, {"4320x7680", 4320, 7680},
               {"3840x1080", 3840, 1080}, {"1080x2400", 1080, 2400}, {"64x16", 64, 16}};
  for (const auto& c : cases) {
    LaunchOptions o;
    std::string err;
    ASSERT_TRUE(parseCommandLine({"--size", c.size}, o, err)) << c.size << ": " << err;
    EXPECT_EQ(o.app.width, c.width);
    EXPECT_EQ(o.app.height, c.height);
  }
}

// The plain option flies as the expert; a named skill is passed on for the
// autopilot to judge (an unknown one ends the launch there).
TEST(CommandLine, AutopilotTakesASkill) {
  // The skill is joined with an equals sign in the same argument. It reads expert even when the
  // autopilot is off, so autopilot is the field that says whether it flies.
  const struct {
    std::vector<std::string> args;
    bool autopilot;
    const char* skill;
  } cases[] = {{{}, false, "expert"},
               {{"--autopilot"}, true, "expert"},
               {{"--autopilot=casual"}, true, "casual"},
               {{"--autopilot=good", "--headless"}, true, "good"}};
  for (const auto& c : cases) {
    LaunchOptions o;
    std::string err;
    ASSERT_TRUE(parseCommandLine(c.args, o, err)) << err;
    EXPECT_EQ(o.autopilot, c.autopilot);
    EXPECT_EQ(o.autopilotSkill, c.skill);
  }
}

TEST(CommandLine, UsageNamesEveryOption) {
  const std::string usage = usageText();
  // The list is kept by hand: a new option is checked only once it is added here.
  for (const char* opt :
       {"--headless", "--size", "--frames", "--seed", "--profile", "--screenshot", "--input", "--trace",
        "--start", "--assets", "--help", "--record", "--replay", "--verify", "--day"})
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

}  // namespace
