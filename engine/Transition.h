// A scene change that animates from the outgoing to the incoming scene.
#pragma once

#include "engine/Scene.h"

namespace zx {

enum class TransitionKind { FADE, SLIDE_IN_BOTTOM, SLIDE_IN_LEFT, SLIDE_IN_RIGHT, SLIDE_IN_TOP };

class TransitionScene : public Scene {
 public:
  // Duration in seconds. FADE goes through black.
  static Ptr<TransitionScene> create(TransitionKind kind, float duration, const Ptr<Scene>& incoming);
  TransitionScene(TransitionKind kind, float duration, const Ptr<Scene>& incoming);
  void setOutgoing(const Ptr<Scene>& out) { outgoing_ = out; }
  const Ptr<Scene>& incoming() const { return incoming_; }
  bool finished() const { return elapsed_ >= duration_; }
  void advance(float dt);
  // While held, the picture stays where it is (the incoming scene is not
  // drawn) and the time passing is taken off the animation, not the scene
  // change: the incoming scene's text is still being painted.
  void holdPicture(bool held) { pictureHeld_ = held; }
  bool pictureHeld() const { return pictureHeld_; }
  TransitionKind kind() const { return kind_; }
  const Ptr<Scene>& outgoing() const { return outgoing_; }
  // Entering the transition enters the incoming scene, so its timers and
  // actions run while it slides in.
  void onEnter() override;
  // The incoming scene goes on the same stage.
  void setStage(Stage* stage) override;
  void visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) override;

 private:
  TransitionKind kind_;
  float duration_;
  float elapsed_ = 0;
  float held_ = 0;  // seconds of elapsed_ the picture stood still
  bool pictureHeld_ = false;
  Ptr<Scene> incoming_;
  Ptr<Scene> outgoing_;
};

}  // namespace zx
