#include "app/AchievementsOverlay.h"

#include "app/GameServices.h"
#include "app/LocalGameServices.h"
#include "app/Toast.h"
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
  overlay->pauseScene(scene);
  scene->addChild(overlay, kZOrder);

  AchievementsOverlay* raw = overlay.get();
  auto touch = zx::TouchListener::create();
  touch->setSwallowTouches(true);
  touch->onTouchBegan = [](zx::Touch&) { return true; };
  touch->onTouchEnded = [raw](zx::Touch&) { raw->close(); };
  zx::Director::getInstance().getEventDispatcher().addTouchListener(touch, raw);
  // Closing on release: the press never reaches the paused scene, and the
  // release is over before the scene runs again.
  auto keys = zx::KeyboardListener::create();
  keys->onKeyReleased = [raw](zx::KeyCode k) {
    if (k == zx::KeyCode::BACK) raw->close();
  };
  zx::Director::getInstance().getEventDispatcher().addKeyboardListener(keys, raw);
  return raw;
}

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
  zx::Scene* scene = getScene();
  auto paused = std::move(paused_);
  if (scene) {
    scene->scheduleOnce(
        [paused](float) {
          for (const auto& weak : paused)
            if (auto node = weak.lock()) node->resume();
        },
        0.0f, "zx.achievements.resume");
  }
  removeFromParent();
}

void AchievementsOverlay::build() {
  zx::Director& d = zx::Director::getInstance();
  const zx::Size vs = d.getVisibleSize();
  const zx::Vec2 vo = d.getVisibleOrigin();
  const float H = vs.height, W = vs.width;

  auto dim = zx::LayerColor::create(zx::Color4B(6, 10, 24, 235), W, H);
  dim->setPosition(vo);
  addChild(dim);

  auto title = zx::Label::createWithTTF("Achievements", "fonts/Heading.ttf", H * 0.085f);
  title->setTextColor(zx::Color4B(255, 214, 90, 255));
  title->setPosition(vo.x + W * 0.5f, vo.y + H * 0.91f);
  addChild(title);

  const auto& ids = achievementIds();
  const auto& titles = achievementTitles();
  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  unlockedCount = 0;
  for (const auto& id : ids)
    if (store.getBoolForKey(LocalGameServices::unlockKey(id), false)) ++unlockedCount;

  auto count = zx::Label::createWithTTF(
      zx::formatString("%d of %d unlocked", unlockedCount, static_cast<int>(ids.size())),
      "fonts/SubHeading.ttf", H * 0.045f);
  count->setTextColor(zx::Color4B(200, 210, 230, 255));
  count->setPosition(vo.x + W * 0.5f, vo.y + H * 0.835f);
  addChild(count);

  // Two columns, thirteen rows on the left and twelve on the right.
  const int perColumn = 13;
  const float rowH = H * 0.6f / perColumn;
  const float top = vo.y + H * 0.77f;
  const float mark = rowH * 0.45f;
  for (size_t i = 0; i < ids.size() && i < titles.size(); ++i) {
    const bool on = store.getBoolForKey(LocalGameServices::unlockKey(ids[i]), false);
    const int col = static_cast<int>(i) / perColumn, row = static_cast<int>(i) % perColumn;
    const float x = vo.x + W * (col == 0 ? 0.1f : 0.55f);
    const float y = top - row * rowH;
    auto box = zx::LayerColor::create(on ? zx::Color4B(255, 200, 60, 255) : zx::Color4B(70, 78, 96, 255),
                                      mark, mark);
    box->setPosition(x, y - mark * 0.5f);
    addChild(box);
    auto number =
        zx::Label::createWithTTF(zx::formatString("%zu", i + 1), "fonts/SimpleText.ttf", rowH * 0.62f);
    number->setAnchorPoint(zx::Vec2(1, 0.5f));
    number->setTextColor(on ? zx::Color4B(255, 214, 90, 255) : zx::Color4B(110, 118, 136, 255));
    number->setPosition(x + mark * 4.2f, y);
    addChild(number);
    auto label = zx::Label::createWithTTF(titles[i], "fonts/SimpleText.ttf", rowH * 0.62f);
    label->setAnchorPoint(zx::Vec2(0, 0.5f));
    label->setTextColor(on ? zx::Color4B(255, 240, 200, 255) : zx::Color4B(130, 138, 156, 255));
    label->setPosition(x + mark * 5.0f, y);
    addChild(label);
  }

  auto hint = zx::Label::createWithTTF("Touch or press Esc to close", "fonts/SimpleText.ttf", H * 0.035f);
  hint->setTextColor(zx::Color4B(160, 170, 190, 255));
  hint->setPosition(vo.x + W * 0.5f, vo.y + H * 0.07f);
  addChild(hint);
}
