// A plain screen for a scene the game does not have yet: its title on the
// sky colour, so a start never ends on a blank window.
#pragma once

#include <string>

#include "engine/Layer.h"
#include "engine/Scene.h"

class BlankScreen : public zx::LayerGradient {
 public:
  static zx::Ptr<zx::Scene> createScene(const std::string& title);
  std::string title;
};
