// Every screen and flight test starts from the same process-wide state,
// whatever ran before it in the same process: the random source, the record
// of achievements sent (the trace's), the store's record of written keys.
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "app/AchievementUnlock.h"
#include "app/GameServices.h"
#include "app/ProfileKeys.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"

namespace {

class UiFixtureTest : public UiFixture {};

TEST_F(UiFixtureTest, ATestStartsFromWhatAFreshProcessWouldSee) {
  std::vector<float> fresh;
  for (int i = 0; i < 4; ++i) fresh.push_back(zx::random01());

  // What an earlier test may leave behind.
  sendAchievementUnlock(3);
  profile::set(profile::TOTALCOINS, 77);
  for (int i = 0; i < 13; ++i) zx::rand31();
  TearDown();
  SetUp();

  EXPECT_TRUE(takeAchievementsSent().empty())
      << "an earlier test's unlocks reach this test's first trace line";
  EXPECT_TRUE(zx::SettingsStore::getInstance().takeWrittenKeys().empty());
  EXPECT_EQ(profile::get(profile::TOTALCOINS), 0);
  std::vector<float> again;
  for (int i = 0; i < 4; ++i) again.push_back(zx::random01());
  EXPECT_EQ(again, fresh) << "the random source goes on from where the earlier test left it";
}

}  // namespace
