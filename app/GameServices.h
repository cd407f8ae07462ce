// The bridge to the platform's game services, ads and analytics. Every call
// is fire-and-forget; only isSignedIn feeds back into the game. The entry
// point builds the platform's bridge and hands it down with setInstance: the
// desktop binary's is LocalGameServices (sign-in remembered locally, unlocks
// recorded and shown as a toast, ads and analytics logged).
#pragma once

#include <string>

class GameServices {
 public:
  virtual ~GameServices() = default;
  // The bridge handed down; until one is (and after nullptr), one that is
  // never signed in and does nothing.
  static GameServices* getInstance();
  static void setInstance(GameServices* services);  // not owned

  virtual bool isSignedIn() = 0;
  virtual void signIn() = 0;
  virtual void showAchievements() = 0;
  virtual void unlockAchievement(const std::string& id) = 0;
  virtual void showBannerAd() = 0;
  virtual void showBannerAd(int position) = 0;
  virtual void hideBannerAd() = 0;
  virtual void hideBannerAd(int position) = 0;
  virtual void preloadFullscreenAd() = 0;
  virtual void showFullscreenAd() = 0;
  virtual void preloadVideoAd() = 0;
  virtual void showVideoAd() = 0;
  virtual void setAnalyticsScreenName(const std::string& name) = 0;
};
