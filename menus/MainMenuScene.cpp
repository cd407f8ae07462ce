/*
 * Runs the main menu: titles, a triangle of round buttons with one more beside it, and a decorated
 * sky. Touches and the focus ring share the same began and ended callbacks, which find a button
 * through buttonAt and open it through openButton. A separate timer counts idle seconds, which
 * input resets, and cuts to the demo when the count is full. init must fill buttons and centres
 * before it calls fitTitles and placeRocks, because both measure from them.
 */
#include "menus/MainMenuScene.h"

#include <algorithm>

#include "app/AchievementsOverlay.h"
#include "app/GameServices.h"
#include "app/ProfileKeys.h"
#include "app/SceneRegistry.h"
#include "app/SoundManager.h"
#include "app/UiInput.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Transition.h"

namespace {
constexpr float kSlideSeconds = 0.25f;

// One rock's look. Entry i goes with positions[i] in placeRocks, so the two tables must keep the
// same order. Rocks with z 0 share the clouds' layer, those with z 2 lie in front of them, and
// both stay behind the titles and buttons at 5.
struct RockRow {
  const char* frame;
  float scale;
  uint8_t opacity;
  int z;
};
// Rows 1-12 of the decoration; positions are computed in placeRocks.
constexpr RockRow kRocks[12] = {
    {"norrock.png", 0.8f, 255, 2}, {"volrock.png", 0.8f, 255, 2},  {"volrock.png", 0.4f, 230, 2},
    {"norrock.png", 0.2f, 128, 2}, {"farvrock.png", 1, 192, 2},    {"farvrock.png", 1, 128, 2},
    {"farvrock.png", 1, 128, 2},   {"spinrock.png", 0.4f, 192, 0}, {"farsrock.png", 1, 128, 0},
    {"farsrock.png", 1, 128, 0},   {"farnrock.png", 1, 128, 0},    {"farnrock.png", 1, 128, 0},
};

// fx and fy are fractions of the visible width and height, measured from the origin: on a screen
// 1000 wide, an fx of 0.085 is 85 from the left.
struct CloudRow {
  float fx, fy, scale;
  uint8_t opacity;
  bool mirrored;
};
constexpr CloudRow kClouds[12] = {
    {0.085f, 0.945f, 0.5f, 192, false}, {0.007f, 0.93f, 1, 255, true},
    {0.066f, 0.77f, 0.8f, 192, false},  {0.207f, 0.868f, 0.5f, 192, false},
    {0.234f, 0.85f, 0.5f, 192, false},  {0.332f, 0.791f, 0.5f, 192, false},
    {0.394f, 0.965f, 1, 255, false},    {0.632f, 0.916f, 0.8f, 230, false},
    {0.683f, 0.888f, 0.5f, 192, false}, {0.853f, 0.904f, 0.5f, 192, false},
    {0.992f, 0.826f, 1, 255, false},    {0.937f, 0.777f, 0.6f, 255, true},
};

// DAILY has no case because init gives it a word instead of an icon. Any other new button needs
// one here, or it asks for a sprite frame with an empty name.
const char* iconFor(MainMenuScene::Button b) {
  switch (b) {
    case MainMenuScene::PLAY:
      return "play.png";
    case MainMenuScene::CREDITS:
      return "credits.png";
    case MainMenuScene::STORE:
      return "store.png";
    case MainMenuScene::SETTINGS:
      return "settings.png";
    case MainMenuScene::ACHIEVEMENTS:
      return "ach.png";
    case MainMenuScene::STATS:
      return "stats.png";
    default:
      return "";
  }
}

// Slides to a registered scene. If the registry yields none, it logs the name and the menu stays
// up.
void openScreen(const char* name, zx::TransitionKind slide) {
  zx::Ptr<zx::Scene> scene = SceneRegistry::create(name);
  if (!scene) {
    zx::log("menu: no scene \"%s\"", name);
    return;
  }
  zx::Director::getInstance().replaceScene(zx::TransitionScene::create(slide, kSlideSeconds, scene));
}
}  // namespace

zx::Ptr<zx::Scene> MainMenuScene::createScene() {
  auto scene = zx::Scene::create();
  scene->setMainLayerName("MainMenuScene");
  scene->addChild(create());
  return scene;
}

