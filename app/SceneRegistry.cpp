/*
 * Keeps a map from scene names to factories and a list of load-ahead steps, both in function-local
 * statics that are built on first use. Each public call goes through table() first, and its first
 * run registers the built-in screens, so callers need no set-up call.
 */
#include "app/SceneRegistry.h"

std::map<std::string, SceneRegistry::Factory>& SceneRegistry::table() {
  static std::map<std::string, Factory> scenes;
  static bool builtins = false;
  if (!builtins) {
    builtins = true;  // set first: registerBuiltinScenes calls back in
    registerBuiltinScenes();
  }
  return scenes;
}

std::vector<std::function<void()>>& SceneRegistry::ahead() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

void SceneRegistry::addAhead(std::function<void()> step) {
  table();  // the built-in screens' steps first
  if (step) ahead().push_back(std::move(step));
}

const std::vector<std::function<void()>>& SceneRegistry::aheadSteps() {
  table();
  return ahead();
}

void SceneRegistry::add(const std::string& name, Factory factory) {
  table()[name] = std::move(factory);
}

bool SceneRegistry::has(const std::string& name) {
  const auto& t = table();
  auto it = t.find(name);
  // A name stored with an empty factory counts as unknown, as it does in create() and names().
  return it != t.end() && it->second;
}

zx::Ptr<zx::Scene> SceneRegistry::create(const std::string& name) {
  const auto& t = table();
  auto it = t.find(name);
  if (it == t.end() || !it->second) return nullptr;
  return it->second();
}

std::vector<std::string> SceneRegistry::names() {
  std::vector<std::string> out;
  for (const auto& [name, factory] : table())
    if (factory) out.push_back(name);
  return out;
}
