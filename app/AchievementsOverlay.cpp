/*
 * Lays a paged list of achievements over the running scene and freezes what lies beneath. show()
 * builds the view, pauses the scene's nodes, then attaches the view with its own touch and key
 * listeners, which lead to showPage() or close(). build() makes the parts that stay, while
 * showPage() replaces the rows. The nodes that pauseScene() stopped are remembered in paused_, and
 * close() sets a timer on the scene to resume them.
 */
#include "app/AchievementsOverlay.h"

#include <algorithm>

#include "app/AchievementCatalogue.h"
#include "app/AchievementTable.h"
#include "app/GameServices.h"
#include "app/LocalGameServices.h"
#include "app/Toast.h"
#include "app/UiInput.h"
#include "engine/Director.h"
#include "engine/Format.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"

AchievementsOverlay* AchievementsOverlay::show() {
  zx::Scene* scene = zx::Director::getInstance().getRunningScene();
  if (!scene) return nullptr;
  if (auto* open = dynamic_cast<AchievementsOverlay*>(scene->getChildByName(kName))) return open;

  auto overlay = std::make_shared<AchievementsOverlay>();
  overlay->setName(kName);
  overlay->build();
  // Pausing comes before attaching, so the view is not yet among the children being walked.
  overlay->pauseScene(scene);
  scene->addChild(overlay, kZOrder);

  AchievementsOverlay* raw = overlay.get();
  auto touch = zx::TouchListener::create();
  touch->setSwallowTouches(true);
  touch->began = [](zx::Touch&) { return true; };
  touch->ended = [raw](zx::Touch& t) { raw->onTouchEnded(t.getLocation()); };
  zx::Director::getInstance().getEventDispatcher().addTouchListener(touch, raw);
  // Closing on release: the press never reaches the paused scene, and the
  // release is over before the scene runs again.
  // Enter and Space close too, as a touch anywhere but on the side arrows
  // does, once pressed while the view is open (the press that opened it
  // from the menu is let go here).
  auto keys = zx::KeyboardListener::create();
  keys->pressed = [raw](zx::KeyCode k) {
    if (k == zx::KeyCode::ENTER || k == zx::KeyCode::SPACE) raw->confirmPressed = true;
  };
  keys->released = [raw](zx::KeyCode k) {
    const bool confirm = (k == zx::KeyCode::ENTER || k == zx::KeyCode::SPACE) && raw->confirmPressed;
    // A key matches at most one of these tests, so nothing uses raw after close(), which may have
    // destroyed the view.
    if (k == zx::KeyCode::BACK || confirm) raw->close();
    if (k == zx::KeyCode::LEFT_ARROW || k == zx::KeyCode::UP_ARROW) raw->showPage(raw->page - 1);
    if (k == zx::KeyCode::RIGHT_ARROW || k == zx::KeyCode::DOWN_ARROW) raw->showPage(raw->page + 1);
  };
  zx::Director::getInstance().getEventDispatcher().addKeyboardListener(keys, raw);
  return raw;
}

// Walks the tree below node but does not pause node itself, so the scene can still run the timer
// that close() sets. Only nodes that were running are noted, so those paused earlier stay paused
// after closing. A toast is passed over together with its children.
void AchievementsOverlay::pauseScene(zx::Node* node) {
  for (const auto& child : node->getChildren()) {
    if (child->getName() == Toast::kName || child->getName() == kName) continue;
    if (!child->isPaused()) {
      child->pause();
      paused_.push_back(child);
    }
    pauseScene(child.get());
  }
}

void AchievementsOverlay::close() {
  if (closed_) return;
  closed_ = true;
  // Read before removeFromParent(), after which the view no longer belongs to a scene.
  zx::Scene* scene = getScene();
  // The timer gets its own copy of the list, as the view may be gone when it fires. Weak pointers
  // let it skip nodes destroyed in the meantime.
  auto paused = std::move(paused_);
  if (scene) {
    scene->scheduleOnce(
        [paused](float) {
          for (const auto& weak : paused)
            if (auto node = weak.lock()) node->resume();
        },
        0.0f, "zx.achievements.resume");
  }
  // Comes last, since leaving the parent may destroy this object.
  removeFromParent();
}

