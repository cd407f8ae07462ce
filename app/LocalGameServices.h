// The desktop bridge. Signing in always succeeds and is remembered in the
// store; unlocks are recorded in the store ("ACH_<id>") and the first one of
// each achievement shows a short toast; the achievements view is an overlay
// over the running scene. Ads and analytics only log.
#pragma once

#include <string>

#include "app/GameServices.h"

class LocalGameServices : public GameServices {
 public:
  // Store keys of the bridge's own, apart from the game's profile keys.
  static constexpr const char* kSignedInKey = "GS_SIGNEDIN";
  static std::string unlockKey(const std::string& id) { return "ACH_" + id; }
  // The local calendar day of the unlock, as yyyymmdd.
  static std::string dateKey(const std::string& id) { return "ACHDATE_" + id; }

  bool isSignedIn() override;
  void signIn() override;
  void showAchievements() override;
  void unlockAchievement(const std::string& id) override;
  void showBannerAd() override;
  void showBannerAd(int position) override;
  void hideBannerAd() override;
  void hideBannerAd(int position) override;
  void preloadFullscreenAd() override;
  void showFullscreenAd() override;
  void preloadVideoAd() override;
  void showVideoAd() override;
  void setAnalyticsScreenName(const std::string& name) override;

  bool isUnlocked(const std::string& id);
  // yyyymmdd of the unlock, 0 when locked or unlocked before dates were kept.
  int unlockDay(const std::string& id);
  // Today's local date as yyyymmdd.
  static int today();
  // Index 0..24 of a known identifier, -1 otherwise.
  static int indexOf(const std::string& id);
};
