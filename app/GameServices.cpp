#include "app/GameServices.h"

#include "engine/SettingsStore.h"

namespace {
// No platform behind it: not signed in, so nothing is sent or shown.
class NoGameServices final : public GameServices {
 public:
  bool isSignedIn() override { return false; }
  void signIn() override {}
  void showAchievements() override {}
  void unlockAchievement(const std::string&) override {}
  void showBannerAd() override {}
  void showBannerAd(int) override {}
  void hideBannerAd() override {}
  void hideBannerAd(int) override {}
  void preloadFullscreenAd() override {}
  void showFullscreenAd() override {}
  void preloadVideoAd() override {}
  void showVideoAd() override {}
  void setAnalyticsScreenName(const std::string&) override {}
};

GameServices* g_provided = nullptr;
std::vector<int>& sentThisFrame() {
  static std::vector<int> sent;
  return sent;
}
}  // namespace

GameServices* GameServices::getInstance() {
  static NoGameServices none;
  return g_provided ? g_provided : &none;
}

void GameServices::setInstance(GameServices* services) {
  g_provided = services;
}

const std::vector<std::string>& achievementIds() {
  // Our own identifiers, 18 characters each, in achievement order.
  static const std::vector<std::string> ids = {
      "zx.achievement.001", "zx.achievement.002", "zx.achievement.003", "zx.achievement.004",
      "zx.achievement.005", "zx.achievement.006", "zx.achievement.007", "zx.achievement.008",
      "zx.achievement.009", "zx.achievement.010", "zx.achievement.011", "zx.achievement.012",
      "zx.achievement.013", "zx.achievement.014", "zx.achievement.015", "zx.achievement.016",
      "zx.achievement.017", "zx.achievement.018", "zx.achievement.019", "zx.achievement.020",
      "zx.achievement.021", "zx.achievement.022", "zx.achievement.023", "zx.achievement.024",
      "zx.achievement.025"};
  return ids;
}

const std::vector<std::string>& achievementTitles() {
  static const std::vector<std::string> titles = {"First Flight",      // the first run
                                                  "500 Metres",        // run distance
                                                  "One Kilometre",     //
                                                  "Two Kilometres",    //
                                                  "Three Kilometres",  //
                                                  "Regular Pilot",     // 25 runs, 15000 m in all
                                                  "Seasoned Pilot",    // 50 runs, 40000 m
                                                  "Veteran Pilot",     // 100 runs, 100000 m
                                                  "Sky Legend",        // 125 runs, 150000 m
                                                  "Light Traveller",   // 1000 m without a coin
                                                  "Empty Pockets",     // 2000 m without a coin
                                                  "Long Haul",         // ten runs of 2000 m
                                                  "Far Horizon",       // five runs of 3000 m
                                                  "Coin Collector",    // 100 coins in a run
                                                  "Coin Hoarder",      // 200 coins in a run
                                                  "Zephyrix Ace",      // 3000 m with each copter
                                                  "Classic Ace",       //
                                                  "Bird Ace",          //
                                                  "Metal Hawk Ace",    //
                                                  "Rotor Car Ace",     //
                                                  "Pulled In",         // 50 steps in gravity fields
                                                  "Deep Pockets",      // a balance of 4000 coins
                                                  "Full Hangar",       // all five copters owned
                                                  "Survivor",          // the game completed once
                                                  "Triple Survivor"};  // and three times
  return titles;
}

void sendAchievementUnlock(int number) {
  const auto& ids = achievementIds();
  if (number < 1 || number > static_cast<int>(ids.size())) return;
  // A run that saves nothing (the attract mode's demo) earns nothing either.
  if (zx::SettingsStore::getInstance().inScratch()) return;
  sentThisFrame().push_back(number);
  GameServices::getInstance()->unlockAchievement(ids[number - 1]);
}

std::vector<int> takeAchievementsSent() {
  std::vector<int> out;
  out.swap(sentThisFrame());
  return out;
}
