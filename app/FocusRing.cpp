#include "app/FocusRing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace ui {

namespace {

constexpr const char* kButtonFaces[] = {"buttonbg.png", "cost.png"};
// Warm white on every sky and on the dark panels.
constexpr zx::Color4B kRingColour{255, 226, 120, 255};
constexpr float kRingWidth = 0.07f;  // of the button's shorter side
constexpr float kRingGap = 0.06f;    // between the button and the ring, of the same
constexpr int kCornerSteps = 8;
constexpr size_t kButtonRoom = 16;  // more than any screen shows

bool wearsButtonFace(const zx::Node* node) {
  const auto* sprite = dynamic_cast<const zx::Sprite*>(node);
  if (!sprite || !sprite->getSpriteFrame()) return false;
  auto& frames = zx::SpriteFrameCache::getInstance();
  for (const char* face : kButtonFaces) {
    if (frames.getSpriteFrameByName(face) == sprite->getSpriteFrame()) return true;
  }
  return false;
}

bool visibleUnder(const zx::Node* node, const zx::Node* owner) {
  for (const zx::Node* n = node; n && n != owner; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

zx::Vec2 centreOf(const zx::Node* node) {
  const zx::Rect box = node->getBoundingBox();
  return zx::Vec2(box.getMidX(), box.getMidY());
}

// The rounded outline of `box` grown by `grow`, corners of radius `r + grow`.
constexpr int kOutlinePoints = 4 * (kCornerSteps + 1);
using Outline = std::array<zx::Vec2, kOutlinePoints>;
void roundedOutline(const zx::Rect& box, float r, float grow, Outline& points) {
  const zx::Vec2 corners[4] = {
      zx::Vec2(box.getMaxX() - r, box.getMaxY() - r), zx::Vec2(box.getMinX() + r, box.getMaxY() - r),
      zx::Vec2(box.getMinX() + r, box.getMinY() + r), zx::Vec2(box.getMaxX() - r, box.getMinY() + r)};
  size_t n = 0;
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= kCornerSteps; ++i) {
      const float a = (static_cast<float>(c) + static_cast<float>(i) / kCornerSteps) * 0.5f * 3.14159265f;
      points[n++] = corners[c] + zx::Vec2(std::cos(a), std::sin(a)) * (r + grow);
    }
  }
}

}  // namespace

FocusRing* FocusRing::attach(zx::Node* owner, std::function<bool(zx::Touch&)> began,
                             std::function<void(zx::Touch&)> ended) {
  auto ring = std::make_shared<FocusRing>();
  ring->owner_ = owner;
  ring->began_ = std::move(began);
  ring->ended_ = std::move(ended);
  ring->setVisible(false);
  // Its outline (two triangles a step) and a screen's buttons, made room for
  // now: showing the focus on a new screen allocates nothing.
  ring->reserve(kOutlinePoints * 6);
  ring->found_.reserve(kButtonRoom);
  ring->ordered_.reserve(kButtonRoom);
  owner->addChild(ring, kZOrder);
  ring->scheduleUpdate();
  return ring.get();
}

void FocusRing::add(zx::Node* node) {
  if (!node) return;
  for (const auto& e : extra_) {
    if (e.lock().get() == node) return;
  }
  extra_.push_back(node->weak_from_this());
}

void FocusRing::prefer(zx::Node* node) {
  preferred_ = node ? node->weak_from_this() : std::weak_ptr<zx::Node>();
}

void FocusRing::restart() {
  focus_.reset();
  focusSet_ = false;
}

void FocusRing::setFocus(zx::Node* node) {
  focus_ = node ? node->weak_from_this() : std::weak_ptr<zx::Node>();
  focusSet_ = node != nullptr;
}

bool FocusRing::isButton(const zx::Node* node) const {
  if (!node || node == this) return false;
  if (node->getParent() == owner_ && node->isVisible() && wearsButtonFace(node)) return true;
  for (const auto& e : extra_) {
    if (e.lock().get() == node) return visibleUnder(node, owner_);
  }
  return false;
}

