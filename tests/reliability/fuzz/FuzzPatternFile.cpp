// Any bytes as the obstacle pattern file: reading every level the game asks
// for must never crash and only hands out places within range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "obstacles/B2dShapeParser.h"

namespace {
const char* const kLevels[] = {"easiestnr", "easynr", "easysr",  "easygr", "hardnr", "hardsr",
                               "hardgr",    "easyvr", "hardgr2", "hardvr", "hardnr2"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* parser = B2dShapeParser::getInstance();
  if (!parser->parse(reinterpret_cast<const char*>(data), static_cast<long>(size), 2)) return 0;
  for (const char* level : kLevels) {
    for (int index = 0; index < 6; ++index) {
      for (const auto& [p, type] : parser->pointsFromJSON(index, level)) {
        if (!(std::fabs(p.x) <= B2dShapeParser::kMaxPatternX) ||
            !(std::fabs(p.y) <= B2dShapeParser::kMaxPatternY))
          std::abort();
        (void)type;
      }
    }
  }
  return 0;
}
