/*
 * Keeps a map from names to scene factories that fills itself with the built-in scenes on first
 * access, since every method reaches it through table(). An empty factory can be stored, but has,
 * create and names treat its name as unknown.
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

void SceneRegistry::add(const std::string& name, Factory factory) {
  table()[name] = std::move(factory);
}

bool SceneRegistry::has(const std::string& name) {
  const auto& t = table();
  auto it = t.find(name);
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
  // std::map iterates in key order, which is what sorts the result.
  for (const auto& [name, factory] : table())
    if (factory) out.push_back(name);
  return out;
}
