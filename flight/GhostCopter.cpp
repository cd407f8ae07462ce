#include "flight/GhostCopter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "obstacles/DrawOrder.h"
#include "obstacles/PlayFieldGeometry.h"

namespace {
constexpr const char* kTagGlyphs = "best +0123456789m";
// The tag's text height, a fraction of the visible height.
constexpr float kTagHeight = 0.045f;
}  // namespace

GhostCopter::GhostCopter(zx::Node* layer, zx::Sprite* copter) : copter_(copter) {
  sprite_ = zx::Sprite::create();
  sprite_->setSpriteFrame(copter->getSpriteFrame());
  sprite_->setOpacity(kOpacity);
  // A cool tint sets it apart from the player's copter in the same batch.
  sprite_->setColor(zx::Color3B(170, 220, 255));
  sprite_->setVisible(false);
  // The copter's level, after the copter: its sheet's batch goes on.
  layer->addChild(sprite_, drawOrder::kCopter);

  const float H = PlayFieldGeometry::current().size.height;
  tag_ = zx::GlyphStripLabel::create(kTagGlyphs, "fonts/SubHeading.ttf", kTagHeight * H);
  tag_->setTextColor(zx::Color4B(220, 240, 255, 255));
  tag_->enableOutline(zx::Color4B(10, 25, 60, 255), 2);
  tag_->setAnchorPoint(zx::Vec2(0.5f, 0));
  tag_->setVisible(false);
  tag_->getContentSize();  // its strip made with the play field, not in flight
  layer->addChild(tag_, drawOrder::kCopter);
  x_.reserve(1);
}

void GhostCopter::race(const Replay& run) {
  x_ = run.trackX;
  y_ = run.trackY;
  a_ = run.trackA;
  distance_ = run.distance;
  racing_ = !x_.empty() && x_.size() == y_.size() && y_.size() == a_.size();
  shownGap_ = -1;
  sprite_->setVisible(false);
  tag_->setVisible(false);
}

void GhostCopter::stop() {
  racing_ = false;
  sprite_->setVisible(false);
  tag_->setVisible(false);
}

void GhostCopter::update(uint32_t step, int metres, float ptm, const zx::Rect& view) {
  if (!racing_) return;
  // Between two kept points the ghost goes straight: a point every few steps.
  const size_t i = step / Replay::kTrackStep;
  if (i + 1 >= x_.size()) {
    // Its run ended here: the ghost is gone.
    sprite_->setVisible(false);
    tag_->setVisible(false);
    return;
  }
  const float t = float(step % Replay::kTrackStep) / float(Replay::kTrackStep);
  auto at = [&](const std::vector<int32_t>& v) {
    return (float(v[i]) + t * float(v[i + 1] - v[i])) / 100.0f;
  };
  const zx::Vec2 p(at(x_) * ptm, at(y_) * ptm);
  sprite_->setPosition(p);
  sprite_->setRotation(at(a_) * 10.0f);  // kept in tenths of a degree
  sprite_->setSpriteFrame(copter_->getSpriteFrame());
  sprite_->setVisible(true);

  gap_ = std::max(0, distance_ - metres);
  if (gap_ != shownGap_) {
    shownGap_ = gap_;
    char text[24];
    std::snprintf(text, sizeof text, "best +%dm", gap_);
    tag_->setString(text);
  }
  // Over the ghost, kept on screen when the ghost is not.
  const zx::Size ts = tag_->getContentSize();
  const float top = p.y + 0.5f * sprite_->getContentSize().height;
  const float x = std::clamp(p.x, view.getMinX() + 0.5f * ts.width, view.getMaxX() - 0.5f * ts.width);
  const float y = std::clamp(top, view.getMinY(), view.getMaxY() - ts.height);
  tag_->setPosition(x, y);
  tag_->setVisible(true);
}

void GhostCopter::writeTrace(Trace::Writer& w) const {
  w.Key("ghost");
  if (!racing_) {
    w.Null();
    return;
  }
  w.StartObject();
  w.Key("visible");
  w.Bool(sprite_->isVisible());
  w.Key("x");
  w.Double(sprite_->getPositionX());
  w.Key("y");
  w.Double(sprite_->getPositionY());
  w.Key("gap");
  w.Int(gap_);
  w.EndObject();
}
