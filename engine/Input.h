// Touch and key input. On desktop the left mouse button is the touch.
// Touch listeners are asked in scene-graph priority: the node drawn on top
// first. A listener that answers true on began claims the touch (and gets
// moved/ended); if it swallows, no later listener sees the touch. A listener
// that answers false on began gets no moved/ended for that touch.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ptr.h"

namespace zx {

class Node;

struct Touch {
  int id = 0;
  Vec2 location;       // scene (design) coordinates, y up
  Vec2 startLocation;  // where the touch began
  Vec2 previousLocation;
  Vec2 getLocation() const { return location; }
  Vec2 getStartLocation() const { return startLocation; }
  Vec2 getPreviousLocation() const { return previousLocation; }
};

// Engine key codes. The numbers are part of the contract: the game's flight
// keys are 26 (left arrow) and 27 (right arrow), and BACK is the device's back
// key (Escape on desktop). A game controller arrives as these keys too: the
// left stick or d-pad as the four arrows, A as SPACE, B as BACK and Start as
// P, so the game never needs to know which device was used.
enum class KeyCode : int {
  NONE = 0,
  PAUSE = 1,  // the keyboard's Pause key; also sent when the game leaves the screen
  BACK = 6,
  ENTER = 35,
  SPACE = 59,
  LEFT_ARROW = 26,
  RIGHT_ARROW = 27,
  UP_ARROW = 28,
  DOWN_ARROW = 29,
  F3 = 49,
  F11 = 57,
  P = 139,
  S = 142,
  W = 146,
  OTHER = 1000,
};

class TouchListener {
 public:
  static Ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }
  std::function<bool(Touch&)> began;
  std::function<void(Touch&)> moved;
  std::function<void(Touch&)> ended;
  std::function<void(Touch&)> cancelled;
  bool swallowTouches = false;
  void setSwallowTouches(bool s) { swallowTouches = s; }
  bool enabled = true;
};

class KeyboardListener {
 public:
  static Ptr<KeyboardListener> create() { return std::make_shared<KeyboardListener>(); }
  std::function<void(KeyCode)> pressed;
  std::function<void(KeyCode)> released;
  bool enabled = true;
};

// Holds listeners bound to nodes. A listener is active only while its node is
// running and visible-in-tree is not required (hidden layers still listen,
// as on phones); a paused node's listeners are skipped. Listeners are
// removed automatically when their node is destroyed or cleaned up; the node
// knows its dispatcher for that, so its listeners are in one dispatcher at a
// time (binding it to another drops those of the first).
class EventDispatcher {
 public:
  EventDispatcher() = default;
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  void addTouchListener(const Ptr<TouchListener>& l, Node* node);
  void addKeyboardListener(const Ptr<KeyboardListener>& l, Node* node);
  void removeListenersForNode(Node* node);
  void removeTouchListener(TouchListener* l);
  void removeKeyboardListener(KeyboardListener* l);

  // Called by the director with design coordinates.
  void touchBegan(int id, Vec2 location);
  void touchMoved(int id, Vec2 location);
  void touchEnded(int id, Vec2 location);
  void keyPressed(KeyCode k);
  void keyReleased(KeyCode k);
  // Drops every listener, claim and active touch.
  void clear();
  // Whether the player is on keys (or a game controller): true from the end
  // of a key press to the next touch, so a listener still sees how things
  // stood before the key it is handed.
  bool keysInUse() const { return keysInUse_; }

 private:
  struct TouchEntry {
    Ptr<TouchListener> listener;
    Node* node;
  };
  struct KeyEntry {
    Ptr<KeyboardListener> listener;
    Node* node;
  };
  struct Claim {
    int touchId;
    Ptr<TouchListener> listener;
  };
  // Listeners may come and go while an event is handed out, so each event
  // walks a copy of them. The copies are kept, one per nesting level (a
  // handler may hand out another event), so that once they have their size
  // handing out an event allocates nothing.
  template <class T>
  struct Scratch {
    std::vector<std::unique_ptr<std::vector<T>>> levels;
    size_t depth = 0;
  };
  template <class T>
  class ScratchList;
  template <class T>
  static void reserveScratch(Scratch<T>& s, size_t count);
  void bind(Node* node);
  void forgetNodes();  // its nodes stop pointing here

  std::vector<TouchEntry> touch_;
  std::vector<KeyEntry> keys_;
  std::vector<Claim> claims_;
  std::vector<Touch> active_;
  Scratch<TouchEntry> touchScratch_;
  Scratch<KeyEntry> keyScratch_;
  bool keysInUse_ = false;
};

}  // namespace zx
