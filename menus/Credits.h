// Who and what made the game, in two columns under the title: the roles on
// the left, the libraries it is built on on the right. Opening it grants the
// achievements for finishing the story once and three times.
#pragma once

#include <array>

#include "engine/DrawNode.h"
#include "menus/MenuScreen.h"

// One line per credited role, and one per library (each a dash and a name).
extern const std::array<const char*, 5> teamNames;
extern const std::array<const char*, 3> thanks;

class Credits : public MenuScreen {
 public:
  static zx::Ptr<zx::Scene> createScene();
  Credits() = default;
  bool init();

  // Achievement 24 at exactly one completion, 25 at exactly three; signed
  // out, the profile is not even read.
  static void checkCompletionAchievements();

  zx::Ptr<zx::Label> teamHeader;
  zx::Ptr<zx::Label> librariesHeader;
  std::array<zx::Ptr<zx::Label>, 5> teamLabels;
  std::array<zx::Ptr<zx::Label>, 3> libraryLabels;
  zx::Ptr<zx::DrawNode> divider;

  bool onTouchBegan(zx::Touch& touch) override;
};