void AchievementsOverlay::onTouchEnded(zx::Vec2 p) {
  // A hidden arrow is no target: on the first page a touch where the left arrow would be closes
  // the view.
  if (prevArrow->isVisible() && ui::insideNode(prevArrow.get(), p)) return showPage(page - 1);
  if (nextArrow->isVisible() && ui::insideNode(nextArrow.get(), p)) return showPage(page + 1);
  close();
}

namespace {
constexpr zx::Color4B kGold{255, 214, 90, 255};
constexpr zx::Color4B kGoldText{255, 240, 200, 255};
constexpr zx::Color4B kLockedText{196, 204, 220, 255};
constexpr zx::Color4B kDim{150, 160, 182, 255};
constexpr zx::Color4B kCondition{176, 186, 206, 255};
constexpr zx::Color4B kProgress{140, 200, 255, 255};

zx::Ptr<zx::Label> text(const std::string& s, const char* font, float size, zx::Vec2 anchor, zx::Vec2 at,
                        zx::Color4B colour) {
  auto label = zx::Label::createWithTTF(s, font, size);
  label->setAnchorPoint(anchor);
  label->setPosition(at);
  label->setTextColor(colour);
  return label;
}
}  // namespace

void AchievementsOverlay::build() {
  zx::Director& d = zx::Director::getInstance();
  const zx::Size vs = d.getVisibleSize();
  const zx::Vec2 vo = d.getVisibleOrigin();
  const float H = vs.height, W = vs.width;

  auto dim = zx::LayerColor::create(zx::Color4B(6, 10, 24, 246), W, H);
  dim->setPosition(vo);
  addChild(dim);

  auto title = text("Achievements", "fonts/Heading.ttf", H * 0.085f, zx::Vec2(0.5f, 0.5f),
                    zx::Vec2(vo.x + W * 0.5f, vo.y + H * 0.925f), kGold);
  addChild(title);

  const auto& ids = achievementIds();
  unlockedCount = 0;
  // Counted once, while opening; turning pages does not refresh it.
  for (const auto& id : ids)
    if (zx::SettingsStore::getInstance().getBoolForKey(LocalGameServices::unlockKey(id), false))
      ++unlockedCount;
  addChild(text(zx::formatString("%d of %d unlocked", unlockedCount, static_cast<int>(ids.size())),
                "fonts/SubHeading.ttf", H * 0.04f, zx::Vec2(0.5f, 0.5f),
                zx::Vec2(vo.x + W * 0.5f, vo.y + H * 0.855f), zx::Color4B(200, 210, 230, 255)));

  prevArrow = zx::Sprite::createWithSpriteFrameName("side.png");
  nextArrow = zx::Sprite::createWithSpriteFrameName("side.png");
  prevArrow->setFlippedX(true);
  // The arrow's position stays at least 0.6 of its width from the edge, so a wide arrow on a
  // narrow view is not cut off at its middle.
  const float arrowInset = std::max(0.05f * W, 0.6f * nextArrow->getContentSize().width);
  prevArrow->setPosition(vo.x + arrowInset, vo.y + 0.47f * H);
  nextArrow->setPosition(vo.x + W - arrowInset, vo.y + 0.47f * H);
  addChild(prevArrow);
  addChild(nextArrow);

  pageLabel = text("", "fonts/SimpleText.ttf", H * 0.032f, zx::Vec2(0.5f, 0.5f),
                   zx::Vec2(vo.x + W * 0.5f, vo.y + H * 0.055f), kDim);
  addChild(pageLabel);
  // Comes last because showPage() uses both arrows and the page label without checking them.
  showPage(0);
}