std::vector<zx::Node*> FocusRing::buttons() const {
  return ordered();
}

const std::vector<zx::Node*>& FocusRing::ordered() const {
  std::vector<zx::Node*>& found = found_;
  found.clear();
  for (const auto& child : owner_->getChildren()) {
    if (child.get() != this && child->isVisible() && wearsButtonFace(child.get()))
      found.push_back(child.get());
  }
  for (const auto& weak : extra_) {
    const zx::Ptr<zx::Node> node = weak.lock();
    if (node && visibleUnder(node.get(), owner_) &&
        std::find(found.begin(), found.end(), node.get()) == found.end())
      found.push_back(node.get());
  }
  // Rows from the top: a button joins the row above when its centre is within
  // half a button height of that row's first one; each row left to right.
  std::sort(found.begin(), found.end(),
            [](const zx::Node* a, const zx::Node* b) { return centreOf(a).y > centreOf(b).y; });
  std::vector<zx::Node*>& ordered = ordered_;
  ordered.clear();
  size_t rowStart = 0;
  for (size_t i = 0; i <= found.size(); ++i) {
    const bool newRow = i == found.size() || std::fabs(centreOf(found[i]).y - centreOf(found[rowStart]).y) >
                                                 0.5f * found[rowStart]->getBoundingBox().size.height;
    if (!newRow) continue;
    const size_t first = ordered.size();
    ordered.insert(ordered.end(), found.begin() + static_cast<long>(rowStart),
                   found.begin() + static_cast<long>(i));
    std::sort(ordered.begin() + static_cast<long>(first), ordered.end(),
              [](const zx::Node* a, const zx::Node* b) { return centreOf(a).x < centreOf(b).x; });
    rowStart = i;
  }
  return ordered;
}

bool FocusRing::ownerActive() const {
  if (!owner_->isRunning() || !visibleUnder(owner_, nullptr)) return false;
  const zx::Scene* scene = owner_->getScene();
  auto& director = zx::Director::getInstance();
  // A screen that is being left (or slid in) takes no keys.
  return scene && director.getRunningScene() == scene && director.getCurrentOrPendingScene() == scene;
}

zx::Node* FocusRing::current() {
  // Kept alive while it is looked at; a freed one reads as gone.
  const zx::Ptr<zx::Node> focus = focus_.lock();
  if (isButton(focus.get())) return focus.get();
  const std::vector<zx::Node*>& all = ordered();
  if (all.empty()) {
    setFocus(nullptr);
    return nullptr;
  }
  if (!focusSet_) {
    const zx::Ptr<zx::Node> preferred = preferred_.lock();
    setFocus(std::find(all.begin(), all.end(), preferred.get()) != all.end() ? preferred.get() : all.front());
    return focus_.lock().get();
  }
  // Its button went away (the store's buy button turns into the fly button):
  // the nearest one that stays takes the focus.
  zx::Node* nearest = all.front();
  float best = 1e30f;
  for (zx::Node* n : all) {
    if (!n->getParent()) continue;
    const zx::Vec2 d = centreOf(n) - lastCentre_;
    if (d.x * d.x + d.y * d.y < best) {
      best = d.x * d.x + d.y * d.y;
      nearest = n;
    }
  }
  setFocus(nearest);
  return nearest;
}

