// A small reader for XML property lists (the sprite-sheet format): dict,
// array, key, string, integer, real, true/false, data, date. Comments, the
// XML declaration and the doctype are skipped; nesting is bounded so a
// hostile file cannot exhaust the stack.
#pragma once

#include <string>

#include "engine/PlistValue.h"

namespace zx {

class PlistReader {
 public:
  // False with a message (and the byte offset) when the text is not a plist.
  static bool parse(const std::string& xml, PlistValue& out, std::string& error);
};

}  // namespace zx
