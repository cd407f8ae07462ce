#include "app/ScreenLayer.h"

#include "engine/Renderer.h"

// Its parent's view does not apply to it, so no box in the parent's space
// holds what it draws.
ScreenLayer::ScreenLayer() {
  setDrawnAnywhere();
}

void ScreenLayer::visit(zx::Renderer& renderer, const zx::Affine& /*parentToWorld*/, float parentOpacity) {
  // Draw against the bare design canvas, whatever view the scene's camera set.
  const zx::Affine saved = renderer.viewTransform();
  renderer.setViewTransform(zx::Affine::identity());
  zx::Layer::visit(renderer, zx::Affine::identity(), parentOpacity);
  renderer.setViewTransform(saved);
}
