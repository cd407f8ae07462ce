// The follow camera: shows the play field from the camera offset the play
// layer hands it each frame, with a short shake, a slow easing that pushes
// the view away from or toward the copter, and a zoom that springs back.
#pragma once

#include "engine/Action.h"
#include "engine/Camera.h"
#include "engine/Geometry.h"
#include "obstacles/PlayFieldGeometry.h"

namespace zx {
class Node;
}

class MCamera {
 public:
  static constexpr float kEaseStep = 0.002f;

  explicit MCamera(zx::Node* layer);
  ~MCamera();
  MCamera(const MCamera&) = delete;
  MCamera& operator=(const MCamera&) = delete;

  void moveTo(zx::Vec2 offset, float dt, zx::Vec2 copterPosition);
  // Shakes the view for `seconds`; 0 shakes it until stopShake.
  void shake(float seconds);
  void stopShake();
  void camLerp();
  float mLerp(float a, float b, float t);
  void setNoise(float x, float y);
  // Where a layer over the play field in the director's visible units (the
  // HUD, a band) stands to show at the screen's lower-left with this view.
  zx::Vec2 overlayPosition() const;

  zx::Ptr<zx::Camera> cameraNode;
  PlayFieldGeometry field;  // the play field shown, and a metre in it
  zx::Vec2 origin;
  zx::Vec2 target;
  zx::Ptr<zx::Action> cameraAction;
  bool shaking = false;
  bool easing = false;
  float zoom = 1.0f;
  float shakeDuration = 0;  // seconds; 0: until stopShake
  float shakeElapsed = 0;   // seconds
  float lastDt = 0;         // seconds
  float easeT = 0;
  float easeLimit = 0;
  zx::Vec2 viewPosition;
  float noiseX = 0;  // the shake's reach, design units
  float noiseY = 0;

  // The point actually shown at the lower-left this frame (with shake).
  zx::Vec2 shownView;

 private:
  void towardNegative(float t);
  void split(float t);
};
