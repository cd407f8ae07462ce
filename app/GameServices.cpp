/*
 * Keeps the one process-wide bridge pointer and, while none is set, answers with a single shared
 * do-nothing object.
 */
#include "app/GameServices.h"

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

// Borrowed and not deleted here: setInstance(nullptr) must come before the bridge is destroyed, or
// getInstance hands out a dangling pointer.
GameServices* g_provided = nullptr;
}  // namespace

GameServices* GameServices::getInstance() {
  static NoGameServices none;
  return g_provided ? g_provided : &none;
}

void GameServices::setInstance(GameServices* services) {
  g_provided = services;
}
