// The scenes --start can open and the splash hands over to.
#include "app/SceneRegistry.h"
#include "app/SplashScreen.h"
#include "menus/MainMenuScene.h"
#include "menus/PlaceholderScreen.h"
#include "overlays/ParentScene.h"

void registerBuiltinScenes() {
  SceneRegistry::add("splash", [] { return SplashScreen::createScene(); });
  SceneRegistry::add("menu", [] { return MainMenuScene::createScene(); });
  SceneRegistry::add("play", [] { return ParentScene::createScene(); });
  PlaceholderScreen::registerScenes();  // store, settings, stats, credits until they exist
}
