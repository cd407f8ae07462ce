// Loads the body-outline files ("Cop.json", "obsshape.json") and the obstacle
// pattern file ("obsPattern.json") and turns their contents into Box2D
// fixture definitions and pattern points. One instance for the process.
//
// Outline points are in image widths on both axes, so one file fits every
// screen size: a point becomes metres by the sprite's width over ptm.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "obstacles/FixtureDefList.h"

namespace zx {
class Node;
}

class B2dShapeParser {
 public:
  static B2dShapeParser* getInstance();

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
  std::vector<std::pair<zx::Vec2, int>> pointsFromJSON(int index, const std::string& level);

  rapidjson::Document shapeDocument;
  rapidjson::Document patternDocument;

 private:
  B2dShapeParser();
};
