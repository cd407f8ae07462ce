/*
 * Draws a scene change as a function of time. Each advance adds to the elapsed time, and visit
 * turns that, less the time the picture was held, into a progress from 0 to 1 that darkens or
 * shifts the two scenes. The incoming scene is entered and staged along with the transition, so it
 * is already running while it is being revealed.
 */
#include "engine/Transition.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace zx {

Ptr<TransitionScene> TransitionScene::create(TransitionKind kind, float duration,
                                             const Ptr<Scene>& incoming) {
  return std::make_shared<TransitionScene>(kind, duration, incoming);
}

TransitionScene::TransitionScene(TransitionKind kind, float duration, const Ptr<Scene>& incoming)
    : kind_(kind), duration_(std::max(0.0f, duration)), incoming_(incoming) {
  // Traces name the screen being shown, which is the incoming one from now on.
  if (incoming_) setMainLayerName(incoming_->getMainLayerName());
}

void TransitionScene::advance(float dt) {
  elapsed_ += dt;
  if (pictureHeld_) held_ += dt;
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  // The check keeps a scene that is already running from being entered twice.
  if (incoming_ && !incoming_->isRunning()) incoming_->onEnter();
}

void TransitionScene::setStage(Stage* stage) {
  Scene::setStage(stage);
  if (incoming_) incoming_->setStage(stage);
}

void TransitionScene::visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) {
  // With a duration of 0.5 s and 0.2 s held, finished() turns true at 0.5 s elapsed, when only 0.3
  // s has been shown and t is 0.6. During a hold the progress reads 0, wherever it stood before.
  const float shown = pictureHeld_ ? 0.0f : elapsed_ - held_;
  const float t = duration_ > 0 ? std::clamp(shown / duration_, 0.0f, 1.0f) : 1.0f;
  const Size win = Director::getInstance().getWinSize();

  if (kind_ == TransitionKind::FADE) {
    // Out to black over the first half, in from black over the second.
    Scene* picture = t < 0.5f ? outgoing_.get() : incoming_.get();
    // At t = 0.25 dark is 0.5 and the black quad's alpha 128. It peaks at t = 0.5, so the swap of
    // scenes happens behind full black.
    const float dark = t < 0.5f ? t * 2.0f : (1.0f - t) * 2.0f;
    if (picture) picture->visit(renderer, parentToWorld, parentOpacity);
    const Vec2 corners[4] = {{0, 0}, {win.width, 0}, {win.width, win.height}, {0, win.height}};
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const float a = std::clamp(dark * 255.0f + 0.5f, 0.0f, 255.0f);
    if (a >= 1.0f) renderer.drawQuad(nullptr, corners, uvs, Color4B(0, 0, 0, uint8_t(a)));
    return;
  }

  Vec2 from;
  switch (kind_) {
    case TransitionKind::SLIDE_IN_LEFT:
      from = Vec2(-win.width, 0);
      break;
    case TransitionKind::SLIDE_IN_RIGHT:
      from = Vec2(win.width, 0);
      break;
    case TransitionKind::SLIDE_IN_BOTTOM:
      from = Vec2(0, -win.height);
      break;
    case TransitionKind::SLIDE_IN_TOP:
      from = Vec2(0, win.height);
      break;
    case TransitionKind::FADE:
      break;
  }
  // Eased out: fast at first, settling into place. Both scenes move together.
  const float e = 1.0f - (1.0f - t) * (1.0f - t);
  const Vec2 inOffset = from * (1.0f - e);
  // The two offsets stay one screen apart. Sliding in from the left on a width of 800, t = 0.5
  // gives e = 0.75: the incoming scene sits at -200 and the outgoing one at 600, edge to edge.
  const Vec2 outOffset = inOffset - from;
  if (outgoing_)
    outgoing_->visit(renderer, Affine::translation(outOffset.x, outOffset.y) * parentToWorld, parentOpacity);
  if (incoming_ && !pictureHeld_)
    incoming_->visit(renderer, Affine::translation(inOffset.x, inOffset.y) * parentToWorld, parentOpacity);
}

}  // namespace zx
