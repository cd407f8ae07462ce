#include "tutorial/DialogLayout.h"

#include <algorithm>

namespace practice {

bool overlaps(const zx::Rect& a, const zx::Rect& b) {
  return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
         b.getMinY() < a.getMaxY();
}

DialogLayout layoutDialog(zx::Vec2 textAt, zx::Size text, zx::Size keys, const zx::Rect& view,
                          const std::vector<zx::Rect>& buttons, float unit, const zx::Rect* beside) {
  DialogLayout out;
  const float pad = kDialogPadding * unit, margin = kDialogMargin * unit;
  // A long text on a narrow screen (5:4) is made smaller, never cut.
  const float widest = std::max(text.width, keys.width);
  const float room = view.size.width - 2 * margin - 2 * pad;
  if (widest > room && widest > 0) out.scale = room / widest;
  const float s = out.scale;
  const float w = widest * s + 2 * pad, h = (text.height + keys.height) * s + 2 * pad;

  // The text where the dialog points, the keys line under it.
  float left = textAt.x - 0.5f * w;
  float bottom = textAt.y + 0.5f * text.height * s + pad - h;
  auto clampInView = [&] {
    left = std::clamp(left, view.getMinX() + margin,
                      std::max(view.getMinX() + margin, view.getMaxX() - margin - w));
    bottom = std::clamp(bottom, view.getMinY() + margin,
                        std::max(view.getMinY() + margin, view.getMaxY() - margin - h));
  };
  clampInView();
  // Kept whole on screen, a dialog standing right of something may have been
  // pushed back over it: it goes right of it if there is room, else above.
  if (beside && overlaps(zx::Rect(left - margin, bottom - margin, w + 2 * margin, h + 2 * margin), *beside)) {
    if (beside->getMaxX() + margin + w + margin <= view.getMaxX()) {
      left = beside->getMaxX() + margin;
    } else {
      bottom = beside->getMaxY() + margin;
    }
  }
  // A panel on a button goes up until it clears it (the buttons sit along
  // the bottom edge, so up is always free).
  for (int pass = 0; pass < 2; ++pass) {
    for (const zx::Rect& b : buttons) {
      const zx::Rect box(left - margin, bottom - margin, w + 2 * margin, h + 2 * margin);
      if (overlaps(box, b)) bottom = b.getMaxY() + margin;
    }
  }
  bottom = std::min(bottom, std::max(view.getMinY() + margin, view.getMaxY() - margin - h));

  out.panel = zx::Rect(left, bottom, w, h);
  const float cx = left + 0.5f * w;
  out.text = zx::Vec2(cx, bottom + h - pad - 0.5f * text.height * s);
  out.keys = zx::Vec2(cx, bottom + pad + 0.5f * keys.height * s);
  return out;
}

}  // namespace practice
