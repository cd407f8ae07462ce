#include "engine/PaintAhead.h"

#include <algorithm>
#include <memory>

namespace zx {

void PaintAhead::collect(Node* node, bool shown, std::vector<Ptr<Label>>& shownOut,
                         std::vector<Ptr<Label>>& hiddenOut, std::vector<Ptr<GlyphStripLabel>>& strips) {
  if (!node) return;
  shown = shown && node->isVisible();
  if (auto* strip = dynamic_cast<GlyphStripLabel*>(node); strip && strip->needsStrip())
    strips.push_back(std::static_pointer_cast<GlyphStripLabel>(strip->shared_from_this()));
  // Told without laying any text out: the frame that builds the scene has
  // had its share; the painting frames measure as they go.
  if (auto* label = dynamic_cast<Label*>(node); label && label->mayNeedPaint())
    (shown ? shownOut : hiddenOut).push_back(std::static_pointer_cast<Label>(label->shared_from_this()));
  for (const Ptr<Node>& child : node->getChildren()) collect(child.get(), shown, shownOut, hiddenOut, strips);
}

void PaintAhead::start(Node* root) {
  clear();
  std::vector<Ptr<Label>> hidden;
  collect(root, true, labels_, hidden, strips_);
  shownCount_ = labels_.size();
  labels_.insert(labels_.end(), hidden.begin(), hidden.end());
}

bool PaintAhead::step(long pixelBudget) {
  long spent = 0;
  while (next_ < labels_.size()) {
    Label& label = *labels_[next_];
    // A label drawn on its own since (a screenshot) costs nothing more.
    if (!label.needsPaint()) {
      if (!label.preparing()) {
        ++next_;
        continue;
      }
      // Its texts made ahead, each at once (short lines, as a rule).
      if (spent > 0 && spent + kPreparedText > pixelBudget) break;
      label.prepareOne();
      spent += kPreparedText;
      continue;
    }
    const long part = kPartOverhead + label.paintCost() / label.paintParts();
    if (spent > 0 && spent + part > pixelBudget) break;
    if (label.paintPart() && !label.preparing()) ++next_;
    spent += part;
  }
  // A strip costs a frame of its own (its characters rendered one by one);
  // labels sharing one find it made.
  if (next_ >= labels_.size() && !strips_.empty() && spent == 0) {
    (void)strips_.back()->getContentSize();
    strips_.pop_back();
    while (!strips_.empty() && !strips_.back()->needsStrip()) strips_.pop_back();
  }
  if (done()) clear();
  return done();
}

void PaintAhead::clear() {
  labels_.clear();
  strips_.clear();
  shownCount_ = 0;
  next_ = 0;
}

}  // namespace zx