bool MainMenuScene::init() {
  setStartColor(kSkyTop);
  setEndColor(kSkyBottom);
  auto& director = zx::Director::getInstance();
  visibleSize = director.getVisibleSize();
  origin = director.getVisibleOrigin();
  const float W = visibleSize.width, H = visibleSize.height;

  // The same two callbacks go to the touch listener here and to the focus ring below, so a change
  // to the touch handlers affects both.
  auto began = [this](zx::Touch& t) { return onTouchBegan(t); };
  auto ended = [this](zx::Touch& t) { onTouchEnded(t); };
  ui::listenForTouches(this, began, ended);
  ui::listenForKeys(this, [this](zx::KeyCode k) { onKeyPressed(k); });

  title1 = zx::Sprite::createWithSpriteFrameName("zephyrix.png");
  title1->setPosition(0.5f * W + origin.x, 0.75f * H + origin.y);
  title2 = zx::Sprite::createWithSpriteFrameName("tarnwild.png");
  title2->setPosition(0.5f * W + origin.x, title1->getPositionY() - title1->getContentSize().height);
  addChild(title1, 5);
  addChild(title2, 5);

  for (int b = 0; b < BUTTON_COUNT; ++b) {
    auto bg = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
    const zx::Size s = bg->getContentSize();
    // The word or icon is a child of the round background, so scaling the background on a press
    // scales both together.
    if (b == DAILY) {
      // Its word is its pictogram, white on the round button as the icons are.
      auto word = zx::Label::createWithTTF("Daily", "fonts/SubHeading.ttf", 0.3f * s.height);
      word->setTextColor(zx::Color4B::WHITE);
      word->enableOutline(zx::Color4B(40, 30, 70, 255), 2);
      word->setPosition(s.width / 2, s.height / 2);
      bg->addChild(word);
    } else {
      auto icon = zx::Sprite::createWithSpriteFrameName(iconFor(static_cast<Button>(b)));
      icon->setPosition(s.width / 2, s.height / 2);
      bg->addChild(icon);
    }
    buttons[b] = bg;
  }
  // All the buttons use the same background frame, so one size serves the whole layout. With W
  // 1000, a zero origin and buttons 100 square, PLAY is at (500, 100), STORE and SETTINGS at (400,
  // 200) and (600, 200), the top row at height 300 with x 300, 500 and 700, and DAILY at (700,
  // 100).
  const zx::Size bs = buttons[PLAY]->getContentSize();
  const float bw = bs.width, bh = bs.height;
  const zx::Vec2 play(0.5f * W + origin.x, bh + origin.y);
  centres[PLAY] = play;
  centres[STORE] = play + zx::Vec2(-bw, bh);
  centres[SETTINGS] = play + zx::Vec2(bw, bh);
  centres[ACHIEVEMENTS] = play + zx::Vec2(-2 * bw, 2 * bh);
  centres[CREDITS] = play + zx::Vec2(0, 2 * bh);
  centres[STATS] = play + zx::Vec2(2 * bw, 2 * bh);
  centres[DAILY] = play + zx::Vec2(2 * bw, 0);
  for (Button b : {PLAY, STORE, SETTINGS, ACHIEVEMENTS, CREDITS, STATS, DAILY}) {
    buttons[b]->setPosition(centres[b]);
    addChild(buttons[b], 5);
  }
  // Needs the title positions and the button centres set above.
  fitTitles();
  focus = ui::FocusRing::attach(this, began, ended);
  focus->prefer(buttons[PLAY].get());

  store = &zx::SettingsStore::getInstance();
  placeRocks();
  placeClouds();
  firstStart = profile::get(profile::FIRSTGS);
  GameServices::getInstance()->setAnalyticsScreenName("Main Menu");
  scheduleUpdate();
  // Scheduled under its own key, apart from update, which a button press unschedules.
  schedule([this](float dt) { attractUpdate(dt); }, kAttractTimer);
  return true;
}

void MainMenuScene::attractUpdate(float dt) {
  auto& director = zx::Director::getInstance();
  zx::Scene* scene = getScene();
  // Idle time counts only while this menu is the running scene, no other is pending, no finger is
  // down and the achievements view is closed. Otherwise the count starts again from zero, so time
  // spent elsewhere never adds up to a demo.
  if (touchHeld || !scene || director.getRunningScene() != scene ||
      director.getCurrentOrPendingScene() != scene || scene->getChildByName(AchievementsOverlay::kName)) {
    idleSeconds = 0;
    return;
  }
  idleSeconds += dt;
  // Frames of 1/60 s add up to a hair under the mark: half a frame's grace.
  if (idleSeconds + 1.0 / 120 < kAttractSeconds) return;
  // Cleared before the demo is created, so if there is none the next try comes after another full
  // wait.
  idleSeconds = 0;
  zx::Ptr<zx::Scene> demo = SceneRegistry::create("demo");
  if (!demo) return;
  // A cut, not a fade: the demo answers the first touch at once.
  director.replaceScene(demo);
}

