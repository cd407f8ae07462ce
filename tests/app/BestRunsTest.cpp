// The runs the profile keeps: the best of each copter and of the day, kept
// only when beaten, written with the run end's other records in one
// transaction, never while the store is in a scratch, and a row that cannot
// be read back counts as none with a log line.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "app/BestRuns.h"
#include "app/ProfileKeys.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/TextRows.h"
#include "tests/support/TempDir.h"

namespace {

class BestRunsTest : public testing::Test {
 protected:
  void SetUp() override {
    zx::FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
    profile.open();
  }
  void TearDown() override {
    zx::setLogSink(nullptr);
    zx::SettingsStore::getInstance().close();
  }
  static Replay run(int copter, int distance, int coins, int daily = 0) {
    Replay r;
    r.content = replayContentId();
    r.copter = copter;
    r.distance = distance;
    r.coins = coins;
    r.daily = daily;
    r.screenWidth = 1920;
    r.screenHeight = 1080;
    r.visibleWidth = 2560;
    r.visibleHeight = 1440;
    return r;
  }
  zxtest::TempProfile profile;
};

TEST_F(BestRunsTest, KeepsEachCoptersAndTheDaysBestOnlyWhenBeaten) {
  const struct {
    Replay offered;
    bool kept;
  } steps[] = {
      {run(0, 100, 5), true},            // the first
      {run(0, 90, 50), false},           // shorter
      {run(0, 100, 5), false},           // as far, as many coins
      {run(0, 100, 6), true},            // as far, more coins
      {run(2, 10, 0), true},             // another copter's first
      {run(0, 30, 0, 20270104), true},   // the day's first: its own row
      {run(0, 20, 0, 20270104), false},  // the same day, shorter
      {run(0, 10, 0, 20270105), true},   // the next day starts over
  };
  for (const auto& s : steps) EXPECT_EQ(bestruns::offer(s.offered), s.kept) << s.offered.distance;
  ASSERT_TRUE(bestruns::bestOf(0));
  EXPECT_EQ(bestruns::bestOf(0)->coins, 6);
  EXPECT_EQ(bestruns::bestOf(2)->distance, 10);
  EXPECT_FALSE(bestruns::bestOf(1));
  EXPECT_FALSE(bestruns::dailyBest(20270104)) << "only the last day's best is kept";
  EXPECT_EQ(bestruns::dailyBest(20270105)->distance, 10);
  // Kept in the file: read back after closing and opening again.
  zx::SettingsStore::getInstance().close();
  profile.open();
  EXPECT_EQ(bestruns::bestOf(0)->distance, 100);
}

// Rows of the replays table another connection to the file sees now.
int committedReplays(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  int n = 0;
  if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM replays", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

TEST_F(BestRunsTest, ARunEndsRowLandsWithItsTransaction) {
  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  {
    profile::Transaction runEnd(store);
    profile::set(profile::BESTSCORE, 70);
    bestruns::offer(run(0, 70, 1));
    EXPECT_EQ(committedReplays(profile.path), 0) << "the row is in the file before its run end commits";
  }
  EXPECT_EQ(committedReplays(profile.path), 1);
  store.close();
  profile.open();
  EXPECT_EQ(profile::get(profile::BESTSCORE), 70);
  ASSERT_TRUE(bestruns::bestOf(0));
  EXPECT_EQ(bestruns::bestOf(0)->distance, 70);
}

TEST_F(BestRunsTest, NothingIsKeptWhileTheStoreIsInAScratch) {
  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  store.beginScratch();
  EXPECT_TRUE(bestruns::offer(run(1, 500, 0)));  // the demo's or a replay's run end
  store.endScratch();
  EXPECT_FALSE(bestruns::bestOf(1));
}

TEST_F(BestRunsTest, ARowThatCannotBeReadCountsAsNoneWithALogLine) {
  std::vector<std::string> lines;
  zx::setLogSink([&](const std::string& line) { lines.push_back(line); });
  zx::TextRows rows(zx::SettingsStore::getInstance(), "replays");
  Replay other = run(0, 100, 0);
  other.content = "0000000000000000";  // flown on other content
  Replay wrongCopter = run(4, 100, 0);
  const struct {
    const char* what;
    std::string text;
  } rowsKept[] = {
      {"garbage", "\x01\x02 not a replay"},
      {"cut short", writeReplay(run(0, 100, 0)).substr(0, 40)},
      {"other content", writeReplay(other)},
      {"another copter's run", writeReplay(wrongCopter)},
  };
  for (const auto& c : rowsKept) {
    lines.clear();
    rows.put(0, c.text);
    EXPECT_FALSE(bestruns::bestOf(0)) << c.what;
    ASSERT_FALSE(lines.empty()) << c.what << ": no log line";
    EXPECT_NE(lines.back().find("replays:"), std::string::npos) << lines.back();
    // The next run end replaces it.
    EXPECT_TRUE(bestruns::offer(run(0, 1, 0))) << c.what;
    EXPECT_EQ(bestruns::bestOf(0)->distance, 1) << c.what;
  }
}

}  // namespace
