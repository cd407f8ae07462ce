// A view onto the play field. Added anywhere in a scene, it becomes that
// scene's active camera: the screen shows the rectangle whose lower-left is
// the view point (x, y), magnified about the screen's centre by
// D / (D - zoom) with D = design height / 1.1566 (a 60° perspective eye).
#pragma once

#include "engine/Node.h"

namespace zx {

class Camera : public Node {
 public:
  static Ptr<Camera> create();
  void setView(float x, float y, float zoom);
  Vec2 getViewPoint() const { return view_; }
  float getZoom() const { return zoom_; }
  // Magnification for the current zoom (1 at zoom 0).
  float magnification() const;
  // The transform from scene space to design-canvas space.
  Affine viewTransform() const;

  void onEnter() override;
  void onExit() override;

 private:
  Vec2 view_;
  float zoom_ = 0;
};

}  // namespace zx
