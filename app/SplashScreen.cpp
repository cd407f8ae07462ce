#include "app/SplashScreen.h"

#include "app/BlankScreen.h"
#include "app/GameServices.h"
#include "app/ProfileKeys.h"
#include "app/SceneRegistry.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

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

  zx::AudioDevice& audio = zx::AudioEngine::getInstance().device();
  audio.preloadBackgroundMusic("bgm.ogg");
  for (const char* effect : {"coptersound1.ogg", "coptersound2.ogg", "explosion.ogg", "click.ogg",
                             "woosh.ogg", "coin.ogg", "boost.ogg", "warning.ogg"})
    audio.preloadEffect(effect);

  // The main menu's one-time sign-in runs only while this is 1.
  profile::set(profile::SCNUM, 1);
  GameServices::getInstance()->showBannerAd();
  scheduleOnce([this](float dt) { goToMainMenu(dt); }, kSeconds, "goToMainMenu");
}

void SplashScreen::goToMainMenu(float) {
  zx::Ptr<zx::Scene> menu = SceneRegistry::create("menu");
  if (!menu) menu = BlankScreen::createScene("Main Menu");
  zx::Director::getInstance().replaceScene(menu);
}
