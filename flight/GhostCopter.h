// The ghost: a kept run (the copter's best, or the day's best) flying beside
// the player, a translucent copy of the copter replayed point by point from
// the run's path. No body, no collisions, no sound; over it a small "best"
// tag with the gap in metres: how much further the best run went than the
// player has come. It draws with the copter's own frame right
// after the copter (one batch) and its tag from one glyph strip (one draw
// call); a frame moves quads only and allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Replay.h"
#include "app/Trace.h"
#include "engine/GlyphStrip.h"
#include "engine/Sprite.h"

class GhostCopter {
 public:
  static constexpr uint8_t kOpacity = 110;
  // `layer`: the play field; `copter`: the player's sprite, whose frame it shows.
  GhostCopter(zx::Node* layer, zx::Sprite* copter);

  // Races this run from the next step on (its path is copied now).
  void race(const Replay& run);
  void stop();
  bool racing() const { return racing_; }

  // One play-field step: `step` counts the player's steps of this run;
  // `metres` is the player's distance; `ptm` design units per metre; `view`
  // the visible rectangle on the play field.
  void update(uint32_t step, int metres, float ptm, const zx::Rect& view);
  // Metres the best run went beyond the player's distance (0 once passed).
  int gap() const { return gap_; }
  zx::Sprite* sprite() const { return sprite_.get(); }
  zx::GlyphStripLabel* tag() const { return tag_.get(); }

  void writeTrace(Trace::Writer& w) const;

 private:
  zx::Sprite* copter_;
  zx::Ptr<zx::Sprite> sprite_;
  zx::Ptr<zx::GlyphStripLabel> tag_;
  std::vector<int32_t> x_, y_, a_;  // the path, as kept in the replay
  int distance_ = 0;                // the best run's, metres
  bool racing_ = false;
  int gap_ = 0;
  int shownGap_ = -1;
};
