// The play scene: a container layer holding the play field, the HUD, the
// pause panel and the game-over panel, linked to each other.
#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "flight/GameLayer.h"

class ParentScene : public zx::Layer {
 public:
  // The play scene as the menu opens it: the practice flight the first
  // time, the story intro otherwise.
  static zx::Ptr<zx::Scene> createScene();
  // The play scene straight into a run, as if the intro had been skipped.
  static zx::Ptr<zx::Scene> createRunScene();
  // The same, flying `plan`: the day's flight, or a kept run played again.
  static zx::Ptr<zx::Scene> createRunScene(RunPlan plan);
  // The play field of a scene built here (also once its layers moved on).
  static GameLayer* findField(zx::Node* scene);
  static zx::Ptr<ParentScene> create();

 private:
  // The scene with its four layers linked; nothing started yet.
  static zx::Ptr<zx::Scene> build(GameLayer*& game);
};
