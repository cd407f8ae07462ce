#include "app/SplashScreen.h"

#include "app/BlankScreen.h"
#include "app/GameServices.h"
#include "app/ProfileKeys.h"
#include "app/ResolutionClass.h"
#include "app/SceneRegistry.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace {

// The smaller copies of "splashscreen.png" the asset build ships (the class
// folders that need them), by the fraction of the full image's size they are.
struct SplashVariant {
  float fraction;
  const char* file;
};
constexpr SplashVariant kSplashVariants[] = {{0.5f, "splashscreen_50.qoi"}, {0.75f, "splashscreen_75.qoi"}};

}  // namespace

SplashImage splashImageFor(float pixelsPerUnit, const std::function<bool(const std::string&)>& exists) {
  // The smallest copy with at least one pixel per screen pixel: sharp, and
  // the least to decode before the first frame.
  for (const SplashVariant& v : kSplashVariants)
    if (v.fraction >= pixelsPerUnit - 1e-3f && exists(v.file)) return {v.file, v.fraction};
  return {"splashscreen.png", 1.0f};
}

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

  // The image fills the same part of the screen whichever copy is read.
  const SplashImage image = splashImageFor(d.getContentScale(), [](const std::string& file) {
    return !zx::FileUtils::getInstance().fullPathForFilename(file).empty();
  });
  auto splash = zx::Sprite::create(image.file);
  if (splash->getSpriteFrame())
    splash->setScale(1.0f / image.fraction);
  else if (image.fraction != 1.0f)
    splash = zx::Sprite::create("splashscreen.png");  // an unreadable copy: the full image
  splash->setPosition(0.5f * visibleSize.width + origin.x, 0.5f * visibleSize.height + origin.y);
  addChild(splash);

  // The sheets' textures (named like the sheets) and the loose pictures of
  // a run decode on the preloader's thread.
  const zx::Size frame = d.getFrameSize();
  sheets = pickResolutionClass(int(frame.width), int(frame.height)).sheets;
  for (const std::string& sheet : sheets) images.push_back(sheet.substr(0, sheet.rfind('.')) + ".png");
  for (const char* image : {"layerbg.png", "grnd.png", "gigrock.png", "dummy.png", "magCoin.png"})
    images.push_back(image);
  startPreloadOnceArrived();
  sounds = {"bgm.ogg",   "coptersound1.ogg", "coptersound2.ogg", "explosion.ogg", "click.ogg",
            "woosh.ogg", "coin.ogg",         "boost.ogg",        "warning.ogg"};
  schedule([this](float) { loadStep(); }, "loadStep");

  // The main menu's one-time sign-in runs only while this is 1.
  profile::set(profile::SCNUM, 1);
  GameServices::getInstance()->showBannerAd();
  scheduleOnce([this](float dt) { goToMainMenu(dt); }, kSeconds, "goToMainMenu");
}

void SplashScreen::startPreloadOnceArrived() {
  // In the browser the class's images may still be on their way.
  if (preloadStarted || !zx::FileUtils::getInstance().filesArrived()) return;
  preloader.start(images);
  preloadStarted = true;
}

bool SplashScreen::loadStep() {
  startPreloadOnceArrived();
  if (!preloadStarted) return false;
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
  } else if (nextAhead < SceneRegistry::aheadSteps().size()) {
    SceneRegistry::aheadSteps()[nextAhead++]();
  }
  if (!loaded()) return false;
  unschedule("loadStep");
  return true;
}

bool SplashScreen::loaded() const {
  return preloadStarted && nextSheet >= sheets.size() && nextSound >= sounds.size() &&
         nextAhead >= SceneRegistry::aheadSteps().size() && preloader.done();
}

void SplashScreen::finishLoading() {
  startPreloadOnceArrived();
  if (!preloadStarted) return;  // nothing to load before the files are in
  preloader.finish();
  while (!loadStep()) {
  }
}

void SplashScreen::goToMainMenu(float) {
  if (!preloadStarted) {
    // The browser is still fetching the files: the menu follows once they
    // are in and loaded, a little each frame as before.
    schedule(
        [this](float dt) {
          if (!loaded()) return;
          unschedule("awaitFiles");
          goToMainMenu(dt);
        },
        "awaitFiles");
    return;
  }
  finishLoading();
  zx::Ptr<zx::Scene> menu = SceneRegistry::create("menu");
  if (!menu) menu = BlankScreen::createScene("Main Menu");
  zx::Director::getInstance().replaceScene(menu);
}
