// One keyboard and controller scheme for every screen and panel: a focus on
// one of its buttons, moved by the arrow keys (a pad's d-pad and left stick)
// in screen order, and pressed with Enter or Space (a pad's A) as a touch at
// the button's centre would press it, so a key does exactly what the finger
// does. The focus shows while the player is on keys (from a key press to the
// next touch, on every screen alike); Escape (a pad's B) stays the owner's
// back key.
//
// The buttons are found anew at every key: each visible child of the owner
// that wears a button face ("buttonbg.png", "cost.png"), plus any node added
// with `add`; a button a screen shows, hides or gains later joins by itself.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/DrawNode.h"
#include "engine/Geometry.h"
#include "engine/Input.h"

namespace ui {

class FocusRing : public zx::DrawNode {
 public:
  static constexpr int kZOrder = 1000;

  // Made and added over the owner's other children; a press hands a touch at
  // the button's centre to the owner's own touch handlers, `began` and (when
  // it took the touch) `ended`.
  static FocusRing* attach(zx::Node* owner, std::function<bool(zx::Touch&)> began,
                           std::function<void(zx::Touch&)> ended);

  // A focusable node that wears no button face (the store's fly button shows
  // one, a label would not).
  void add(zx::Node* node);
  // Where the focus goes first (else the first button in screen order).
  void prefer(zx::Node* node);

  // An arrow moves the focus (the first after a touch only shows it), Enter
  // and Space press the focused button; true when the key was taken. Keys
  // are taken only while the owner is shown in the running scene.
  bool onKey(zx::KeyCode key);
  // The next focus goes back to the preferred button (a panel shown again).
  void restart();

  static bool shown();
  // The focused button, null while the focus is hidden.
  zx::Node* focused() const { return shown() ? focus_.lock().get() : nullptr; }
  // The buttons in screen order: rows from the top, each left to right.
  std::vector<zx::Node*> buttons() const;

  void update(float dt) override;

 private:
  bool ownerActive() const;
  // buttons(), listed in room the ring keeps.
  const std::vector<zx::Node*>& ordered() const;
  // Whether `node` is one of `buttons()`, found without listing them.
  bool isButton(const zx::Node* node) const;
  // The focus as it stands, moved to the nearest button if its own went away.
  zx::Node* current();
  void setFocus(zx::Node* node);
  void move(zx::KeyCode key);
  // Draws the outline round the focused button when shown; `force` draws it
  // again even where it already stands.
  void redraw(bool show, bool force = true);

  zx::Node* owner_ = nullptr;
  std::function<bool(zx::Touch&)> began_;
  std::function<void(zx::Touch&)> ended_;
  // Held weakly: a button the screen removes and frees is never reached.
  std::vector<std::weak_ptr<zx::Node>> extra_;
  std::weak_ptr<zx::Node> preferred_;
  std::weak_ptr<zx::Node> focus_;
  bool focusSet_ = false;  // a focus was given (it may have gone away since)
  zx::Vec2 lastCentre_;    // where the focus stood at its last drawing
  // What the outline stands round now (none while hidden): unchanged, it is
  // not drawn again.
  std::weak_ptr<zx::Node> drawnFor_;
  zx::Rect drawnBox_;
  mutable std::vector<zx::Node*> found_, ordered_;  // ordered()'s room
};

}  // namespace ui
