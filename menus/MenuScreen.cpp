/*
 * Builds the common frame of a menu screen and takes the player back to the main menu. A derived
 * init() calls initScreen() first, because the home button, title and panel box are placed from
 * the visible size, origin and background it sets. Home touches and the back key lead to goHome(),
 * which a screen may override to save before openMenu() sets leaving and replaces the scene.
 */
#include "menus/MenuScreen.h"

#include <algorithm>

#include "app/SceneRegistry.h"
#include "app/SoundManager.h"
#include "app/UiInput.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "menus/MainMenuScene.h"

void MenuScreen::initScreen(zx::TransitionKind back) {
  setStartColor(MainMenuScene::kSkyTop);
  setEndColor(MainMenuScene::kSkyBottom);
  backSlide = back;
  auto& director = zx::Director::getInstance();
  visibleSize = director.getVisibleSize();
  origin = director.getVisibleOrigin();
  auto began = [this](zx::Touch& t) { return onTouchBegan(t); };
  auto ended = [this](zx::Touch& t) { onTouchEnded(t); };
  ui::listenForTouches(this, began, ended);
  ui::listenForKeys(this, [this](zx::KeyCode k) { onKeyPressed(k); });
  // The ring gets the same two handlers as real touches, so a focused button can run the same code
  // as one under a finger.
  focus = ui::FocusRing::attach(this, began, ended);
  background = zx::Sprite::create("layerbg.png");
  background->setPosition(origin.x + 0.5f * visibleSize.width, origin.y + 0.5f * visibleSize.height);
  addChild(background);
}

void MenuScreen::addHomeButton() {
  homeButton = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
  homeIcon = zx::Sprite::createWithSpriteFrameName("home.png");
  for (auto* s : {homeButton.get(), homeIcon.get()}) {
    s->setAnchorPoint(zx::Vec2(0, 0));
    s->setPosition(origin);
  }
  addChild(homeButton, 5);
  addChild(homeIcon, 6);
}

void MenuScreen::addTitle(const std::string& text, float yFraction, zx::Color4B glow) {
  titleLabel = zx::Label::createWithTTF(text, "fonts/Heading.ttf", 0.2f * visibleSize.height);
  titleLabel->setPosition(origin.x + 0.5f * visibleSize.width, origin.y + yFraction * visibleSize.height);
  titleLabel->setTextColor(zx::Color4B(255, 0, 0, 255));
  titleLabel->enableGlow(glow);
  addChild(titleLabel, 2);
}

// Centre plus and minus half the box, then cut to the view. With an image 1000 wide centred at 500
// and a view from 100 to 900, halfW is 420, so 80..920 becomes 100..900.
zx::Rect MenuScreen::panelBox() const {
  constexpr float kWidthShare = 0.84f, kHeightShare = 0.9f;
  const zx::Rect image = background->getBoundingBox();
  const float halfW = 0.5f * kWidthShare * image.size.width, halfH = 0.5f * kHeightShare * image.size.height;
  const zx::Vec2 c(image.getMidX(), image.getMidY());
  const float x0 = std::max(c.x - halfW, origin.x), x1 = std::min(c.x + halfW, origin.x + visibleSize.width);
  const float y0 = std::max(c.y - halfH, origin.y), y1 = std::min(c.y + halfH, origin.y + visibleSize.height);
  return zx::Rect(x0, y0, x1 - x0, y1 - y0);
}

// Reads the icon's position as its lower-left corner, which holds because addHomeButton() anchors
// it at (0, 0).
bool MenuScreen::touchesHome(zx::Vec2 p) const {
  const zx::Size s = homeIcon->getContentSize();
  const zx::Vec2 at = homeIcon->getPosition();
  return p.x >= at.x && p.x <= at.x + s.width && p.y >= at.y && p.y <= at.y + s.height;
}

void MenuScreen::onKeyPressed(zx::KeyCode key) {
  if (leaving || focus->onKey(key)) return;
  if (key == zx::KeyCode::BACK) goHome();
}

void MenuScreen::openMenu() {
  if (leaving) return;
  // Set before the new scene is made, so a second press during the slide returns above.
  leaving = true;
  SoundManager::getInstance()->playSound(SoundManager::CLICK, false);
  zx::Ptr<zx::Scene> menu = SceneRegistry::create("menu");
  if (!menu) {
    zx::log("%s: no scene \"menu\"", getName().c_str());
    return;
  }
  zx::Director::getInstance().replaceScene(zx::TransitionScene::create(backSlide, kSlideSeconds, menu));
}