void FocusRing::move(zx::KeyCode key) {
  const std::vector<zx::Node*> all = buttons();
  const zx::Ptr<zx::Node> keep = focus_.lock();
  zx::Node* focus = keep.get();
  const auto at = std::find(all.begin(), all.end(), focus);
  if (!focus || at == all.end()) return;
  const long i = at - all.begin(), n = static_cast<long>(all.size());
  if (key == zx::KeyCode::LEFT_ARROW || key == zx::KeyCode::RIGHT_ARROW) {
    // Along the screen order, round the end to the start.
    const long step = key == zx::KeyCode::RIGHT_ARROW ? 1 : -1;
    setFocus(all[static_cast<size_t>((i + step + n) % n)]);
    return;
  }
  // Up and down: the nearest row that way (round to the far end), and in it
  // the button closest across.
  const bool up = key == zx::KeyCode::UP_ARROW;
  const zx::Vec2 from = centreOf(focus);
  const float rowGap = 0.5f * focus->getBoundingBox().size.height;
  auto beyond = [&](const zx::Node* b) {
    const float dy = centreOf(b).y - from.y;
    return up ? dy > rowGap : dy < -rowGap;
  };
  float rowY = 0;
  bool found = false;
  for (const zx::Node* b : all) {
    if (!beyond(b)) continue;
    const float y = centreOf(b).y;
    if (!found || (up ? y < rowY : y > rowY)) rowY = y;
    found = true;
  }
  if (!found) {
    // Round to the far end: the bottom row going down from the top, and so on.
    for (const zx::Node* b : all) {
      const float y = centreOf(b).y;
      if (!found || (up ? y < rowY : y > rowY)) rowY = y;
      found = true;
    }
  }
  zx::Node* best = nullptr;
  float across = 1e30f;
  for (zx::Node* b : all) {
    const zx::Vec2 c = centreOf(b);
    if (std::fabs(c.y - rowY) > rowGap || b == focus) continue;
    if (std::fabs(c.x - from.x) < across) {
      across = std::fabs(c.x - from.x);
      best = b;
    }
  }
  if (best) setFocus(best);
}

bool FocusRing::onKey(zx::KeyCode key) {
  const bool arrow = key == zx::KeyCode::LEFT_ARROW || key == zx::KeyCode::RIGHT_ARROW ||
                     key == zx::KeyCode::UP_ARROW || key == zx::KeyCode::DOWN_ARROW;
  const bool press = key == zx::KeyCode::ENTER || key == zx::KeyCode::SPACE;
  if ((!arrow && !press) || !ownerActive() || !current()) return false;
  if (arrow && shown()) move(key);
  redraw(true);
  if (press) {
    const zx::Ptr<zx::Node> focus = focus_.lock();
    if (!focus) return true;
    zx::Touch touch;
    touch.location = touch.startLocation = touch.previousLocation = centreOf(focus.get());
    lastCentre_ = touch.location;
    if (began_ && began_(touch) && ended_) ended_(touch);
    redraw(true);
  }
  return true;
}

bool FocusRing::shown() {
  return zx::Director::getInstance().getEventDispatcher().keysInUse();
}

void FocusRing::update(float) {
  // A hidden panel (the results panel through a whole flight) costs nothing.
  const bool show = shown() && visibleUnder(owner_, nullptr);
  if (!show && !isVisible()) return;
  // A frame where the focus stays where it was drawn costs no drawing.
  redraw(show, false);
}

void FocusRing::redraw(bool show, bool force) {
  zx::Node* node = show ? current() : nullptr;
  const zx::Ptr<zx::Node> drawnFor = drawnFor_.lock();
  if (!node) {
    clear();
    setVisible(false);
    drawnFor_.reset();
    return;
  }
  const zx::Rect box = node->getBoundingBox();
  lastCentre_ = zx::Vec2(box.getMidX(), box.getMidY());
  if (!force && isVisible() && drawnFor.get() == node && drawnBox_ == box) return;
  clear();
  setVisible(true);
  drawnFor_ = node->weak_from_this();
  drawnBox_ = box;
  const float side = std::min(box.size.width, box.size.height);
  const float r = 0.5f * side;
  Outline inner, outer;
  roundedOutline(box, r, kRingGap * side, inner);
  roundedOutline(box, r, (kRingGap + kRingWidth) * side, outer);
  for (size_t i = 0; i < inner.size(); ++i) {
    const size_t j = (i + 1) % inner.size();
    const zx::Vec2 quad[4] = {inner[i], outer[i], outer[j], inner[j]};
    drawPolygon(quad, 4, kRingColour, 0, kRingColour);
  }
}

}  // namespace ui
