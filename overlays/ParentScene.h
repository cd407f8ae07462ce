// The play scene: a container layer holding the play field, the HUD, the
// pause panel and the game-over panel, linked to each other.
#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"

class ParentScene : public zx::Layer {
 public:
  static zx::Ptr<zx::Scene> createScene();
  static zx::Ptr<ParentScene> create();
};
