/*
 * Loads obstacle patterns from JSON and measures whether they can be flown on each screen shape.
 * Records hold positions as fractions of the lane; obstacleFor turns them into boxes or circles in
 * pixels on a lane scaled to 2560 wide, and Obstacle::blocked is the overlap test behind
 * blockedAt, buriedCoins and fairnessProblems. structureProblems reports missing levels and
 * patterns, which fairnessProblems passes over in silence, so a full check needs both.
 * longestFreeLine looks instead at two patterns in a row and a copter that holds its height.
 * Building the screens changes the shared Director.
 */
#include "PatternGeometry.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/ResolutionClass.h"
#include "engine/Director.h"
#include "obstacles/PlayFieldGeometry.h"

namespace zxcontent {

// Leaves the Director singleton set to this screen. PlayFieldGeometry::current() takes no
// arguments, so the frame and design sizes must be in the Director before it is called.
Screen gameScreen(const std::string& name, int pixelsW, int pixelsH) {
  const ResolutionClass rc = pickResolutionClass(pixelsW, pixelsH);
  auto& d = zx::Director::getInstance();
  d.setFrameSize(float(pixelsW), float(pixelsH));
  d.setDesignResolutionSize(rc.designWidth, rc.designHeight, zx::ResolutionPolicy::NO_BORDER);
  const PlayFieldGeometry field = PlayFieldGeometry::current();
  // One factor scales both axes, so proportions hold: a reference width of 1280 gives 2, and a
  // field height of 720 becomes 1440.
  const double toClass1 = 2560.0 / field.reference.width;
  Screen s;
  s.name = name;
  s.w = field.reference.width * toClass1;
  s.h = field.size.height * toClass1;
  s.view = field.size.width * toClass1;
  return s;
}

// Built on the first call and then reused. That first call leaves the Director at 1024 by 768, the
// last entry built; later calls do not touch it.
const std::vector<Screen>& gameScreens() {
  static const std::vector<Screen> screens = {gameScreen("21:9", 2520, 1080), gameScreen("16:9", 1920, 1080),
                                              gameScreen("16:10", 1920, 1200), gameScreen("5:4", 1280, 1024),
                                              gameScreen("4:3", 1024, 768)};
  return screens;
}

// Returns nullopt and fills error on the first fatal problem; on success error is left as it was.
// Entries that are not objects or have no string "level" are skipped, while one malformed record
// rejects the whole book.
std::optional<PatternBook> readPatterns(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document doc;
  doc.Parse(text.str().c_str());
  if (doc.HasParseError() || !doc.IsObject()) {
    error = path + ": not a JSON object";
    return std::nullopt;
  }
  auto obstacles = doc.FindMember("obstacles");
  if (obstacles == doc.MemberEnd() || !obstacles->value.IsArray()) {
    error = path + ": no \"obstacles\" array";
    return std::nullopt;
  }
  PatternBook book;
  for (const auto& entry : obstacles->value.GetArray()) {
    if (!entry.IsObject()) continue;
    auto level = entry.FindMember("level");
    if (level == entry.MemberEnd() || !level->value.IsString()) continue;
    // Entries that repeat a level share one group, and a repeated pattern key appends to the same
    // list, so duplicates merge instead of replacing each other.
    auto& group = book[level->value.GetString()];
    for (const auto& member : entry.GetObject()) {
      std::string key = member.name.GetString();
      // A key whose value is not an array is taken as other data, not as a pattern.
      if (key == "level" || !member.value.IsArray()) continue;
      auto& records = group[key];
      for (const auto& r : member.value.GetArray()) {
        PatternRecord rec;
        // The order matters: HasMember must pass before r["x"] is read, since RapidJSON asserts on
        // a missing member. The type must be a JSON integer, so 1.0 is rejected.
        if (!r.IsObject() || !r.HasMember("x") || !r.HasMember("y") || !r.HasMember("type") ||
            !r["x"].IsNumber() || !r["y"].IsNumber() || !r["type"].IsInt()) {
          error = path + ": " + level->value.GetString() + " \"" + key + "\" has a malformed record";
          return std::nullopt;
        }
        rec.x = r["x"].GetDouble();
        rec.y = r["y"].GetDouble();
        rec.type = r["type"].GetInt();
        records.push_back(rec);
      }
    }
  }
  return book;
}

// Half extent of a rock along x, cut to whole pixels: a width of 125 gives 62. Types outside 0 to
// 4, power-ups included, give 0.
double RockSizes::getEnd(int type) const {
  switch (type) {
    case 0:
      return std::trunc(normalW / 2);
    case 1:
      return std::trunc(fieldRadius);
    case 2:
      return std::trunc(volcanoW / 2);
    case 3:
      return std::trunc(spinnerH / 2);
    case 4:
      return std::trunc(giganticW / 2);
    default:
      return 0;
  }
}

// Sets either a radius or a half width and half height, never both, and blocked() picks the shape
// by radius > 0. Types 1 and 3 are round; a type with no case gets the normal rock's box.
Obstacle obstacleFor(const PatternRecord& rock, const RockSizes& s, const Screen& screen) {
  Obstacle o;
  o.cx = rock.x * screen.w;
  o.cy = rock.y * screen.h;
  switch (rock.type) {
    case 1:
      o.radius = s.fieldRadius;
      break;
    case 2:
      o.halfW = s.volcanoW / 2, o.halfH = s.volcanoH / 2;
      break;
    case 3:
      o.radius = s.spinnerRadius;
      break;
    case 4:
      o.halfW = s.giganticW / 2, o.halfH = s.giganticH / 2;
      break;
    default:
      o.halfW = s.normalW / 2, o.halfH = s.normalH / 2;
      break;
  }
  return o;
}

// Grows the obstacle by the half sizes hx and hy, so the moving box can be treated as a point at
// x. On true, lo and hi bound the blocked centre heights; on false they are left unset, so callers
// must test the result before reading them.
bool Obstacle::blocked(double x, double hx, double hy, double& lo, double& hi) const {
  double dx = std::abs(x - cx);
  double reach;
  if (radius > 0) {
    // The copter's box swept around a circle: a rounded rectangle.
    if (dx > radius + hx) return false;
    // Distance from the circle's centre to the box's nearest side, 0 when the box spans it. With
    // radius 100, hx 30, hy 20 and dx 110, side is 80, the root gives 60 and reach is 80.
    double side = std::max(0.0, dx - hx);
    reach = hy + std::sqrt(std::max(0.0, radius * radius - side * side));
  } else {
    if (dx > halfW + hx) return false;
    reach = halfH + hy;
  }
  lo = cy - reach;
  hi = cy + reach;
  return true;
}

namespace {

using Intervals = std::vector<std::pair<double, double>>;

// Cuts lo to hi out of each range: 0 to 10 less 4 to 6 leaves 0 to 4 and 6 to 10. A range that
// only touches the cut is kept whole, and one that is covered disappears.
Intervals subtract(const Intervals& in, double lo, double hi) {
  Intervals out;
  for (auto [a, b] : in) {
    if (hi <= a || lo >= b) {
      out.push_back({a, b});
      continue;
    }
    if (lo > a) out.push_back({a, lo});
    if (hi < b) out.push_back({hi, b});
  }
  return out;
}

// Ranges that share just an end point yield a zero-width range. Input ranges may overlap, as
// widened ones in blockedAt can, and then the output may overlap too.
Intervals intersect(const Intervals& p, const Intervals& q) {
  Intervals out;
  for (auto [a1, b1] : p)
    for (auto [a2, b2] : q) {
      double a = std::max(a1, a2), b = std::min(b1, b2);
      if (a <= b) out.push_back({a, b});
    }
  return out;
}

}  // namespace

// Sweeps x from left to right, keeping the set of centre heights the copter can have reached.
// Returns the x, in screen widths, where that set first becomes empty, or nullopt if it never does
// or there are no rocks.
std::optional<double> blockedAt(const std::vector<PatternRecord>& rocks, const RockSizes& sizes,
                                const Screen& screen, const Copter& copter, double slope) {
  std::vector<Obstacle> obstacles;
  for (const auto& r : rocks)
    if (r.type >= 0) obstacles.push_back(obstacleFor(r, sizes, screen));
  if (obstacles.empty()) return std::nullopt;
  // The spare height is split evenly above and below the copter, so a gap must exceed the copter's
  // own height by that much.
  const double hx = copter.w / 2, hy = (copter.h + screen.spare) / 2;
  const double step = 4.0;
  // The slope is in screen heights per screen width. At slope 1 on 2560 by 1440, a step of 4
  // allows a climb or drop of 2.25.
  const double rise = slope * screen.h / screen.w * step;
  const Intervals walls = {{hy, screen.h - hy}};
  double x = obstacles.front().cx, end = x;
  for (const auto& o : obstacles) {
    // Starts a step before the first obstacle's reach, so the sweep begins with every height
    // between the walls open.
    x = std::min(x, o.cx - o.halfW - o.radius - hx - step);
    end = std::max(end, o.cx + o.halfW + o.radius + hx + step);
  }
  Intervals reach = walls;
  for (; x <= end; x += step) {
    Intervals free = walls;
    for (const auto& o : obstacles) {
      double lo, hi;
      if (o.blocked(x, hx, hy, lo, hi)) free = subtract(free, lo, hi);
    }
    // Widening comes before the intersection, so a gap counts only if it can be reached from the
    // previous step. Growth past the walls is trimmed because free lies within them.
    for (auto& [a, b] : reach) a -= rise, b += rise;
    reach = intersect(reach, free);
    if (reach.empty()) return x / screen.w;
  }
  return std::nullopt;
}

// Returns indices into rocks whose coin rows would overlap another rock. The obstacles are built
// for every record, unfiltered, to keep both vectors on the same index.
std::vector<size_t> buriedCoins(const std::vector<PatternRecord>& rocks, const RockSizes& sizes,
                                const Screen& screen) {
  std::vector<Obstacle> obstacles;
  for (const auto& r : rocks) obstacles.push_back(obstacleFor(r, sizes, screen));
  std::vector<size_t> buried;
  for (size_t i = 0; i < rocks.size(); ++i) {
    const int type = rocks[i].type;
    if (type != 0 && type != 2 && type != 4) continue;  // spinners and gravity rocks carry no rows
    const Obstacle& rock = obstacles[i];
    const int perRow = type == 4 ? 9 : 3;
    const double step = type == 4 ? 0.1 : 0.25;
    // Over a rock in the lower half of its lane, under one in the upper half.
    const double side = rocks[i].y > 0.5 ? -1 : 1;
    bool hit = false;
    for (int row = 0; row < 2 && !hit; ++row)
      for (int k = 1; k <= perRow && !hit; ++k) {
        // Spreads coins evenly between the rock's edges: with centre 1000 and half width 100,
        // three coins fall at 950, 1000 and 1050. Type 4 gets nine, from 10% to 90% of its width.
        const double x = rock.cx - rock.halfW + k * step * 2 * rock.halfW;
        // The first row is a fifth of the screen height beyond the rock's edge, the second one
        // coin further out.
        const double y = rock.cy + side * (rock.halfH + 0.2 * screen.h + row * sizes.coin);
        for (size_t j = 0; j < obstacles.size() && !hit; ++j) {
          double lo, hi;
          hit = j != i && obstacles[j].blocked(x, sizes.coin / 2, sizes.coin / 2, lo, hi) && y > lo && y < hi;
        }
      }
    if (hit) buried.push_back(i);
  }
  return buried;
}

// Each count n asks for patterns keyed "0" to n-1, so hardnr2 needs "0" to "4".
const std::vector<std::pair<std::string, int>>& requiredLevels() {
  static const std::vector<std::pair<std::string, int>> levels = {
      {"easiestnr", 4}, {"easynr", 4}, {"easysr", 4},  {"easygr", 4},  {"hardnr", 4}, {"hardsr", 4},
      {"hardgr", 4},    {"easyvr", 4}, {"hardgr2", 4}, {"hardnr2", 5}, {"hardvr", 4}};
  return levels;
}

namespace {

std::string where(const std::string& level, int index) {
  return level + " \"" + std::to_string(index) + "\"";
}

// The patterns the game can draw, with their names.
template <typename F>
void eachRequiredPattern(const PatternBook& book, F f) {
  // Calls f only for patterns that exist; missing ones are dropped here without a message.
  for (const auto& [level, count] : requiredLevels()) {
    auto group = book.find(level);
    for (int i = 0; i < count; ++i) {
      if (group == book.end()) continue;
      auto p = group->second.find(std::to_string(i));
      if (p != group->second.end()) f(where(level, i), p->second);
    }
  }
}

}  // namespace

// A missing level is reported once, not once per pattern. Each pattern found must hold one to five
// rocks and exactly one record of type -1; unknown types are reported and count as neither.
std::vector<std::string> structureProblems(const PatternBook& book) {
  std::vector<std::string> problems;
  for (const auto& [level, count] : requiredLevels()) {
    auto group = book.find(level);
    if (group == book.end()) {
      problems.push_back("level " + level + " is missing");
      continue;
    }
    for (int i = 0; i < count; ++i)
      if (!group->second.count(std::to_string(i))) problems.push_back(where(level, i) + " is missing");
  }
  eachRequiredPattern(book, [&](const std::string& name, const std::vector<PatternRecord>& records) {
    int rocks = 0, powerUps = 0;
    for (const auto& r : records) {
      if (r.type == -1)
        ++powerUps;
      else if (r.type >= 0 && r.type <= 4)
        ++rocks;
      else
        problems.push_back(name + ": unknown type " + std::to_string(r.type));
    }
    if (rocks < 1 || rocks > 5) problems.push_back(name + ": " + std::to_string(rocks) + " rocks");
    if (powerUps != 1) problems.push_back(name + ": " + std::to_string(powerUps) + " power-up records");
  });
  return problems;
}

namespace {
constexpr int kGravityType = 1;
constexpr int kVolcanoType = 2;
}  // namespace

// Checks each required pattern against one screen, so it has to be run per screen. One pattern can
// add several problems.
std::vector<std::string> fairnessProblems(const PatternBook& book, const RockSizes& sizes,
                                          const Screen& screen, const Copter& copter, double slope) {
  std::vector<std::string> problems;
  double largestEnd = 0;
  for (int type = 0; type <= 4; ++type) largestEnd = std::max(largestEnd, sizes.getEnd(type));
  eachRequiredPattern(book, [&](const std::string& name, const std::vector<PatternRecord>& records) {
    std::vector<PatternRecord> rocks;
    const PatternRecord* powerUp = nullptr;
    for (const auto& r : records) {
      if (r.type >= 0)
        rocks.push_back(r);
      else
        powerUp = &r;
    }
    // Must come before max_element, whose result cannot be dereferenced for an empty range.
    if (rocks.empty()) return;
    const std::string on = " on " + screen.name;
    // The game's last rock: largest x, then largest y.
    auto last = *std::max_element(rocks.begin(), rocks.end(), [](const auto& a, const auto& b) {
      return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // The next pattern comes when this one's last rock is half a width short
    // of the view's right edge, half a width before its own first: by the
    // time that one's last rock gets there, this one must be out of view.
    const double view = screen.view > 0 ? screen.view : screen.w;
    // If the view is 200 wider than the lane and the largest end is 300, the last rock must be at
    // 500 or more, an x of about 0.195 on a 2560 lane.
    if (last.x * screen.w < largestEnd + (view - screen.w))
      problems.push_back(name + ": last rock too near the launch point" + on);
    for (const auto& r : rocks) {
      Obstacle o = obstacleFor(r, sizes, screen);
      // A rock centred closer to x 0 than its own half extent would already stick out past the
      // launch line when it appears.
      if (r.x * screen.w < sizes.getEnd(r.type)) problems.push_back(name + ": a rock pops into view" + on);
      if (o.bottom() < -0.5) problems.push_back(name + ": a rock reaches below its lane" + on);
      double lo, hi;
      // blocked() must stay first in the condition, as it fills lo and hi. The comparisons are
      // strict, so a token that just touches a rock passes.
      if (powerUp && o.blocked(powerUp->x * screen.w, sizes.tokenHalf, sizes.tokenHalf, lo, hi) &&
          powerUp->y * screen.h > lo && powerUp->y * screen.h < hi)
        problems.push_back(name + ": the power-up sits in a rock" + on);
    }
    // A volcano's fireballs are born at its left edge, at its height, and fly
    // left: born inside another rock they explode at once.
    for (const auto& v : rocks) {
      if (v.type != kVolcanoType) continue;
      const Obstacle volcano = obstacleFor(v, sizes, screen);
      const double ball = sizes.fireballH / 2;
      // Centre of a ball whose right side touches the volcano's left edge.
      const double bornX = volcano.cx - volcano.halfW - sizes.fireballW / 2;
      for (const auto& r : rocks) {
        // Comparing addresses skips only the volcano itself, so a second volcano in the same place
        // is still tested.
        if (&r == &v || r.type == kGravityType) continue;  // fields let fireballs through
        double lo, hi;
        if (obstacleFor(r, sizes, screen).blocked(bornX, ball, ball, lo, hi) && volcano.cy > lo &&
            volcano.cy < hi)
          problems.push_back(name + ": a volcano's fireballs are born inside another rock" + on);
      }
    }
    if (!buriedCoins(rocks, sizes, screen).empty())
      problems.push_back(name + ": coins on a rock sit in another rock" + on);
    if (auto x = blockedAt(rocks, sizes, screen, copter, slope))
      problems.push_back(name + ": no way through at x " + std::to_string(*x) + on);
  });
  return problems;
}

namespace {

// Where (pattern x, view widths) a copter held level with its centre at lane
// height y overlaps the rocks of one pattern laid from `origin`.
void levelHits(const std::vector<PatternRecord>& rocks, double origin, double y, const RockSizes& sizes,
               const Screen& screen, const Copter& copter, double bite, double fireReach,
               std::vector<std::pair<double, double>>& hits) {
  // Appends to hits without clearing, so one list can gather several patterns. Sizes and bite are
  // in pixels, while origin, fireReach and the results are in screen widths.
  const double hx = copter.w / 2, hy = copter.h / 2;
  for (const auto& r : rocks) {
    if (r.type < 0) continue;
    const Obstacle o = obstacleFor(r, sizes, screen);
    const double dy = std::abs(y - o.cy);
    double half = -1;
    if (o.radius > 0) {
      // The circle test with the axes swapped: it solves for x at a fixed height, with bite taken
      // off the radius. For radius 100, bite 10, hx 30, hy 20 and dy 74, side is 54, the root 72
      // and half 102.
      const double reach = o.radius - bite, side = std::max(0.0, dy - hy);
      if (side < reach) half = hx + std::sqrt(reach * reach - side * side);
    } else if (dy < o.halfH + hy - bite) {
      half = o.halfW + hx;
    }
    if (half >= 0) hits.push_back({origin + (o.cx - half) / screen.w, origin + (o.cx + half) / screen.w});
    // Apart from the rock itself, the path of its fireballs closes a stretch fireReach long that
    // ends at the volcano's left edge.
    if (r.type == kVolcanoType && dy < sizes.fireballH / 2 + hy - bite) {
      const double mouth = origin + (o.cx - o.halfW) / screen.w;
      hits.push_back({mouth - fireReach, mouth});
    }
  }
}

}  // namespace

// Tries 99 level heights and returns the longest stretch open between obstacles, in screen widths,
// with its height. On a tie the lowest height wins.
FreeLine longestFreeLine(const std::vector<PatternRecord>& first, const std::vector<PatternRecord>& second,
                         const RockSizes& sizes, const Screen& screen, const Copter& copter, double bite,
                         double fireReach) {
  // The game's last rock: largest x, then largest y; the next pattern is
  // launched when it passes the middle of the view, one view from its right edge.
  double lastX = 0;
  for (const auto& r : first)
    if (r.type >= 0) lastX = std::max(lastX, r.x);
  // If the first pattern's last rock is at 0.8, the second starts at 1.3, and a last rock at 0.6
  // in it puts the end at 1.9.
  const double secondOrigin = lastX + 0.5;
  double secondEnd = secondOrigin;
  for (const auto& r : second)
    if (r.type >= 0) secondEnd = std::max(secondEnd, secondOrigin + r.x);
  FreeLine longest;
  std::vector<std::pair<double, double>> hits;
  double reached = 0;  // the furthest x closed so far at the height walked
  for (int i = 1; i <= 99; ++i) {
    const double y = i / 100.0;
    hits.clear();
    levelHits(first, 0, y * screen.h, sizes, screen, copter, bite, fireReach, hits);
    levelHits(second, secondOrigin, y * screen.h, sizes, screen, copter, bite, fireReach, hits);
    // The scan below needs the stretches in order of their start, and those of the two patterns
    // can interleave.
    std::sort(hits.begin(), hits.end());
    // A height the two never close is free from the first's start to the second's end.
    double gap = hits.empty() ? secondEnd : 0;
    for (size_t k = 0; k < hits.size(); ++k) {
      // Measured from the furthest end so far, since a long stretch can contain later ones: 0.2 to
      // 0.5, 0.3 to 0.9 and 1.4 to 1.6 give a gap of 0.5. The runs before the first stretch and
      // after the last are not counted, so a single stretch gives 0.
      if (k > 0) gap = std::max(gap, hits[k].first - reached);
      reached = k == 0 ? hits[k].second : std::max(reached, hits[k].second);
    }
    if (gap > longest.length) longest = {gap, y};
  }
  return longest;
}

}  // namespace zxcontent
