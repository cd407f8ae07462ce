// The menu screens on the shared interface fixture: open one as the
// running scene, touch it, and read which scene comes next.
#pragma once

#include "../overlays/UiFixture.h"
#include "engine/Director.h"
#include "engine/Scene.h"

class MenuFixture : public UiFixture {
 protected:
  template <class T>
  T* open() {
    auto scene = T::createScene();
    zx::Director::getInstance().runWithScene(scene);
    return static_cast<T*>(scene->getChildren().front().get());
  }
  static void tap(zx::Vec2 p) {
    auto& events = zx::Director::getInstance().getEventDispatcher();
    events.touchBegan(1, p);
    events.touchEnded(1, p);
  }
  static void key(zx::KeyCode k) {
    auto& events = zx::Director::getInstance().getEventDispatcher();
    events.keyPressed(k);
    events.keyReleased(k);
  }
  // Main layer of the scene that replaces the running one, "" while none is queued.
  static std::string nextScene() {
    auto& d = zx::Director::getInstance();
    zx::Scene* next = d.getCurrentOrPendingScene();
    return next == d.getRunningScene() ? "" : next->getMainLayerName();
  }
  int effects(const char* file) const {
    int n = 0;
    for (const auto& c : audio.calls)
      if (c.find(std::string("playEffect ") + file) != std::string::npos) ++n;
    return n;
  }
};
