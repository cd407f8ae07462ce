// What every screen and overlay does the same way with input: wiring its
// touch and back-key handlers to the dispatcher, and the hit test of the
// hand-made buttons (a box of the sprite's unscaled size on a centre point).
#pragma once

#include <functional>

#include "engine/Input.h"
#include "engine/Node.h"

namespace ui {

// One touch at a time, swallowed when `began` takes it, asked in the owner's
// draw order (the node on top first).
void listenForTouches(zx::Node* owner, std::function<bool(zx::Touch&)> began,
                      std::function<void(zx::Touch&)> ended);
void listenForKeys(zx::Node* owner, std::function<void(zx::KeyCode)> pressed);

// Inside the box of `size` centred on `centre`, edges included.
bool insideBox(zx::Vec2 centre, zx::Size size, zx::Vec2 p);
// The same box with its edges left out.
bool insideBoxStrict(zx::Vec2 centre, zx::Size size, zx::Vec2 p);
// The box of the node's content size on its position (a centre anchor).
bool insideNode(const zx::Node* node, zx::Vec2 p);

}  // namespace ui
