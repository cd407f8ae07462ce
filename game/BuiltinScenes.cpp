// The scenes --start can open and the splash hands over to.
#include "app/DailyFlight.h"
#include "app/SceneRegistry.h"
#include "app/SplashScreen.h"
#include "autopilot/DemoRun.h"
#include "menus/Credits.h"
#include "menus/DailyScreen.h"
#include "menus/MainMenuScene.h"
#include "menus/Settings.h"
#include "menus/Stats.h"
#include "menus/Store.h"
#include "overlays/HUDLayer.h"
#include "overlays/ParentScene.h"
#include "overlays/ReplayScene.h"

void registerBuiltinScenes() {
  SceneRegistry::add("splash", [] { return SplashScreen::createScene(); });
  SceneRegistry::add("menu", [] { return MainMenuScene::createScene(); });
  SceneRegistry::add("play", [] { return ParentScene::createScene(); });
  // Straight into a run, as a skip of the intro would: tests, benchmarks and
  // anyone who wants to fly at once.
  SceneRegistry::add("run", [] { return ParentScene::createRunScene(); });
  SceneRegistry::add("store", [] { return Store::createScene(); });
  SceneRegistry::add("settings", [] { return Settings::createScene(); });
  SceneRegistry::add("stats", [] { return Stats::createScene(); });
  SceneRegistry::add("credits", [] { return Credits::createScene(); });
  // The attract mode the main menu opens when left alone.
  SceneRegistry::add("demo", [] { return autopilot::DemoScene::create(); });
  // A kept run played again (the stats' "Watch best run", --replay).
  SceneRegistry::add("replay", [] { return ReplayScene::createFromWatch(); });
  // The day's flight: its screen, and its run.
  SceneRegistry::add("daily", [] { return DailyScreen::createScene(); });
  SceneRegistry::add("dailyrun", [] {
    RunPlan plan;
    plan.daily = daily::today();
    return ParentScene::createRunScene(std::move(plan));
  });
  // The flight's counters draw from a strip that costs more than a frame.
  SceneRegistry::addAhead([] { HUDLayer::makeCountersAhead(); });
}
