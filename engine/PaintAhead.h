// The text of a scene painted a share each frame, before its first picture
// (and the strips of its glyph-strip labels, one a frame, after it):
// the director keeps the earlier picture up until the new scene's shown
// labels all have their textures, so no single frame paints a whole screen
// of text; the hidden ones (panels not up yet) follow in later frames. Only
// the picture waits; the scene itself runs from the frame it came in.
#pragma once

#include <vector>

#include "engine/GlyphStrip.h"
#include "engine/Label.h"
#include "engine/Scene.h"

namespace zx {

class PaintAhead {
 public:
  // What one frame paints at most, in label pixels (a glow counts thrice),
  // past the first part of the frame: about 1 ms on a desktop core.
  static constexpr long kPixelsPerFrame = 160000;
  // What any part costs besides its pixels (a font size opened, a texture
  // made), in the same units.
  static constexpr long kPartOverhead = 16000;
  // What a text a label makes ahead (Label::prepare) counts, painted at once.
  static constexpr long kPreparedText = kPixelsPerFrame / 3;

  // Notes every label under `root` whose texture is not painted yet, the
  // shown ones first; forgets an earlier scene's.
  void start(Node* root);
  // Paints parts of labels (Label::paintPart), in that order, until the
  // frame's share is spent (always at least one). True once none is left.
  bool step(long pixelBudget = kPixelsPerFrame);
  bool done() const { return next_ >= labels_.size() && strips_.empty(); }
  // Shown labels are left to paint: the picture waits for them.
  bool holding() const { return next_ < shownCount_; }
  void clear();

 private:
  static void collect(Node* node, bool shown, std::vector<Ptr<Label>>& shownOut,
                      std::vector<Ptr<Label>>& hiddenOut, std::vector<Ptr<GlyphStripLabel>>& strips);
  std::vector<Ptr<Label>> labels_;
  // Glyph-strip labels whose strip is still to make: one each a frame,
  // after the labels.
  std::vector<Ptr<GlyphStripLabel>> strips_;
  size_t shownCount_ = 0;
  size_t next_ = 0;
};

}  // namespace zx
