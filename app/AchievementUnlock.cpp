#include "app/AchievementUnlock.h"

#include "app/AchievementTable.h"
#include "app/GameServices.h"
#include "engine/SettingsStore.h"

namespace {
std::vector<int>& sentThisFrame() {
  static std::vector<int> sent;
  return sent;
}
}  // namespace

void sendAchievementUnlock(int number) {
  const achievement::Row* row = achievement::row(number);
  if (!row) return;
  // A run that saves nothing (the attract mode's demo) earns nothing either.
  if (zx::SettingsStore::getInstance().inScratch()) return;
  sentThisFrame().push_back(number);
  GameServices::getInstance()->unlockAchievement(row->id);
}

std::vector<int> takeAchievementsSent() {
  std::vector<int> out;
  out.swap(sentThisFrame());
  return out;
}