void MainMenuScene::fitTitles() {
  // The button triangle is measured in button heights from the bottom and the
  // title in fractions of the height from the top, so on a short (very wide)
  // screen the top row would cover the second title word. Only then, shrink
  // the two words just enough and centre them in the sky above the buttons.
  const float rowTop = centres[CREDITS].y + buttons[CREDITS]->getContentSize().height / 2;
  const float h1 = title1->getContentSize().height, h2 = title2->getContentSize().height;
  // Leaves the normal layout alone when the second word already clears the top button row. The h1
  // test also keeps block above zero for the division below.
  if (title2->getPositionY() - h2 / 2 >= rowTop || h1 <= 0) return;
  const float skyTop = origin.y + visibleSize.height;
  const float block = 1.5f * h1 + 0.5f * h2;  // first word's top to second word's bottom
  // With both words 100 high, rowTop 300 and skyTop 400, block is 200 and scale 0.5. The words
  // then centre at 375 and 325, and the second ends exactly at 300. When scale stays 1, the spare
  // height is split evenly above and below.
  const float scale = std::min(1.0f, (skyTop - rowTop) / block);
  const float top = skyTop - 0.5f * (skyTop - rowTop - scale * block);
  title1->setScale(scale);
  title2->setScale(scale);
  title1->setPositionY(top - scale * h1 / 2);
  title2->setPositionY(title1->getPositionY() - scale * h1);
}

void MainMenuScene::placeRocks() {
  const float W = visibleSize.width, H = visibleSize.height;
  const float bw = buttons[PLAY]->getContentSize().width, bh = buttons[PLAY]->getContentSize().height;
  for (int i = 0; i < 12; ++i) rocks[i] = zx::Sprite::createWithSpriteFrameName(kRocks[i].frame);
  const float r1w = rocks[0]->getContentSize().width;
  // Some rocks are tied to button centres rather than to the screen, so they follow the triangle
  // when the button layout changes.
  const zx::Vec2 positions[12] = {
      zx::Vec2(r1w / 2, 0.218f * H) + origin,
      zx::Vec2(0.945f * W, 0.562f * H) + origin,
      zx::Vec2(0.234f * W, 0.075f * H) + origin,
      zx::Vec2(0.72f * W, 0.075f * H) + origin,
      zx::Vec2(centres[SETTINGS].x + bw, centres[STATS].y),
      zx::Vec2(centres[STORE].x + bw / 2, centres[ACHIEVEMENTS].y),
      zx::Vec2(r1w / 2 + origin.x + r1w / 2, centres[ACHIEVEMENTS].y + 1.5f * bh),
      zx::Vec2(0.933f * W, 0.194f * H),
      zx::Vec2(0.25f * W, 0.34f * H),
      zx::Vec2(0.781f * W, 0.625f * H),
      zx::Vec2(0.075f * W, 0.687f * H),
      zx::Vec2(0.812f * W, 0.389f * H),
  };
  for (int i = 0; i < 12; ++i) {
    rocks[i]->setPosition(positions[i]);
    rocks[i]->setScale(kRocks[i].scale);
    rocks[i]->setOpacity(kRocks[i].opacity);
    addChild(rocks[i], kRocks[i].z);
  }
  // Rocks 8, 9 and 10 turn for ever; one draw picks the sense of all three.
  const float sense = zx::random01() <= 0.5f ? 1.0f : -1.0f;
  // Each pair is seconds per turn and degrees. The first rock always turns against the other two,
  // whichever sense is drawn, and the differing durations keep them from moving in step.
  const float turns[3][2] = {{1.0f, -360}, {1.5f, 360}, {2.0f, 360}};
  for (int k = 0; k < 3; ++k) {
    rocks[7 + k]->runAction(
        zx::RepeatForever::create(zx::RotateBy::create(turns[k][0], sense * turns[k][1])));
  }
}

void MainMenuScene::placeClouds() {
  for (int i = 0; i < 12; ++i) {
    const CloudRow& c = kClouds[i];
    clouds[i] = zx::Sprite::createWithSpriteFrameName("cloud.png");
    clouds[i]->setPosition(c.fx * visibleSize.width + origin.x, c.fy * visibleSize.height + origin.y);
    clouds[i]->setScale(c.scale);
    clouds[i]->setOpacity(c.opacity);
    clouds[i]->setFlippedX(c.mirrored);
    addChild(clouds[i], 0);
  }
}

