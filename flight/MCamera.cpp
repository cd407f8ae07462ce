/*
 * Turns the offset passed to moveTo into the view the camera node shows. Each call stores the
 * offset and the copter's position, then either adds random jitter or runs one easing step,
 * settles the zoom and sets the node's view. The chosen point stays in shownView, from which an
 * endless action on the node sets the same view again.
 */
#include "flight/MCamera.h"

#include "engine/Node.h"
#include "engine/Random.h"

namespace {

// Keeps the camera node on the view the follow camera chose last; the
// follow camera also applies it at once so the view never lags a frame.
class CameraViewAction : public zx::Action {
 public:
  explicit CameraViewAction(const MCamera* cam) : cam_(cam) {}
  bool isDone() const override { return false; }
  void step(float) override {
    if (auto* node = dynamic_cast<zx::Camera*>(target_)) {
      const zx::Vec2 v = cam_->field.toScreen(cam_->shownView);
      node->setView(v.x, v.y, cam_->zoom);
    }
  }
  zx::Ptr<zx::Action> clone() const override { return std::make_shared<CameraViewAction>(cam_); }

 private:
  const MCamera* cam_;
};

}  // namespace

MCamera::MCamera(zx::Node* layer) {
  field = PlayFieldGeometry::current();
  origin = field.origin;
  cameraNode = zx::Camera::create();
  layer->addChild(cameraNode);
  cameraAction = std::make_shared<CameraViewAction>(this);
  cameraNode->runAction(cameraAction);
  noiseX = field.size.width / 100;
  noiseY = field.size.height / 50;
  cameraNode->setView(0, 0, zoom);
}

MCamera::~MCamera() {
  // The layer shares the node and may keep it longer than this object, while the node's action
  // reads this object through a raw pointer.
  if (cameraNode) cameraNode->stopAllActions();
}

float MCamera::mLerp(float a, float b, float t) {
  return (1 - t) * a + b * t;
}

void MCamera::setNoise(float x, float y) {
  noiseX = x;
  noiseY = y;
}

// camLerp passes t at or below 0, so the view moves away from the target: t = -0.002 with view 0
// and target 500 gives -1.
void MCamera::towardNegative(float t) {
  viewPosition.x = viewPosition.x * (1 - t) + target.x * t;
  viewPosition.y = viewPosition.y * (1 - t) + target.y * t;
}

// For t above 0, x moves away from the target and y toward it, by the same fraction.
void MCamera::split(float t) {
  viewPosition.x = mLerp(viewPosition.x, target.x, -t);
  viewPosition.y = mLerp(viewPosition.y, target.y, t);
}

// While easing, t steps to easeLimit and just past it, then easing ends; otherwise t steps back to
// zero. At rest with both at 0, t dips to -0.002 for one towardNegative and returns, so each frame
// pushes the view 0.2% of its distance further from the target.
void MCamera::camLerp() {
  float& t = easeT;
  const float L = easeLimit;
  if (L < 0) {
    if (easing) {
      if (t < L) {
        towardNegative(t);
        easing = false;
      } else if (t <= 0) {
        towardNegative(t);
        t -= kEaseStep;
      } else {
        split(t);
        t -= kEaseStep;
      }
    } else if (t <= 0) {
      towardNegative(t);
      t += kEaseStep;
      if (t > 0) {
        split(t);
        t -= kEaseStep;
      }
    } else {
      split(t);
      t -= kEaseStep;
    }
  } else {
    if (easing) {
      if (t > L) {
        split(t);
        easing = false;
      } else if (t >= 0) {
        split(t);
        t += kEaseStep;
      } else {
        towardNegative(t);
        t += kEaseStep;
      }
    } else if (t >= 0) {
      split(t);
      t -= kEaseStep;
      if (t < 0) {
        towardNegative(t);
        t += kEaseStep;
      }
    } else {
      towardNegative(t);
      t += kEaseStep;
    }
  }
}

void MCamera::shake(float seconds) {
  shaking = true;
  shakeDuration = seconds;
}

void MCamera::stopShake() {
  shaking = false;
  shakeDuration = 0;
}

void MCamera::moveTo(zx::Vec2 offset, float dt, zx::Vec2 copterPosition) {
  viewPosition = offset;
  target = copterPosition;
  lastDt = dt;
  if (shaking) {
    if (shakeDuration == 0) {
      shakeElapsed = 0;
    } else {
      shakeElapsed += dt;
      if (shakeElapsed > shakeDuration) {
        // This frame still shakes.
        shaking = false;
        shakeElapsed = 0;
        shakeDuration = 0;
      }
    }
    const float jx = zx::random01() * noiseX;
    const float jy = zx::random01() * noiseY;
    shownView = zx::Vec2(viewPosition.x + jx, viewPosition.y + jy);
  } else {
    camLerp();
    shownView = viewPosition;
  }
  if (zoom > 2) {
    // At 60 frames a second a zoom of 5 goes 3.33, 1.67, then 1; at 2 or below it snaps to 1.
    zoom -= 100 * dt;
  } else {
    zoom = 1.0f;
  }
  const zx::Vec2 v = field.toScreen(shownView);
  cameraNode->setView(v.x, v.y, zoom);
}

zx::Vec2 MCamera::overlayPosition() const {
  // The jitter is left out, so during a shake an overlay placed here shifts on screen together
  // with the play field.
  return field.toScreen(viewPosition);
}
