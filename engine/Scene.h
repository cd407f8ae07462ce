// The root of a scene graph. The director runs one scene at a time; a scene
// that holds an active Camera is drawn through that camera's view.
#pragma once

#include "engine/Node.h"

namespace zx {

class Camera;

class Scene : public Node {
 public:
  static Ptr<Scene> create();
  Scene();
  ~Scene() override;

  // The camera whose view transforms the whole scene (null: identity view).
  Camera* getActiveCamera() const { return camera_; }
  void setActiveCamera(Camera* camera) { camera_ = camera; }

  // The class name of the scene's main layer, for traces ("SplashScreen",
  // "GameLayer", ...). Set by the scene factories.
  void setMainLayerName(const std::string& n) { mainLayerName_ = n; }
  const std::string& getMainLayerName() const { return mainLayerName_; }

  // The stage the scene's nodes keep their actions and timers on; what they
  // started before moves onto it (the director sets its own when it runs the
  // scene). Null takes the scene off its stage.
  virtual void setStage(Stage* stage);

  void visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) override;

 private:
  Camera* camera_ = nullptr;
  std::string mainLayerName_;
};

}  // namespace zx
