/*
 * Keeps sign-in and unlocks in the settings store instead of in members, so every instance gives
 * the same answers. An unlock must pass the sign-in test, the identifier lookup and the
 * already-unlocked test before it is written, logged and shown. Ad and analytics calls end in the
 * log.
 */
#include "app/LocalGameServices.h"

#include <ctime>

#include "app/AchievementTable.h"
#include "app/AchievementsOverlay.h"
#include "app/Toast.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace {
zx::SettingsStore& store() {
  return zx::SettingsStore::getInstance();
}
}  // namespace

// The position found here also picks the title in achievementTitles(), so both tables must keep
// the same order.
int LocalGameServices::indexOf(const std::string& id) {
  const auto& ids = achievementIds();
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) return static_cast<int>(i);
  return -1;
}

bool LocalGameServices::isSignedIn() {
  return store().getBoolForKey(kSignedInKey, false);
}

void LocalGameServices::signIn() {
  if (isSignedIn()) return;
  store().setBoolForKey(kSignedInKey, true);
  zx::log("game services: signed in");
}

void LocalGameServices::showAchievements() {
  zx::log("game services: show achievements");
  AchievementsOverlay::show();
}

bool LocalGameServices::isUnlocked(const std::string& id) {
  return store().getBoolForKey(unlockKey(id), false);
}

int LocalGameServices::unlockDay(const std::string& id) {
  return isUnlocked(id) ? store().getIntegerForKey(dateKey(id), 0) : 0;
}

int LocalGameServices::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  // tm_year counts from 1900 and tm_mon from 0: 4 January 2027 arrives as 127, 0 and 4 and gives
  // 20270000 + 100 + 4 = 20270104.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

void LocalGameServices::unlockAchievement(const std::string& id) {
  if (!isSignedIn()) return;  // the provider drops it; the game asks again later
  const int index = indexOf(id);
  if (index < 0) {
    zx::log("game services: unknown achievement \"%s\" ignored", id.c_str());
    return;
  }
  if (isUnlocked(id)) return;  // unlocks repeat at every run end; only the first counts
  {
    // Groups the flag and its date, so an unlock is not stored without its day. The block closes
    // the transaction before the log line and the toast.
    zx::SettingsStore::Transaction together(store());
    store().setBoolForKey(unlockKey(id), true);
    store().setIntegerForKey(dateKey(id), today());
  }
  zx::log("game services: achievement %d unlocked", index + 1);
  Toast::show("Achievement unlocked: " + achievementTitles()[index]);
}

void LocalGameServices::showBannerAd() {
  zx::log("ads: show banner");
}
void LocalGameServices::showBannerAd(int position) {
  zx::log("ads: show banner %d", position);
}
void LocalGameServices::hideBannerAd() {
  zx::log("ads: hide banner");
}
void LocalGameServices::hideBannerAd(int position) {
  zx::log("ads: hide banner %d", position);
}
void LocalGameServices::preloadFullscreenAd() {
  zx::log("ads: preload fullscreen");
}
void LocalGameServices::showFullscreenAd() {
  zx::log("ads: show fullscreen");
}
void LocalGameServices::preloadVideoAd() {
  zx::log("ads: preload video");
}
void LocalGameServices::showVideoAd() {
  zx::log("ads: show video");
}

void LocalGameServices::setAnalyticsScreenName(const std::string& name) {
  zx::log("analytics: screen %s", name.c_str());
}
