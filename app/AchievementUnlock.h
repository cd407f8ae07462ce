// Unlocking an achievement: every unlock of the game goes through here, to
// the game-services bridge and into the frame's trace.
#pragma once

#include <vector>

// Asks the bridge to unlock achievement 1..25 (others are ignored) and notes
// the number for the frame's trace; none goes while the profile store is in
// a scratch (nothing is saved then).
void sendAchievementUnlock(int number);
// The numbers sent since the last call, in the order sent.
std::vector<int> takeAchievementsSent();
