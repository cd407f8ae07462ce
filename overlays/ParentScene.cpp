/*
 * Builds the play scene and starts it in one of three ways. Four layers are made hidden or bare,
 * pointed at each other with raw pointers and then handed to one container, whose child list keeps
 * them alive. The public entries differ only in what they call on the game layer afterwards: the
 * story or the practice flight, chosen by a profile flag, or a run with its plan.
 */
#include "overlays/ParentScene.h"

#include "app/ProfileKeys.h"
#include "flight/GameLayer.h"
#include "overlays/GameOverLayer.h"
#include "overlays/HUDLayer.h"
#include "overlays/PauseLayer.h"

zx::Ptr<ParentScene> ParentScene::create() {
  return std::make_shared<ParentScene>();
}

zx::Ptr<zx::Scene> ParentScene::build(GameLayer*& gameOut) {
  auto scene = zx::Scene::create();
  scene->setMainLayerName("GameLayer");
  auto container = ParentScene::create();

  auto hud = HUDLayer::create();
  hud->setVisible(false);
  auto pause = PauseLayer::create();
  pause->setVisible(false);
  hud->pauseLayer = pause.get();
  auto gameOver = GameOverLayer::create();
  gameOver->setVisible(false);

  auto game = GameLayer::create();
  game->hudLayer = hud.get();
  game->pauseLayer = pause.get();
  game->gameOverLayer = gameOver.get();
  hud->gameLayer = game.get();
  pause->gameLayer = game.get();
  pause->resultsPanel = gameOver.get();
  gameOver->gameLayer = game.get();

  scene->addChild(container);
  // Higher numbers lie on top: results over pause over HUD over the play field.
  container->addChild(gameOver, 80);
  container->addChild(pause, 60);
  container->addChild(hud, 40);
  container->addChild(game, 20);
  gameOut = game.get();
  return scene;
}

zx::Ptr<zx::Scene> ParentScene::createScene() {
  GameLayer* game = nullptr;
  auto scene = build(game);
  if (profile::get(profile::TUTORIALCOMPLETED)) {
    game->storyLine();
  } else {
    game->tutorial();
  }
  return scene;
}

zx::Ptr<zx::Scene> ParentScene::createRunScene() {
  return createRunScene(RunPlan{});
}

zx::Ptr<zx::Scene> ParentScene::createRunScene(RunPlan plan) {
  GameLayer* game = nullptr;
  auto scene = build(game);
  game->plan = std::move(plan);
  game->playGame();
  return scene;
}

// Searches depth first by type, so the field is found at whatever depth it hangs; null when the
// tree has none. The node itself must not be null.
GameLayer* ParentScene::findField(zx::Node* node) {
  if (auto* g = dynamic_cast<GameLayer*>(node)) return g;
  for (const auto& c : node->getChildren())
    if (GameLayer* g = findField(c.get())) return g;
  return nullptr;
}
