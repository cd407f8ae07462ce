/*
 * Wraps the engine's input listeners so that a screen supplies only an owner node and callbacks,
 * and tests points against centred boxes.
 */
#include "app/UiInput.h"

#include <cmath>
#include <utility>

#include "engine/Director.h"

namespace ui {

void listenForTouches(zx::Node* owner, std::function<bool(zx::Touch&)> began,
                      std::function<void(zx::Touch&)> ended) {
  auto touch = zx::TouchListener::create();
  touch->setSwallowTouches(true);
  touch->began = std::move(began);
  touch->ended = std::move(ended);
  zx::Director::getInstance().getEventDispatcher().addTouchListener(touch, owner);
}

void listenForKeys(zx::Node* owner, std::function<void(zx::KeyCode)> pressed) {
  auto keys = zx::KeyboardListener::create();
  keys->pressed = std::move(pressed);
  zx::Director::getInstance().getEventDispatcher().addKeyboardListener(keys, owner);
}

// A box 100 wide centred on x = 200 takes 150 to 250; insideBoxStrict refuses both ends.
bool insideBox(zx::Vec2 centre, zx::Size size, zx::Vec2 p) {
  return std::fabs(p.x - centre.x) <= size.width / 2 && std::fabs(p.y - centre.y) <= size.height / 2;
}

bool insideBoxStrict(zx::Vec2 centre, zx::Size size, zx::Vec2 p) {
  return std::fabs(p.x - centre.x) < size.width / 2 && std::fabs(p.y - centre.y) < size.height / 2;
}

// The point must be in the node's parent space, as its position is. A null node is never hit.
bool insideNode(const zx::Node* node, zx::Vec2 p) {
  return node && insideBox(node->getPosition(), node->getContentSize(), p);
}

}  // namespace ui
