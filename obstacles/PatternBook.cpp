/*
 * Turns the parsed pattern document into sorted record lists that ObstaclePattern looks up by
 * level and number. Malformed parts are skipped one by one, so the rest of the file still loads.
 */
#include "obstacles/PatternBook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Log.h"
#include "obstacles/B2dShapeParser.h"

namespace {

double numberOr0(const rapidjson::Value& obj, const char* key) {
  auto it = obj.FindMember(key);
  return it != obj.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0.0;
}

// A pattern's number from its member name: "0", "1", ... (nothing else).
bool patternNumber(const rapidjson::Value& name, int& out) {
  const char* s = name.GetString();
  const size_t n = name.GetStringLength();
  // Six digits at most keep the number within an int and bound the resizing below.
  if (n == 0 || n > 6) return false;
  out = 0;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return n == 1 || s[0] != '0';  // "00" or "01" name no pattern
}

}  // namespace

PatternBook::PatternBook(const rapidjson::Value& root) {
  // Set before any check: a document without usable obstacles still counts as loaded, and its
  // lookups come back empty.
  loaded_ = true;
  if (!root.IsObject()) return;
  auto obstacles = root.FindMember("obstacles");
  if (obstacles == root.MemberEnd() || !obstacles->value.IsArray()) return;
  for (const auto& entry : obstacles->value.GetArray()) {
    if (!entry.IsObject()) continue;
    auto lv = entry.FindMember("level");
    if (lv == entry.MemberEnd() || !lv->value.IsString()) continue;
    const std::string level(lv->value.GetString(), lv->value.GetStringLength());
    // Entries naming the same level share this list, while seen starts afresh for each, so their
    // records for one pattern number are merged.
    std::vector<Points>& patterns = levels_[level];
    std::vector<bool> seen;  // a pattern named twice in one entry: the first counts
    for (const auto& member : entry.GetObject()) {
      int index = 0;
      if (!patternNumber(member.name, index)) continue;
      if (size_t(index) >= seen.size()) seen.resize(size_t(index) + 1);
      if (seen[size_t(index)]) continue;
      seen[size_t(index)] = true;
      if (!member.value.IsArray()) continue;
      // Gaps become empty patterns: "0" and "3" alone give a size of 4.
      if (size_t(index) >= patterns.size()) patterns.resize(size_t(index) + 1);
      Points& out = patterns[size_t(index)];
      for (const auto& rec : member.value.GetArray()) {
        if (!rec.IsObject()) continue;
        int type = 0;
        auto t = rec.FindMember("type");
        if (t != rec.MemberEnd() && t->value.IsInt()) {
          type = t->value.GetInt();
        } else if (t != rec.MemberEnd() && t->value.IsNumber()) {
          // Converting a double beyond int's range is undefined, so it is clamped first; 2.7
          // becomes 2 and 1e12 becomes 1000000000.
          type = static_cast<int>(std::clamp(t->value.GetDouble(), -1e9, 1e9));
        }
        const double x = numberOr0(rec, "x"), y = numberOr0(rec, "y");
        // Places are a few view widths along and within a lane; far beyond
        // that a rock's body would leave the range physics can hold.
        if (!(std::fabs(x) <= B2dShapeParser::kMaxPatternX) ||
            !(std::fabs(y) <= B2dShapeParser::kMaxPatternY)) {
          zx::log("pattern %s/%d: record at (%g, %g) skipped: out of range", level.c_str(), index, x, y);
          continue;
        }
        out.push_back({zx::Vec2(static_cast<float>(x), static_cast<float>(y)), type});
      }
    }
  }
  // MakePattern takes the last rock it places as the one that decides hand-over and leaving the
  // view, so the rightmost must come last.
  for (auto& [level, patterns] : levels_)
    for (Points& p : patterns)
      std::stable_sort(p.begin(), p.end(), [](const auto& a, const auto& b) {
        if (a.first.x != b.first.x) return a.first.x < b.first.x;
        return a.first.y < b.first.y;
      });
}

// An unknown level or number, including the -1 of an unselected slot, yields the shared empty
// list. The reference is valid only as long as the book.
const PatternBook::Points& PatternBook::points(const std::string& level, int index) const {
  auto it = levels_.find(level);
  if (it == levels_.end() || index < 0 || size_t(index) >= it->second.size()) return none_;
  return it->second[size_t(index)];
}
