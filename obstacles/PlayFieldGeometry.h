// The play field's geometry: how much of the world a screen shows and how
// large a metre is, the same in metres on every screen shape.
//
// Every class has a reference view: its design width by 9/16 of it (2560 x
// 1440 in class 1, 2048 x 1152 in class 3, 960 x 540 in class 2). The field is
// always the reference view's height high, so lanes, rocks and the copter
// measure the same in metres on a 21:9 phone, a 16:9 monitor and a 4:3
// tablet; its width is whatever the screen's shape shows at that height. The
// play layer is drawn `zoom` times its size so the field fills the screen; the
// HUD and the panels over it stay in the director's visible units.
#pragma once

#include "engine/Geometry.h"

struct PlayFieldGeometry {
  // A screen within this share of the reference height shows the field at one
  // to one (its own visible size): a zoom so near 1 would only blur every
  // sprite by resampling.
  static constexpr float kSnap = 0.01f;
  static constexpr float kMetresPerReferenceWidth = 20.0f;

  zx::Size reference;  // design units: the class's 16:9 view
  zx::Size size;       // field units: what the screen shows of the field
  zx::Size visible;    // design units: the director's visible size (the HUD's)
  // The field point at the screen's lower-left while the camera stands at 0
  // (the director's visible origin: not 0 on cropped screens).
  zx::Vec2 origin;
  float zoom = 1;  // screen design units per field unit
  float ptm = 1;   // field units per metre

  // The field of a design canvas of `design` showing `visible` from `visibleOrigin`.
  static PlayFieldGeometry forScreen(zx::Size design, zx::Size visible, zx::Vec2 visibleOrigin);
  // The running screen's field, from the director.
  static PlayFieldGeometry current();

  // Where the play layer stands in its parent (the scene, in design units)
  // for the field to fill the screen: its origin stays at the visible origin.
  zx::Vec2 layerPosition() const;
  // A field offset (a camera view, field units) in the scene's design units.
  zx::Vec2 toScreen(zx::Vec2 fieldOffset) const;
  // A point on the design canvas (a touch) as a field point, camera at 0.
  zx::Vec2 fieldPointAt(zx::Vec2 screenPoint) const;
};
