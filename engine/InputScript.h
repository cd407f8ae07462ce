// Timed input for headless runs and tests, one event a line, '#' comments:
//   FRAME key down|up KEY   (left, right, up, down, w, s, space, p, escape, ...)
//   FRAME touch down|move|up X Y     (X, Y fractions 0..1 of the visible area
//                                     from its lower-left corner)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Input.h"

namespace zx {

struct ScriptedEvent {
  uint64_t frame = 0;
  enum class Kind { KEY_DOWN, KEY_UP, TOUCH_DOWN, TOUCH_MOVE, TOUCH_UP } kind = Kind::KEY_DOWN;
  KeyCode key = KeyCode::NONE;
  float fx = 0, fy = 0;  // fractions of the visible area
};

struct InputScript {
  std::vector<ScriptedEvent> events;  // in file order, frames never going back
  // Parses text; bad lines, and frames that go backwards, are reported in
  // `error` (line number and text)
  // and parsing stops with false.
  static bool parse(const std::string& text, InputScript& out, std::string& error);
};

}  // namespace zx