void AchievementsOverlay::showPage(int index) {
  // The arrow keys pass page - 1 and page + 1 unchecked; this stops them at both ends.
  if (index < 0 || index >= pageCount()) return;
  page = index;
  if (rows) rows->removeFromParent();
  rows = zx::Node::create();
  addChild(rows);

  zx::Director& d = zx::Director::getInstance();
  const zx::Size vs = d.getVisibleSize();
  const zx::Vec2 vo = d.getVisibleOrigin();
  const float H = vs.height, W = vs.width;
  // Seven rows share 0.71 of the height, from 0.83 H down to 0.12 H, which keeps them above the
  // page label at 0.055 H.
  const float rowH = H * 0.71f / kPerPage;
  const float left = vo.x + 0.12f * W, right = vo.x + 0.88f * W;
  const float mark = rowH * 0.42f;
  const auto& ids = achievementIds();
  const auto& titles = achievementTitles();
  auto* local = dynamic_cast<LocalGameServices*>(GameServices::getInstance());
  LocalGameServices fallback;  // reads the same store keys when a test swaps the bridge
  LocalGameServices& bridge = local ? *local : fallback;

  for (int row = 0; row < kPerPage; ++row) {
    // Page 2, row 3 gives i = 17, achievement 18. On the last page, 3, i runs from 21 to 24 and
    // the loop stops at 25.
    const int i = page * kPerPage + row;
    if (i >= static_cast<int>(ids.size()) || i >= static_cast<int>(titles.size())) break;
    const int number = i + 1;
    const bool on = bridge.isUnlocked(ids[i]);
    const float top = vo.y + 0.83f * H - row * rowH;
    const float line1 = top - rowH * 0.32f, line2 = top - rowH * 0.72f;

    auto box = zx::LayerColor::create(on ? kGold : zx::Color4B(70, 78, 96, 255), mark, mark);
    box->setPosition(left, (line1 + line2) * 0.5f - mark * 0.5f);
    rows->addChild(box);
    const float x = left + mark * 1.6f;
    rows->addChild(text(zx::formatString("%d.  %s", number, titles[i].c_str()), "fonts/SubHeading.ttf",
                        rowH * 0.4f, zx::Vec2(0, 0.5f), zx::Vec2(x, line1), on ? kGoldText : kLockedText));
    // row() is not null here: i is below the size of the id list, which has one entry per table
    // row.
    auto condition = text(achievement::row(number)->condition, "fonts/SimpleText.ttf", rowH * 0.31f,
                          zx::Vec2(0, 0.5f), zx::Vec2(x, line2), kCondition);
    rows->addChild(condition);

    std::string status = "Locked";
    if (on) {
      const std::string day = formatDay(bridge.unlockDay(ids[i]));
      status = day.empty() ? "Unlocked" : "Unlocked " + day;
    }
    rows->addChild(text(status, "fonts/SubHeading.ttf", rowH * 0.34f, zx::Vec2(1, 0.5f),
                        zx::Vec2(right, line1), on ? kGold : kDim));
    const AchievementProgress progress = achievementProgress(number);
    if (progress.counts) {
      auto figure = text(progress.text, "fonts/SimpleText.ttf", rowH * 0.31f, zx::Vec2(1, 0.5f),
                         zx::Vec2(right, line2), kProgress);
      rows->addChild(figure);
      // On squarer screens a long condition and a long figure would meet:
      // both shrink just enough to leave a gap between them.
      const float room = right - x - rowH * 0.5f;
      const float need = condition->getContentSize().width + figure->getContentSize().width;
      // The condition is anchored at its left end and the figure at its right, so shrinking opens
      // the gap in the middle. With 600 of room and 750 needed both are scaled by 0.8 and together
      // take 600, leaving half a row height between them.
      if (need > room) {
        condition->setScale(room / need);
        figure->setScale(room / need);
      }
    }
  }

  // onTouchEnded() goes by this visibility too, so it must follow each page change.
  prevArrow->setVisible(page > 0);
  nextArrow->setVisible(page + 1 < pageCount());
  pageLabel->setString(zx::formatString("Page %d of %d   -   arrows turn pages, Esc or a touch closes",
                                        page + 1, pageCount()));
}
