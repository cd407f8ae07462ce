#include "engine/Camera.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Scene.h"

namespace zx {

namespace {
// Distance of the default 60° perspective eye from the play field.
float eyeDistance() {
  return Director::getInstance().getWinSize().height / 1.1566f;
}
}  // namespace

Ptr<Camera> Camera::create() {
  return std::make_shared<Camera>();
}

void Camera::setView(float x, float y, float zoom) {
  view_ = Vec2(x, y);
  zoom_ = zoom;
}

float Camera::magnification() const {
  const float D = eyeDistance();
  if (D <= 0) return 1.0f;
  // An eye at or behind the play field has no sensible view: keep it just in front.
  const float gap = std::max(D - zoom_, D * 0.01f);
  return D / gap;
}

Affine Camera::viewTransform() const {
  const Director& d = Director::getInstance();
  const Vec2 centre = d.getVisibleOrigin() + Vec2(d.getVisibleSize().width, d.getVisibleSize().height) * 0.5f;
  const float m = magnification();
  return Affine::translation(centre.x, centre.y) * Affine::scaling(m, m) *
         Affine::translation(-centre.x - view_.x, -centre.y - view_.y);
}

void Camera::onEnter() {
  Node::onEnter();
  if (Scene* s = getScene()) s->setActiveCamera(this);
}

void Camera::onExit() {
  if (Scene* s = getScene())
    if (s->getActiveCamera() == this) s->setActiveCamera(nullptr);
  Node::onExit();
}

}  // namespace zx
