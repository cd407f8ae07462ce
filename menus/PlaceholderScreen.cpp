/*
 * Builds a bare screen with a heading, a fixed note and a home button, and offers it to the scene
 * registry under the four names in kEntries. registerScenes stores a factory for a name; the
 * factory calls createFor, which finds the table row and hands its title and slide to createScene.
 * Once the screen is up, a touch that starts on the button sets homePressed and a release inside
 * it goes home, while the back key goes home at once.
 */
#include "menus/PlaceholderScreen.h"

#include "app/GameServices.h"
#include "app/SceneRegistry.h"
#include "app/SoundManager.h"
#include "app/UiInput.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "menus/MainMenuScene.h"

namespace {
constexpr float kSlideSeconds = 0.25f;
}

zx::Ptr<zx::Scene> PlaceholderScreen::createScene(const std::string& title, const std::string& screenName,
                                                  zx::TransitionKind back) {
  auto scene = zx::Scene::create();
  scene->setMainLayerName(screenName);
  scene->addChild(create(title, back));
  GameServices::getInstance()->setAnalyticsScreenName(screenName);
  return scene;
}

bool PlaceholderScreen::init(const std::string& title, zx::TransitionKind back) {
  setStartColor(MainMenuScene::kSkyTop);
  setEndColor(MainMenuScene::kSkyBottom);
  backTransition = back;
  auto& director = zx::Director::getInstance();
  visibleSize = director.getVisibleSize();
  origin = director.getVisibleOrigin();
  const float W = visibleSize.width, H = visibleSize.height;

  ui::listenForTouches(
      this, [this](zx::Touch& t) { return onTouchBegan(t); }, [this](zx::Touch& t) { onTouchEnded(t); });
  ui::listenForKeys(this, [this](zx::KeyCode k) { onKeyPressed(k); });

  auto heading = zx::Label::createWithTTF(title, "fonts/Heading.ttf", 0.2f * H);
  heading->setPosition(origin.x + W / 2, origin.y + 0.7f * H);
  heading->setTextColor(zx::Color4B::WHITE);
  heading->enableOutline(zx::Color4B(200, 90, 0, 255), 6);  // a clean edge on the bright sky
  addChild(heading);
  auto note = zx::Label::createWithTTF("Coming soon", "fonts/SubHeading.ttf", 0.08f * H);
  note->setPosition(origin.x + W / 2, origin.y + 0.45f * H);
  note->setTextColor(zx::Color4B(40, 70, 120, 255));  // dark enough for the pale lower sky
  addChild(note);

  auto bg = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
  homeButton = zx::Sprite::createWithSpriteFrameName("home.png");
  const zx::Size bs = bg->getContentSize();
  // The centre sits 0.6 of the button's size in from the left and top, leaving a margin of a
  // tenth: a button 100 wide has its centre at 60 and its left edge at 10.
  homeCentre = zx::Vec2(origin.x + 0.6f * bs.width, origin.y + H - 0.6f * bs.height);
  bg->setPosition(homeCentre);
  // As a child of the button the icon is placed from the button's lower-left corner, so half the
  // size centres it, and it grows with the button when pressed.
  homeButton->setPosition(bs.width / 2, bs.height / 2);
  bg->addChild(homeButton);
  addChild(bg, 5);
  return true;
}

namespace {
struct Entry {
  const char* name;
  const char* title;
  zx::TransitionKind back;
};
// Home slides the menu in from the side opposite to the one the screen came from.
constexpr Entry kEntries[] = {
    {"store", "Store", zx::TransitionKind::SLIDE_IN_RIGHT},
    {"settings", "Settings", zx::TransitionKind::SLIDE_IN_LEFT},
    {"stats", "Stats", zx::TransitionKind::SLIDE_IN_BOTTOM},
    {"credits", "Credits", zx::TransitionKind::SLIDE_IN_TOP},
};
}  // namespace

void PlaceholderScreen::registerScenes() {
  for (const Entry& e : kEntries) {
    if (SceneRegistry::has(e.name)) continue;
    // The lambda keeps its own copy of the string, because it outlives this pass of the loop.
    const std::string name = e.name;
    SceneRegistry::add(name, [name] { return createFor(name); });
  }
}

zx::Ptr<zx::Scene> PlaceholderScreen::createFor(const std::string& name) {
  for (const Entry& e : kEntries) {
    // The title doubles as the screen name, so trace and analytics get "Store", not the registry
    // key "store".
    if (name == e.name) return createScene(e.title, e.title, e.back);
  }
  return nullptr;
}

bool PlaceholderScreen::onTouchBegan(zx::Touch& touch) {
  zx::Node* bg = homeButton->getParent();
  // The content size leaves out the scale, so the enlarged button is still tested at its normal
  // size on release.
  if (ui::insideBox(homeCentre, bg->getContentSize(), touch.getLocation())) {
    SoundManager::getInstance()->playSound(SoundManager::CLICK, false);
    bg->setScale(1.25f);
    homePressed = true;
  }
  return true;
}

void PlaceholderScreen::onTouchEnded(zx::Touch& touch) {
  zx::Node* bg = homeButton->getParent();
  // Reset before the checks below, so a finger that slid off the button also returns it to normal
  // size.
  bg->setScale(1.0f);
  if (!homePressed) return;
  homePressed = false;
  if (ui::insideBox(homeCentre, bg->getContentSize(), touch.getLocation())) goHome();
}

void PlaceholderScreen::onKeyPressed(zx::KeyCode key) {
  if (key == zx::KeyCode::BACK) goHome();
}

void PlaceholderScreen::goHome() {
  zx::Director::getInstance().replaceScene(
      zx::TransitionScene::create(backTransition, kSlideSeconds, MainMenuScene::createScene()));
}
