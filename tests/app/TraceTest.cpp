/*
 * Drives the process-wide trace by hand, without running the game, and parses what it wrote back
 * as JSON, one object per line. Each test that writes opens a file in the profile's temporary
 * folder, registers a source that adds its own keys, writes frames, and closes before reading.
 * Profile writes and sent achievements gather between frames and go out with the next one.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/AchievementUnlock.h"
#include "app/GameServices.h"
#include "app/ProfileKeys.h"
#include "app/Trace.h"

namespace {

// A file that can't be opened gives an empty list, so the callers' size check fails before any
// line is indexed.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class TraceTest : public TempProfile {
 protected:
  // The trace is a singleton and a failed ASSERT leaves a test before its own close(), so it is
  // closed here too, or the next test would inherit it open.
  void TearDown() override {
    Trace::getInstance().close();
    TempProfile::TearDown();
  }
};

TEST_F(TraceTest, FrameSceneSourcesAndProfileWrites) {
  Trace& trace = Trace::getInstance();
  const std::string path = (dir / "t.jsonl").string();
  ASSERT_TRUE(trace.open(path));
  // Its address is the key that addSource and removeSource share; the value is not used.
  int owner = 0;
  trace.addSource(&owner, [](Trace::Writer& w) {
    w.Key("phase");
    w.String("flight");
  });
  // Keys noted before this point are dropped, so the first frame's count of 3 covers just SCNUM,
  // TOTALCOINS and SOUND.
  zx::SettingsStore::getInstance().takeWrittenKeys();
  profile::set(profile::SCNUM, 1);
  profile::set(profile::TOTALCOINS, 5);
  profile::set(profile::TOTALCOINS, 7);  // twice in a frame: one entry, the last value
  profile::set(profile::SOUND, false);
  takeAchievementsSent();
  sendAchievementUnlock(2);
  sendAchievementUnlock(26);  // no such achievement: not sent
  sendAchievementUnlock(14);
  trace.writeFrame(1, "SplashScreen");
  trace.removeSource(&owner);
  trace.writeFrame(2, "Main \"Menu\"");  // names are escaped, not pasted
  trace.close();

  const auto lines = readLines(path);
  ASSERT_EQ(lines.size(), 2u);
  rapidjson::Document a, b;
  ASSERT_FALSE(a.Parse(lines[0].c_str()).HasParseError()) << lines[0];
  ASSERT_FALSE(b.Parse(lines[1].c_str()).HasParseError()) << lines[1];
  EXPECT_EQ(a["frame"].GetUint64(), 1u);
  EXPECT_STREQ(a["scene"].GetString(), "SplashScreen");
  EXPECT_STREQ(a["phase"].GetString(), "flight");
  const auto& p = a["profile"];
  ASSERT_TRUE(p.IsObject());
  EXPECT_EQ(p.MemberCount(), 3u);
  EXPECT_EQ(p["SCNUM"].GetInt(), 1);
  EXPECT_EQ(p["TOTALCOINS"].GetInt(), 7);
  EXPECT_EQ(p["SOUND"].GetInt(), 0);
  ASSERT_TRUE(a["achievements"].IsArray());
  ASSERT_EQ(a["achievements"].Size(), 2u);
  EXPECT_EQ(a["achievements"][0].GetInt(), 2);
  EXPECT_EQ(a["achievements"][1].GetInt(), 14);
  EXPECT_EQ(b["achievements"].Size(), 0u) << "only the frame they were sent in";
  EXPECT_STREQ(b["scene"].GetString(), "Main \"Menu\"");
  EXPECT_FALSE(b.HasMember("phase"));
  EXPECT_EQ(b["profile"].MemberCount(), 0u);
}

TEST_F(TraceTest, NumbersThatAreNotFiniteAreWrittenAsNull) {
  Trace& trace = Trace::getInstance();
  const std::string path = (dir / "t.jsonl").string();
  ASSERT_TRUE(trace.open(path));
  int owner = 0;
  trace.addSource(&owner, [](Trace::Writer& w) {
    w.Key("x");
    // JSON has no form for NaN or infinity; written raw, one would make the whole line unparsable.
    w.Double(std::nan(""));
    w.Key("y");
    w.Double(HUGE_VAL);
    w.Key("z");
    w.Double(-HUGE_VAL);
    w.Key("ok");
    w.Double(1.5);
  });
  trace.writeFrame(1, "GameLayer");
  trace.removeSource(&owner);
  trace.close();
  const auto lines = readLines(path);
  ASSERT_EQ(lines.size(), 1u);
  rapidjson::Document d;
  ASSERT_FALSE(d.Parse(lines[0].c_str()).HasParseError()) << lines[0];
  EXPECT_TRUE(d["x"].IsNull());
  EXPECT_TRUE(d["y"].IsNull());
  EXPECT_TRUE(d["z"].IsNull());
  EXPECT_DOUBLE_EQ(d["ok"].GetDouble(), 1.5);
}

TEST_F(TraceTest, UnwritablePathFailsAndWritesNothing) {
  Trace& trace = Trace::getInstance();
  // The parent folders don't exist, so opening fails whatever the user's permissions.
  EXPECT_FALSE(trace.open((dir / "no" / "such" / "dir" / "t.jsonl").string()));
  EXPECT_FALSE(trace.enabled());
  trace.writeFrame(1, "x");  // harmless when off
}

}  // namespace
