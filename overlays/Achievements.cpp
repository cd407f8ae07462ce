#include "overlays/Achievements.h"

// The 22 run-end checks arrive with the achievements; until then a run end
// unlocks nothing.
void GameOverLayer::checkAch() {}
