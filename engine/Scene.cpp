#include "engine/Scene.h"

#include "engine/Camera.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Stage.h"

namespace zx {

Ptr<Scene> Scene::create() {
  return std::make_shared<Scene>();
}

Scene::Scene() {
  setContentSize(Director::getInstance().getWinSize());
  // Drawn through its camera (and a transition's offsets), never culled.
  setDrawnAnywhere();
}

Scene::~Scene() {
  if (Stage* s = getStage()) std::erase(s->scenes_, this);
}

void Scene::setStage(Stage* stage) {
  Stage* old = getStage();
  if (old == stage) return;
  if (old) std::erase(old->scenes_, this);
  if (stage) {
    joinStage(stage);
    stage->scenes_.push_back(this);
  } else {
    leaveStage();
  }
}

void Scene::visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) {
  // The camera's view goes into every transform below, so nodes hand the
  // renderer points that are already on the design canvas.
  const Affine view = camera_ ? camera_->viewTransform() : Affine::identity();
  renderer.setViewTransform(view);
  Node::visit(renderer, parentToWorld * view, parentOpacity);
}

}  // namespace zx
