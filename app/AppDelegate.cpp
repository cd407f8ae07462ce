#include "app/AppDelegate.h"

#include "app/AssetCheck.h"
#include "app/SceneRegistry.h"
#include "app/SplashScreen.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"

AppDelegate::AppDelegate(std::string start) : startScene(std::move(start)) {}

void AppDelegate::initContextAttrs() {
  contextAttrs = {8, 8, 8, 8, 24, 8};
  zx::log("context: rgba %d/%d/%d/%d depth %d stencil %d", contextAttrs.redBits, contextAttrs.greenBits,
          contextAttrs.blueBits, contextAttrs.alphaBits, contextAttrs.depthBits, contextAttrs.stencilBits);
}

bool AppDelegate::applicationDidFinishLaunching() {
  zx::Director& d = zx::Director::getInstance();
  // The view itself is the platform's; it exists before launch.
  d.setAnimationInterval(1.0 / 60.0);

  const zx::Size frame = d.getFrameSize();
  resolutionClass = pickResolutionClass(static_cast<int>(frame.width), static_cast<int>(frame.height));
  zx::log("%s", resolutionClass.logLine);
  zx::FileUtils::getInstance().setSearchPaths(resolutionClass.searchPaths);
  d.setDesignResolutionSize(resolutionClass.designWidth, resolutionClass.designHeight,
                            zx::ResolutionPolicy::NO_BORDER);
  // The game's icon on its window (headless has none).
  if (zx::Platform* platform = zx::Application::getInstance().platform())
    platform->setWindowIcon(zx::FileUtils::getInstance().fullPathForFilename(kIconFile));
  // Every font file is read here, once: no label reads one in a frame.
  zx::Label::readFonts(fontFiles());

  // The splash shows at once and loads the sheets while it stands; any
  // other first scene needs them before it is built.
  const bool named = !startScene.empty() && startScene != "splash";
  if (named && !SceneRegistry::has(startScene))
    zx::log("start: no scene \"%s\", showing the splash", startScene.c_str());
  zx::Ptr<zx::Scene> first;
  if (named && SceneRegistry::has(startScene)) {
    auto& frames = zx::SpriteFrameCache::getInstance();
    for (const auto& sheet : resolutionClass.sheets) frames.addSpriteFramesWithFile(sheet);
    first = SceneRegistry::create(startScene);
  }
  if (!first) first = SplashScreen::createScene();
  d.runWithScene(first);
  return true;
}

// The frame loop stops and starts, so a run freezes on its frame and goes on
// from the same one; before it stops the screens hear the Pause key, so a
// player coming back finds the run paused under its panel, not flying on.
void AppDelegate::applicationDidEnterBackground() {
  zx::Director& d = zx::Director::getInstance();
  d.getEventDispatcher().keyPressed(zx::KeyCode::PAUSE);
  d.getEventDispatcher().keyReleased(zx::KeyCode::PAUSE);
  d.stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
  zx::Director::getInstance().startAnimation();
}
