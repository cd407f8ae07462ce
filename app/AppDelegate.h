// The game's start-up: the rendering context it asks for, the launch steps
// (frame rate, resolution class, search paths, sheets, first scene) and the
// frame loop stopping in the background.
#pragma once

#include <string>

#include "app/ResolutionClass.h"
#include "engine/Application.h"

struct GLContextAttrs {
  int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
  int depthBits = 0;
  int stencilBits = 0;
};

class AppDelegate : public zx::AppDelegate {
 public:
  // The window's icon at the asset root, made by the asset build from the
  // same drawing as the desktop entry's.
  static constexpr const char* kIconFile = "icon.png";

  // The first scene: "" is the splash; otherwise a SceneRegistry name.
  explicit AppDelegate(std::string startScene = "");

  void initContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  std::string startScene;
  GLContextAttrs contextAttrs;      // as requested by initContextAttrs
  ResolutionClass resolutionClass;  // as picked at launch
};
