// The stats screen shows the profile's lifetime figures with the flight time
// split into days, hours, minutes and seconds; the credits grant the story
// achievements at exactly one and three completions.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "MenuFixture.h"
#include "app/AchievementTable.h"
#include "app/ProfileKeys.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "menus/Credits.h"
#include "menus/Stats.h"
#include "tests/support/RealAssets.h"

namespace {

// The time tests call the static helpers without a screen; the others fill the profile, open the
// screen and read its labels, which stand in the fixed order games, time, best, distance, coins.
class StatsTest : public MenuFixture {};

// Each pair around 60, 3600 and 86400 catches a carry that comes a second early or late. 90061 is
// 86400 + 3600 + 60 + 1, one of each unit. Two digits are a minimum, so 100 days print in full.
// The largest 32-bit int leaves 11647 s after 24855 days, which is 3 h, 14 min and 7 s. A negative
// time shows as zero.
TEST_F(StatsTest, FlightTimeSplitsIntoDaysHoursMinutesSeconds) {
  struct Case {
    int seconds;
    const char* shown;
  } cases[] = {
      {0, "00d::00h::00m::00s"},
      {59, "00d::00h::00m::59s"},
      {60, "00d::00h::01m::00s"},
      {3599, "00d::00h::59m::59s"},
      {3600, "00d::01h::00m::00s"},
      {86399, "00d::23h::59m::59s"},
      {90061, "01d::01h::01m::01s"},
      {100 * 86400 + 7, "100d::00h::00m::07s"},
      {2147483647, "24855d::03h::14m::07s"},
      {-5, "00d::00h::00m::00s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(Stats::formatTime(Stats::splitTime(c.seconds)), c.shown);
  }
}

TEST_F(StatsTest, ShowsWhatTheProfileHolds) {
  struct Case {
    int games, time, best, distance, coins;
    const char* shown[5];
  } cases[] = {
      {0, 0, 0, 0, 0, {"0", "00d::00h::00m::00s", "0m", "0m", "0"}},
      {37, 90061, 2480, 31207, 1234, {"37", "01d::01h::01m::01s", "2480m", "31207m", "1234"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.games);
    TearDown();
    SetUp();
    // The row of zeros writes nothing, so it checks what the screen shows for keys that were never
    // stored.
    if (c.games) {
      profile::set(profile::NOGAMES, c.games);
      profile::set(profile::TOTALTIME, c.time);
      profile::set(profile::BESTSCORE, c.best);
      profile::set(profile::TOTALSCORE, c.distance);
      profile::set(profile::TOTALCOINS, c.coins);
    }
    Stats* s = open<Stats>();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s->values[i]->getString(), c.shown[i]) << i;
    EXPECT_EQ(s->captions[1]->getString(), "Total Time: ");
    // Captions end where their values begin.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s->captions[i]->getPosition(), s->values[i]->getPosition()) << i;
    EXPECT_EQ(services.screens.back(), "Stats");
  }
}

TEST_F(StatsTest, HomeAndEscapeGoBackToTheMenu) {
  Stats* s = open<Stats>();
  // The icon's position is its left edge, so adding the full width puts the touch exactly on the
  // border of its box, which must still count as a hit.
  tap(s->homeIcon->getPosition() + zx::Vec2(s->homeIcon->getContentSize().width, 0));  // right edge counts
  EXPECT_EQ(nextScene(), "MainMenuScene");
  EXPECT_EQ(clicks(), 1);
  // The tap has already queued the menu, so the back key needs a fresh director and screen to
  // prove that it leads there by itself.
  TearDown();
  SetUp();
  open<Stats>();
  key(zx::KeyCode::BACK);
  EXPECT_EQ(nextScene(), "MainMenuScene");
}

// Opening the screen is itself the act under test for the achievements, so GAMECOMP and the
// signed-in state have to be set before open<Credits>(). The layout tests leave both alone and
// measure the boxes of the labels.
class CreditsTest : public MenuFixture {};

TEST_F(CreditsTest, CompletionAchievementsOnlyAtOneAndThree) {
  struct Case {
    bool signedIn;
    int completed;
    // Counted from 1, so the lookup below subtracts one: 24 is entry 23 of the id table. Two and
    // four completions unlock nothing, so the count must match exactly and is no threshold.
    int unlocked;  // 0 for none
  } cases[] = {{true, 0, 0}, {true, 1, 24}, {true, 2, 0}, {true, 3, 25},
               {true, 4, 0}, {false, 1, 0}, {false, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.completed << (c.signedIn ? " signed in" : " signed out"));
    TearDown();
    SetUp();
    services.signedIn = c.signedIn;
    profile::set(profile::GAMECOMP, c.completed);
    open<Credits>();
    std::vector<std::string> expected;
    if (c.unlocked) expected.push_back(achievementIds()[c.unlocked - 1]);
    EXPECT_EQ(services.unlocked, expected);
    EXPECT_EQ(services.screens.back(), "Credits");
    // Each opening asks again.
    open<Credits>();
    // The fixture is not set up again between the two openings, so the record grows: one id
    // becomes two, and an empty list stays empty.
    EXPECT_EQ(services.unlocked.size(), 2 * expected.size());
  }
}

TEST_F(CreditsTest, TwoColumnsOfRolesAndLibraries) {
  Credits* s = open<Credits>();
  EXPECT_EQ(s->libraryLabels[0]->getString(), "- SDL2");
  EXPECT_EQ(s->libraryLabels[1]->getString(), "- Box2D");
  EXPECT_EQ(s->libraryLabels[2]->getString(), "- SQLite");
  // The middle of the visible width parts the columns: team lines must end left of it and library
  // lines begin right of it, neither touching it.
  const float divider = 0.5f * zx::Director::getInstance().getVisibleSize().width;
  for (const auto& line : s->teamLabels) {
    EXPECT_LT(line->getBoundingBox().getMaxX(), divider) << line->getString();
  }
  for (const auto& line : s->libraryLabels) EXPECT_GT(line->getBoundingBox().getMinX(), divider);
  // Lines run downwards without touching.
  for (size_t i = 1; i < s->teamLabels.size(); ++i)
    EXPECT_LE(s->teamLabels[i]->getBoundingBox().getMaxY(), s->teamLabels[i - 1]->getBoundingBox().getMinY());
}

// Every text of the credits stands inside its panel, on every screen shape.
TEST_F(CreditsTest, EveryTextStandsInsideThePanel) {
  for (const auto& [w, h] :
       {std::pair{1920, 1080}, std::pair{1024, 768}, std::pair{1280, 1024}, std::pair{1280, 800},
        std::pair{1920, 1200}, std::pair{2520, 1080}, std::pair{854, 480}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // Runs for each size before the screen opens, since the labels and the background are measured
    // as they stand on that canvas.
    zxtest::useRealAssets(w, h);
    Credits* s = open<Credits>();
    const auto& d = zx::Director::getInstance();
    // The part of the scene the player can see, in the same units as the nodes' boxes.
    const zx::Rect view(d.getVisibleOrigin().x, d.getVisibleOrigin().y, d.getVisibleSize().width,
                        d.getVisibleSize().height);
    // The panel is the opaque box in the middle of its image: found in the
    // image's own pixels, along its middle row and column.
    const zx::Rect bg = s->background->getBoundingBox();
    zx::Image image;
    ASSERT_TRUE(zx::loadImageFile(zx::FileUtils::getInstance().fullPathForFilename("layerbg.png"), image));
    // Pixels lie row by row with four bytes each, and the fourth is alpha. Anything above 128
    // counts as panel, so a soft, mostly clear edge is left out.
    auto opaque = [&](int x, int y) {
      return image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] > 128;
    };
    // The four scans start at the image's borders and walk inwards to the first opaque pixel.
    // Their bounds stop them from running past each other if a row or column has none. Rows count
    // downwards, so top is the smaller number.
    int left = 0, right = image.width - 1, bottom = image.height - 1, top = 0;
    while (left < right && !opaque(left, image.height / 2)) ++left;
    while (right > left && !opaque(right, image.height / 2)) --right;
    while (top < bottom && !opaque(image.width / 2, top)) ++top;
    while (bottom > top && !opaque(image.width / 2, bottom)) --bottom;
    // Scene units per image pixel, taken from the background's box as drawn, so any scaling of it
    // is already included.
    const float sx = bg.size.width / float(image.width), sy = bg.size.height / float(image.height);
    // The background may reach past the screen, so each side is cut to the visible part. The + 1
    // takes in the whole last pixel: left 10 and right 89 cover 10 to 90.
    const float minX = std::max(bg.getMinX() + float(left) * sx, view.getMinX());
    const float maxX = std::min(bg.getMinX() + float(right + 1) * sx, view.getMaxX());
    // Image rows run down while scene y runs up, so rows are taken off the box's upper edge. With
    // that edge at 200 and sy at 2, top row 10 gives a maxY of 180.
    const float minY = std::max(bg.getMaxY() - float(bottom + 1) * sy, view.getMinY());
    const float maxY = std::min(bg.getMaxY() - float(top) * sy, view.getMaxY());
    const zx::Rect panel(minX, minY, maxX - minX, maxY - minY);
    // Plain pointers to labels the screen owns, collected so that headers and both columns go
    // through the same four checks; they last only while this screen is running.
    std::vector<const zx::Label*> texts = {s->titleLabel.get(), s->teamHeader.get(),
                                           s->librariesHeader.get()};
    for (const auto& l : s->teamLabels) texts.push_back(l.get());
    for (const auto& l : s->libraryLabels) texts.push_back(l.get());
    for (const zx::Label* t : texts) {
      const zx::Rect box = t->getBoundingBox();
      EXPECT_GE(box.getMinX(), panel.getMinX()) << t->getString();
      EXPECT_LE(box.getMaxX(), panel.getMaxX()) << t->getString();
      EXPECT_GE(box.getMinY(), panel.getMinY()) << t->getString();
      EXPECT_LE(box.getMaxY(), panel.getMaxY()) << t->getString();
    }
  }
}

}  // namespace
