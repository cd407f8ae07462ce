#include "app/SplashScreen.h"

#include "app/BlankScreen.h"
#include "app/GameServices.h"
#include "app/ProfileKeys.h"
#include "app/ResolutionClass.h"
#include "app/SceneRegistry.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

zx::Ptr<zx::Scene> SplashScreen::createScene() {
  auto scene = zx::Scene::create();
  scene->setMainLayerName("SplashScreen");
  scene->addChild(create());
  return scene;
}

void SplashScreen::init() {
  zx::Director& d = zx::Director::getInstance();
  const zx::Size canvas = d.getWinSize();
  initWithColor(zx::Color4B(0, 0, 0, 255), canvas.width, canvas.height);
  visibleSize = d.getVisibleSize();
  origin = d.getVisibleOrigin();

  auto splash = zx::Sprite::create("splashscreen.png");
  splash->setPosition(0.5f * visibleSize.width + origin.x, 0.5f * visibleSize.height + origin.y);
  addChild(splash);

  // The sheets' textures (named like the sheets) and the loose pictures of
  // a run decode on the preloader's thread.
  const zx::Size frame = d.getFrameSize();
  sheets = pickResolutionClass(int(frame.width), int(frame.height)).sheets;
  std::vector<std::string> images;
  for (const std::string& sheet : sheets) images.push_back(sheet.substr(0, sheet.rfind('.')) + ".png");
  for (const char* image : {"layerbg.png", "grnd.png", "gigrock.png", "dummy.png", "magCoin.png"})
    images.push_back(image);
  preloader.start(images);
  sounds = {"bgm.ogg",   "coptersound1.ogg", "coptersound2.ogg", "explosion.ogg", "click.ogg",
            "woosh.ogg", "coin.ogg",         "boost.ogg",        "warning.ogg"};
  schedule([this](float) { loadStep(); }, "loadStep");

  // The main menu's one-time sign-in runs only while this is 1.
  profile::set(profile::SCNUM, 1);
  GameServices::getInstance()->showBannerAd();
  scheduleOnce([this](float dt) { goToMainMenu(dt); }, kSeconds, "goToMainMenu");
}

bool SplashScreen::loadStep() {
  preloader.poll(1);
  auto& frames = zx::SpriteFrameCache::getInstance();
  if (nextSheet < sheets.size()) {
    // A sheet waits for its texture, unless the preloader has given up on it
    // (then the frame cache loads it, or logs why not).
    const std::string& sheet = sheets[nextSheet];
    const std::string texture = sheet.substr(0, sheet.rfind('.')) + ".png";
    if (preloader.done() || zx::TextureCache::getInstance().getTexture(texture)) {
      frames.addSpriteFramesWithFile(sheet);
      ++nextSheet;
    }
  } else if (nextSound < sounds.size()) {
    zx::AudioDevice& audio = zx::AudioEngine::getInstance().device();
    const std::string& sound = sounds[nextSound++];
    if (sound == "bgm.ogg")
      audio.preloadBackgroundMusic(sound);
    else
      audio.preloadEffect(sound);
  }
  if (!loaded()) return false;
  unschedule("loadStep");
  return true;
}

void SplashScreen::finishLoading() {
  preloader.finish();
  while (!loadStep()) {
  }
}

void SplashScreen::goToMainMenu(float) {
  finishLoading();
  zx::Ptr<zx::Scene> menu = SceneRegistry::create("menu");
  if (!menu) menu = BlankScreen::createScene("Main Menu");
  zx::Director::getInstance().replaceScene(menu);
}
