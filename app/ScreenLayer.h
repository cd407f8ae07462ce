// A layer that always draws in screen space: the scene's camera (which
// scrolls and zooms the play field) does not move it. The desktop bridge's
// toasts and achievements view sit on top of any scene through it.
#pragma once

#include "engine/Layer.h"

class ScreenLayer : public zx::Layer {
 public:
  ScreenLayer();
  // Must be a direct child of the scene.
  void visit(zx::Renderer& renderer, const zx::Affine& parentToWorld, float parentOpacity) override;
};