// Tests against the content size, which leaves out the node's scale, so a pressed button drawn at
// 1.25 does not gain a larger touch area.
bool MainMenuScene::checkTouchLocation(const zx::Touch& touch, zx::Vec2 centre, const zx::Sprite* sprite) {
  return sprite && ui::insideBox(centre, sprite->getContentSize(), touch.getLocation());
}

void MainMenuScene::buttonTouchBegan(zx::Sprite* sprite) {
  if (sprite) sprite->setScale(1.25f);
}

void MainMenuScene::buttonTouchEnd(zx::Sprite* sprite) {
  if (sprite) sprite->setScale(1.0f);
}

// Returns BUTTON_COUNT when the touch is on no button, so callers must check for it before
// indexing. Where boxes overlap, the lower enum value wins.
MainMenuScene::Button MainMenuScene::buttonAt(const zx::Touch& touch) const {
  for (int b = 0; b < BUTTON_COUNT; ++b) {
    if (checkTouchLocation(touch, centres[b], buttons[b].get())) return static_cast<Button>(b);
  }
  return BUTTON_COUNT;
}

// Does its work once, on the first frame of a first start. Sign-in is asked for only when SCNUM is
// 1 and GAMESERVICES is set. Clearing firstStart stops later frames, and clearing FIRSTGS in the
// profile stops later visits to the menu.
void MainMenuScene::update(float) {
  if (!firstStart) return;
  auto* services = GameServices::getInstance();
  const int s = profile::get(profile::SCNUM);
  const bool g = profile::get(profile::GAMESERVICES);
  if (s == 1 && g && !services->isSignedIn()) services->signIn();
  if (!services->isSignedIn()) profile::set(profile::GAMESERVICES, false);
  profile::set(profile::SCNUM, 2);
  firstStart = false;
  profile::set(profile::FIRSTGS, false);
}

// Marks the finger as down, which holds the idle count at zero until onTouchEnded. Opening waits
// for the release; the press only gives the click and the enlarged button.
bool MainMenuScene::onTouchBegan(zx::Touch& touch) {
  idleSeconds = 0;
  touchHeld = true;
  const Button b = buttonAt(touch);
  if (b != BUTTON_COUNT) {
    SoundManager::getInstance()->playSound(SoundManager::CLICK, false);
    if (b == PLAY) GameServices::getInstance()->hideBannerAd();
    buttonTouchBegan(buttons[b].get());
    unscheduleUpdate();
  }
  return true;
}

void MainMenuScene::onTouchEnded(zx::Touch& touch) {
  idleSeconds = 0;
  touchHeld = false;
  // Resets every button, since the finger may have slid away from the one it enlarged. The place
  // of release decides what opens, and a release on no button passes BUTTON_COUNT, which
  // openButton ignores.
  for (auto& bg : buttons) buttonTouchEnd(bg.get());
  openButton(buttonAt(touch));
}

// PLAY replaces the scene directly, while the other screens slide in through openScreen.
// ACHIEVEMENTS creates no scene here: it shows the achievements when signed in and otherwise
// starts the sign-in.
void MainMenuScene::openButton(Button b) {
  auto* services = GameServices::getInstance();
  switch (b) {
    case PLAY: {
      services->setAnalyticsScreenName("Game Layer");
      zx::Ptr<zx::Scene> play = SceneRegistry::create("play");
      if (play)
        zx::Director::getInstance().replaceScene(play);
      else
        zx::log("menu: no scene \"play\"");
      break;
    }
    case CREDITS:
      openScreen("credits", zx::TransitionKind::SLIDE_IN_BOTTOM);
      break;
    case STORE:
      openScreen("store", zx::TransitionKind::SLIDE_IN_LEFT);
      break;
    case SETTINGS:
      openScreen("settings", zx::TransitionKind::SLIDE_IN_RIGHT);
      break;
    case ACHIEVEMENTS:
      if (services->isSignedIn())
        services->showAchievements();
      else
        services->signIn();
      break;
    case STATS:
      openScreen("stats", zx::TransitionKind::SLIDE_IN_TOP);
      break;
    case DAILY:
      openScreen("daily", zx::TransitionKind::SLIDE_IN_TOP);
      break;
    default:
      break;
  }
}

void MainMenuScene::onKeyPressed(zx::KeyCode key) {
  idleSeconds = 0;
  // The achievements view takes its own keys (the back key closes it).
  zx::Scene* scene = getScene();
  if (scene && scene->getChildByName(AchievementsOverlay::kName)) return;
  // The focus ring has first call on a key, so BACK ends the game only if the ring did not use it.
  if (focus->onKey(key)) return;
  // Back from the hub leaves the game.
  if (key == zx::KeyCode::BACK) zx::Director::getInstance().end();
}
