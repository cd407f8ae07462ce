// Where a practice dialog stands: its text and the small line of keys under
// it on one backing panel, first where the dialog points, then kept whole in
// the visible area and clear of the buttons on screen. Pure geometry.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/Geometry.h"

namespace practice {

// Room inside the panel around the text, and between the panel and the
// screen's edges or a button, in visible heights.
constexpr float kDialogPadding = 0.015f;
constexpr float kDialogMargin = 0.015f;
// The panel's rounded corners, and the room its drawing takes: a fan of
// triangles and a border of thin quads round the outline.
constexpr int kDialogCornerSteps = 6;
constexpr int kDialogOutlinePoints = 4 * (kDialogCornerSteps + 1);
constexpr size_t kDialogPanelVertices = 3 * (kDialogOutlinePoints - 2) + 6 * kDialogOutlinePoints;
// The most boxes a dialog keeps clear of: the three flight buttons and the
// warning sign.
constexpr size_t kDialogClearBoxes = 4;

struct DialogLayout {
  float scale = 1;      // of both lines: the wider fits the visible width
  zx::Rect panel;       // the backing
  zx::Vec2 text, keys;  // the centres of the two lines
};

// `textAt`: where the dialog's own layout puts the text's centre; `text`,
// `keys`: the two lines' sizes at scale 1 (keys may be empty); `view`: the
// visible area; `buttons`: the boxes to keep clear of (from above); `unit`:
// the visible height; `beside`: what the dialog stands right of, if anything.
// All in the same (play-layer) units.
DialogLayout layoutDialog(zx::Vec2 textAt, zx::Size text, zx::Size keys, const zx::Rect& view,
                          const std::vector<zx::Rect>& buttons, float unit, const zx::Rect* beside = nullptr);

// Whether two boxes share more than an edge.
bool overlaps(const zx::Rect& a, const zx::Rect& b);

}  // namespace practice
