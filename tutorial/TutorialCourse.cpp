#include "tutorial/TutorialCourse.h"

#include <algorithm>

namespace practice {

Course practiceCourse(float viewHeight, float rockHeight, float tallestCopter) {
  Course c;
  const std::array<float, 8> x0 = {1.7f, 2.5f, 2.5f, 3.8f, 4.2f, 4.5f, 4.8f, 5.4f};
  const std::array<float, 8> y0 = {1.4f, 1.65f, 2.1f, 1.55f, 1.5f, 1.75f, 2.0f, 2.1f};
  for (int i = 0; i < 8; ++i) {
    c.x[i] = x0[i];
    c.y[i] = y0[i];
  }
  // Rocks 8 to 14 climb a quarter width and a fifth height at a time; rock 15
  // a quarter of each.
  for (int i = 8; i <= 14; ++i) {
    c.x[i] = c.x[i - 1] + 0.25f;
    c.y[i] = c.y[i - 1] + 0.2f;
  }
  c.x[15] = c.x[14] + 0.25f;
  c.y[15] = c.y[14] + 0.25f;
  c.x[16] = 1.8f;
  c.y[16] = 1.1f;
  c.x[17] = 2.3f;
  c.y[17] = 2.6f;
  c.x[18] = 3.95f;
  c.y[18] = 1.2f;

  // The passages between rocks 1 and 2 (stacked) and between 2 and 17 are
  // fractions of the view's height, the copters and rocks are not: on a
  // short view they would close. Each keeps room for a copter and a quarter.
  if (viewHeight > 0) {
    const float gap = (rockHeight + 1.25f * tallestCopter) / viewHeight;
    c.y[2] = std::max(c.y[2], c.y[1] + gap);
    c.y[17] = std::max(c.y[17], c.y[2] + gap);
  }
  return c;
}

Respawn respawnFor(const Course& k, float c, float y, bool liveShot) {
  if (c < k.x[0]) return {"firstRock", 0, c - 0.5f, k.y[0]};
  if (c < k.x[1]) return {"secondRock", 1, c - 0.5f, k.y[1]};
  if (c < k.x[18]) return {"shootSection", 3, c - 0.7f, k.y[3]};
  if (c < k.x[6] && liveShot) return {"liveShot", 4, k.x[4] - 0.8f, k.y[4]};
  if (c < k.x[15]) return {"climb", -1, k.x[8] - 0.6f, k.y[9]};
  if (y >= kZoneY) return {"lowAirPressure", 6, k.x[13] - 0.7f, k.y[13]};
  return {"inPlace", -1, c, y};
}

const Dialog& dialog(int step) {
  static const Dialog dialogs[kDialogCount] = {
      {"Press Up", "up", "Keyboard: Left arrow (or Up, W) climbs"},
      {"Press Down", "down", "Keyboard: Right arrow (or Down, S) dives"},
      {"Collect the \n  Powerup", "any", "Keyboard: any key goes on"},
      {"Tap here down to Shoot", "shoot", "Keyboard: Space shoots"},
      {"Press Up", "up", "Keyboard: Left arrow (or Up, W) climbs"},
      {"Game controls can be changed \nin Settings menu", "any", "Keyboard: any key goes on"},
      {"Low Air Pressure \n Go Down Immediately", "any", "Keyboard: any key goes on"},
      {"PRACTICE COMPLETED", "any", "Keyboard: any key goes on"},
  };
  return dialogs[std::clamp(step, 0, kDialogCount - 1)];
}

}  // namespace practice
