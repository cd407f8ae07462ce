// Scenes that can open first, by name: "splash" (the default), "menu",
// "play" and whichever screens the other subsystems add. The binary's
// --start option and the splash's hand-over to the main menu look names up
// here, so a screen that does not exist yet never breaks the start.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Scene.h"

class SceneRegistry {
 public:
  using Factory = std::function<zx::Ptr<zx::Scene>()>;

  // Adds or replaces the factory for a name.
  static void add(const std::string& name, Factory factory);
  static bool has(const std::string& name);
  // A new scene, or null when the name is unknown or the factory gave none.
  static zx::Ptr<zx::Scene> create(const std::string& name);
  // Known names, sorted.
  static std::vector<std::string> names();

  // Work a screen has done ahead, while the splash shows (one step a frame,
  // its sheets in): its first build in play then finds it made.
  static void addAhead(std::function<void()> step);
  static const std::vector<std::function<void()>>& aheadSteps();

 private:
  static std::map<std::string, Factory>& table();
  static std::vector<std::function<void()>>& ahead();
};

// The game's own screens; runs once, before the first registration or
// lookup, so a later registration of the same name replaces its entry.
void registerBuiltinScenes();
