// The way through a lane keeps moving from one pattern into the next: a copter
// held level at any height meets a rock, a field or a volcano's fireball
// within a few view widths, however the game strings a group's patterns
// together (and a group's patterns with the next group's, where the level
// changes). A lane's next pattern is launched when the last rock of its
// newest passes the middle of the view, so it starts half a view beyond that
// rock: a height a pattern closes only early, followed by one that closes it
// only late, stays free across the seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuiltArt.h"
#include "PatternGeometry.h"

using namespace zxcontent;

namespace {

// A copter flies at 10 m/s, a 20 m width in 2 s: no height may stay free for
// longer than this (view widths) from one pattern into the next.
constexpr double kLongestFreeLine = 4.25;
// A level copter meets a rock only if it overlaps its frame this deep.
constexpr double kBite = 10;
// A volcano fires its level fireball as it comes 0.95 of a view in; closing
// on a copter at 0.15 of the view at 14 to 18 m/s against 10 m/s, the two
// meet about a quarter of a view before the volcano.
constexpr double kFireReach = 0.25;

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "  " + l + "\n";
  return out;
}

std::vector<PatternRecord> rocksOf(const PatternBook& book, const std::string& level, int index) {
  std::vector<PatternRecord> rocks;
  auto group = book.find(level);
  if (group == book.end()) return rocks;
  auto p = group->second.find(std::to_string(index));
  if (p == group->second.end()) return rocks;
  for (const auto& r : p->second)
    if (r.type >= 0) rocks.push_back(r);
  return rocks;
}

}  // namespace

// The walk itself, on pairs of patterns whose free stretch is plain.
TEST(PatternWeave, WalkFindsTheStretchAcrossTheSeam) {
  const BuiltArt& art = builtArt();
  ASSERT_TRUE(art.problems.empty()) << joined(art.problems);
  const Screen& wide = gameScreens()[1];  // 16:9
  const Copter level{art.models[0].w, art.models[0].h};
  // Four rocks at the four bands of a 16:9 lane close every height.
  const std::vector<PatternRecord> wall = {{0.3, 0.14, 0}, {0.3, 0.4, 0}, {0.3, 0.6, 0}, {0.3, 0.86, 0}};
  const std::vector<PatternRecord> lateWall = {{2.3, 0.14, 0}, {2.3, 0.4, 0}, {2.3, 0.6, 0}, {2.3, 0.86, 0}};
  struct Case {
    const char* what;
    std::vector<PatternRecord> first, second;
    double atLeast, atMost;  // view widths
  };
  const Case cases[] = {
      // The seam: 0.3 + 0.5 + 0.3 view widths from wall to wall, less the rock and the copter.
      {"a wall, then the same wall", wall, wall, 0.5, 0.8},
      // Closed early in the first, late in the second: free from 0.3 to 0.5 + 0.3 + 2.3.
      {"a wall, then a late wall", wall, lateWall, 2.5, 2.8},
      {"a late wall, then a wall", lateWall, wall, 0.5, 0.8},
      // Nothing at the top band: free over both patterns whole.
      {"no rock high in the lane", {{0.3, 0.14, 0}, {0.3, 0.4, 0}}, {{0.3, 0.14, 0}, {0.3, 0.4, 0}}, 1.0, 99},
      // A volcano's level fireball closes its height before it.
      {"a volcano fires along the free height",
       wall,
       {{0.3, 0.14, 0}, {0.3, 0.4, 0}, {1.9, 0.6, 0}, {1.9, 0.86, 0}, {2.3, 0.6, 2}},
       0.5,
       2.4},
  };
  for (const auto& c : cases) {
    const FreeLine free = longestFreeLine(c.first, c.second, art.sizes, wide, level, kBite, kFireReach);
    EXPECT_GE(free.length, c.atLeast) << c.what << " (free at " << free.height << ")";
    EXPECT_LE(free.length, c.atMost) << c.what << " (free at " << free.height << ")";
  }
}

TEST(PatternWeave, NoHeightStaysFreeFromOnePatternIntoTheNext) {
  const BuiltArt& art = builtArt();
  ASSERT_TRUE(art.problems.empty()) << joined(art.problems);
  std::string error;
  auto book = readPatterns(std::string(ZX_ASSET_DIR) + "/obsPattern.json", error);
  ASSERT_TRUE(book) << error;
  const auto& levels = requiredLevels();
  std::vector<std::string> problems;
  for (size_t g = 0; g < levels.size(); ++g) {
    const auto& [level, count] = levels[g];
    // What may follow a pattern of this group: its own, and the next group's.
    std::vector<std::pair<std::string, int>> next = {levels[g]};
    if (g + 1 < levels.size()) next.push_back(levels[g + 1]);
    for (const auto& screen : gameScreens()) {
      // Every copter model: the smaller, the more heights it slips by at.
      for (const auto& model : art.models) {
        const Copter copter{model.w, model.h};
        for (int a = 0; a < count; ++a)
          for (const auto& [nextLevel, nextCount] : next)
            for (int b = 0; b < nextCount; ++b) {
              const FreeLine free = longestFreeLine(rocksOf(*book, level, a), rocksOf(*book, nextLevel, b),
                                                    art.sizes, screen, copter, kBite, kFireReach);
              if (free.length > kLongestFreeLine)
                problems.push_back(level + " " + std::to_string(a) + " then " + nextLevel + " " +
                                   std::to_string(b) + " on " + screen.name + ": free for " +
                                   std::to_string(free.length) + " view widths at " +
                                   std::to_string(free.height) + " of the lane");
            }
      }
    }
  }
  EXPECT_TRUE(problems.empty()) << problems.size() << " pairs, the first:\n"
                                << joined(std::vector<std::string>(
                                       problems.begin(),
                                       problems.begin() + std::min<size_t>(problems.size(), 8)));
}
