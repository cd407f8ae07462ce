// The pattern file's records by level group and pattern number, laid out
// once when the file is read: a pattern build looks its rocks up without
// a search of the document, a path or a string of its own.
#pragma once

#include <rapidjson/document.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Geometry.h"

class PatternBook {
 public:
  using Points = std::vector<std::pair<zx::Vec2, int>>;  // place, rock type (-1: the power-up)

  PatternBook() = default;  // no pattern file
  // The records of every pattern of `document` ("obstacles": entries with a
  // "level" and patterns "0", "1", ...), each sorted by x then y (equal
  // points keep file order); records out of range are skipped with a log line.
  explicit PatternBook(const rapidjson::Value& document);

  // Whether a pattern file was read (an unreadable one leaves the lanes empty).
  bool loaded() const { return loaded_; }
  // Pattern `index` of level group `level`: empty when there is none.
  const Points& points(const std::string& level, int index) const;

 private:
  bool loaded_ = false;
  std::map<std::string, std::vector<Points>, std::less<>> levels_;
  Points none_;
};
