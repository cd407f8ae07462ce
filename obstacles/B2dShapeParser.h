// Loads the body-outline files ("Cop.json", "obsshape.json") and the obstacle
// pattern file ("obsPattern.json") and turns their contents into Box2D
// fixture definitions and pattern points. One instance for the process.
//
// Outline points are in image widths on both axes, so one file fits every
// screen size: a point becomes metres by the sprite's width over ptm.
//
// Each file is parsed once and kept while it stays the same on disk, so
// building a rock or a pattern costs no parse and memory stays flat however
// many are built. Outlines that Box2D would refuse (or assert on) are
// skipped with a log line.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "obstacles/FixtureDefList.h"
#include "obstacles/PatternBook.h"

namespace zx {
class Node;
}

class B2dShapeParser {
 public:
  static B2dShapeParser* getInstance();

  // Farthest a fixture point may lie from its body's origin, in metres.
  static constexpr double kMaxPointDistance = 50.0;
  // Largest pattern record place: x in view widths, y in lane heights.
  static constexpr double kMaxPatternX = 100.0, kMaxPatternY = 10.0;

  // Slot 1 fills the shape document, any other slot the pattern document.
  // 1 when the file was read and parsed, 0 when missing, empty or not JSON;
  // after a failure the slot's document is empty.
  int parseJSONfile(const std::string& name, int slot);
  int parse(const char* data, long length, int slot);

  // The fixtures of the body `name` in the shape document, sized to
  // `sprite`'s content width; empty when there is no such body.
  FixtureDefList fixtureFromJSON(const std::string& name, zx::Node* sprite, float density, float restitution);

  // The records of pattern `index` of every entry of level group `level`,
  // sorted by x then y (equal points keep file order). Type -1 is the
  // pattern's power-up point.
  const PatternBook::Points& pointsFromJSON(int index, const std::string& level);

  // The pattern document as a book, laid out again only when the document
  // changed. Until the pattern file is resolved (or bytes are parsed into
  // the slot) the first use resolves it.
  const PatternBook& patterns();
  // Finds "obsPattern.json" and reads it again if it changed on disk: once
  // per play field, so that a pattern build touches no file.
  void resolvePatterns();

  const rapidjson::Value& shapeDocument() const { return *slotRoot_[kShapeSlot]; }
  const rapidjson::Value& patternDocument() const { return *slotRoot_[kPatternSlot]; }
  // Drops every parsed file and empties both documents.
  void forget();

 private:
  B2dShapeParser();
  static constexpr int kShapeSlot = 0, kPatternSlot = 1;
  static int slotIndex(int slot) { return slot == 1 ? kShapeSlot : kPatternSlot; }
  void empty(int index);

  // One asset file as parsed, with what it was on disk when parsed.
  struct LoadedFile {
    std::string fullPath;
    int64_t size = -1;
    int64_t modifiedNs = -1;
    std::unique_ptr<rapidjson::Document> document;  // null: not JSON
  };
  std::unordered_map<std::string, LoadedFile> files_;  // by asset name
  // Documents parsed from bytes handed to parse().
  std::unique_ptr<rapidjson::Document> parsed_[2];
  rapidjson::Document empty_;
  const rapidjson::Value* slotRoot_[2];
  uint64_t documentVersion_[2] = {0, 0};  // bumped whenever a slot's document changes
  bool patternsResolved_ = false;
  PatternBook book_;
  uint64_t bookVersion_ = ~uint64_t(0);  // the pattern document's version the book shows
};
