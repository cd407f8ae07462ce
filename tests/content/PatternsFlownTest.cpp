// Every pattern must be flown and can be: for each level group and pattern,
// each copter model and the five screen shapes,
// - the autopilot's planner, flying its own model of that copter (forces,
//   climb limit and weight on that screen), gets through the pattern's lane
//   from its middle with a margin to spare around every rock and field, the
//   lane's edges taken as walls (the neighbouring lanes hold other patterns);
// - a copter held level at any height across the lane (finely sampled) meets
//   a rock or a gravity field within the pattern: no straight line is free.
// A volcano's fireballs are left out of both: they only add to the trouble.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BuiltArt.h"
#include "PatternGeometry.h"
#include "autopilot/FlightPlanner.h"
#include "flight/Copter.h"

using namespace zxcontent;

namespace {

// The flown path must stay this far (metres) from every rock and field; the
// planner is shown them grown by twice that, as its search lets a gap it
// foresees later be a little short (there is time to mend it).
constexpr float kMargin = 0.2f;
constexpr float kShownMargin = 2 * kMargin;
// A level copter meets a rock only if it overlaps its frame this deep
// (metres): the outlines fill nearly, not quite, the whole frame.
constexpr double kBite = 0.08;
constexpr int kLineSamples = 99;
constexpr float kDensity = 0.8f;  // the copter's fixtures

constexpr int kGravity = 1, kVolcano = 2, kSpinner = 3, kGigantic = 4;

// A rock of the pattern in the planner's terms, in metres from the lane's
// bottom and the pattern's launch point, grown by `grow` all round.
autopilot::Obstacle obstacleOf(const PatternRecord& r, const RockSizes& s, const Screen& screen, float grow) {
  const float ptm = float(screen.w / 20);
  autopilot::Obstacle o;
  const float cx = float(r.x * screen.w) / ptm, cy = float(r.y * screen.h) / ptm;
  double hw = s.normalW / 2, hh = s.normalH / 2, radius = 0;
  if (r.type == kVolcano) hw = s.volcanoW / 2, hh = s.volcanoH / 2;
  if (r.type == kGigantic) hw = s.giganticW / 2, hh = s.giganticH / 2;
  if (r.type == kSpinner) radius = s.spinnerRadius;
  if (r.type == kGravity) radius = s.fieldRadius;  // the field holds its rock
  if (radius > 0) hw = hh = radius;
  const float w = float(hw) / ptm + grow, h = float(hh) / ptm + grow;
  o.minX = cx - w, o.maxX = cx + w, o.minY = cy - h, o.maxY = cy + h;
  if (radius > 0) o.cx = cx, o.cy = cy, o.radius = float(radius) / ptm + grow;
  return o;
}

autopilot::CopterModel copterOf(int model, const CopterArt& art, const Screen& screen) {
  const double ptm = screen.w / 20;
  autopilot::CopterModel m;
  m.halfWidth = float(art.w / 2 / ptm), m.halfHeight = float(art.h / 2 / ptm);
  m.mass = kDensity * float(art.outlineArea / (ptm * ptm));
  m.aspect = float(screen.h / screen.w);
  m.thrust = ::Copter::kThrust[model];
  m.climbLimit = ::Copter::kClimbLimit[model];
  return m;
}

bool touches(const autopilot::CopterModel& m, const autopilot::Obstacle& o) {
  const float x0 = m.x - m.halfWidth, x1 = m.x + m.halfWidth, y0 = m.y - m.halfHeight,
              y1 = m.y + m.halfHeight;
  if (x1 <= o.minX || x0 >= o.maxX || y1 <= o.minY || y0 >= o.maxY) return false;
  if (o.radius <= 0) return true;
  const float nx = std::clamp(o.cx, x0, x1), ny = std::clamp(o.cy, y0, y1);
  return std::hypot(nx - o.cx, ny - o.cy) < o.radius;
}

// Flies the planner through the lane from its middle; "" when it gets
// through, else where and what it met.
std::string flyThrough(const std::vector<PatternRecord>& rocks, const RockSizes& sizes, const Screen& screen,
                       autopilot::CopterModel m) {
  const float ptm = float(screen.w / 20), laneTop = float(screen.h) / ptm;
  autopilot::Surroundings around;
  std::vector<autopilot::Obstacle> judged;
  float end = 0;
  for (const auto& r : rocks) {
    around.obstacles.push_back(obstacleOf(r, sizes, screen, kShownMargin));
    judged.push_back(obstacleOf(r, sizes, screen, kMargin));
    end = std::max(end, judged.back().maxX);
  }
  around.floorY = kShownMargin;
  around.ceilingY = laneTop - m.halfHeight - kShownMargin;
  // From where the lane's previous pattern ended, half a view before this one.
  m.x = -0.5f * 20, m.y = laneTop / 2, m.vx = m.maxForwardSpeed;
  autopilot::FlightPlanner planner;
  autopilot::Control held = autopilot::Control::LET_GO;
  while (m.x - m.halfWidth < end) {
    held = planner.decide(m, around, held).control;
    autopilot::FlightPlanner::step(m, held, autopilot::FlightPlanner::kStep);
    for (const auto& o : judged)
      if (touches(m, o)) return "within the margin of a rock at x " + std::to_string(m.x / 20) + " views";
    if (m.y - m.halfHeight < kMargin || m.y + m.halfHeight > laneTop - kMargin)
      return "out of the lane at x " + std::to_string(m.x / 20) + " views";
  }
  return "";
}

// The heights (in lane heights) at which a copter of half height `hy`
// (design units) held level meets nothing of the pattern.
std::vector<double> freeLines(const std::vector<PatternRecord>& rocks, const RockSizes& sizes,
                              const Screen& screen, double hy) {
  const double bite = kBite * screen.w / 20;
  std::vector<double> free;
  for (int i = 1; i <= kLineSamples; ++i) {
    const double y = double(i) / (kLineSamples + 1) * screen.h;
    bool met = false;
    for (const auto& r : rocks) {
      const Obstacle o = obstacleFor(r, sizes, screen);
      const double reach = (o.radius > 0 ? o.radius : o.halfH) + hy - bite;
      met = met || std::abs(y - o.cy) < reach;
    }
    if (!met) free.push_back(y / screen.h);
  }
  return free;
}

struct Book {
  PatternBook patterns;
  std::string error;
  bool read = false;
};

const Book& book() {
  static const Book b = [] {
    Book out;
    auto p = readPatterns(std::string(ZX_ASSET_DIR) + "/obsPattern.json", out.error);
    if (p) out.patterns = *p, out.read = true;
    return out;
  }();
  return b;
}

// Each required pattern's rocks, named "group index".
std::vector<std::pair<std::string, std::vector<PatternRecord>>> requiredPatterns() {
  std::vector<std::pair<std::string, std::vector<PatternRecord>>> out;
  for (const auto& [level, count] : requiredLevels()) {
    for (int i = 0; i < count; ++i) {
      std::vector<PatternRecord> rocks;
      auto group = book().patterns.find(level);
      if (group != book().patterns.end()) {
        auto records = group->second.find(std::to_string(i));
        if (records != group->second.end())
          for (const auto& r : records->second)
            if (r.type >= 0) rocks.push_back(r);
      }
      out.emplace_back(level + " " + std::to_string(i), rocks);
    }
  }
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "  " + l + "\n";
  return out;
}

}  // namespace

// The two judges themselves, on small lanes whose fate is plain.
TEST(PatternFlight, JudgesTellFlyableFromClosedAndFreeFromCovered) {
  const BuiltArt& art = builtArt();
  ASSERT_TRUE(art.problems.empty()) << joined(art.problems);
  const Screen& wide = gameScreens()[1];  // 16:9
  const auto copter = copterOf(0, art.models[0], wide);
  struct Case {
    const char* what;
    std::vector<PatternRecord> rocks;
    bool flyable, free;
  };
  const Case cases[] = {
      {"one rock low: flown over, the high lines free", {{0.6, 0.14, 0}}, true, true},
      {"a low and a high rock together: the middle free", {{0.6, 0.14, 0}, {0.6, 0.86, 0}}, true, true},
      {"a wall of three rocks", {{0.6, 0.14, 0}, {0.6, 0.5, 0}, {0.6, 0.86, 0}}, false, false},
      {"a field across the middle", {{0.6, 0.5, kGravity}}, false, true},
      {"four heights, a view apart: weaves, nothing free",
       {{0.4, 0.14, 0}, {0.4, 0.40, 0}, {1.6, 0.6, 0}, {1.6, 0.86, 0}},
       true,
       false},
      {"the same, too close to turn",
       {{0.4, 0.14, 0}, {0.4, 0.40, 0}, {0.7, 0.6, 0}, {0.7, 0.86, 0}},
       false,
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(flyThrough(c.rocks, art.sizes, wide, copter).empty(), c.flyable) << c.what;
    EXPECT_EQ(!freeLines(c.rocks, art.sizes, wide, art.models[0].h / 2).empty(), c.free) << c.what;
  }
}

TEST(PatternFlight, EveryPatternIsFlownThroughByEveryCopterOnEveryShape) {
  const BuiltArt& art = builtArt();
  ASSERT_TRUE(art.problems.empty()) << joined(art.problems);
  ASSERT_TRUE(book().read) << book().error;
  std::vector<std::string> problems;
  for (const auto& [name, rocks] : requiredPatterns()) {
    if (rocks.empty()) continue;  // the file checks report a missing pattern
    for (size_t model = 0; model < art.models.size(); ++model)
      for (const auto& screen : gameScreens()) {
        const std::string why =
            flyThrough(rocks, art.sizes, screen, copterOf(int(model), art.models[model], screen));
        if (!why.empty())
          problems.push_back(name + ", copter " + std::to_string(model + 1) + ", " + screen.name + ": " +
                             why);
      }
  }
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(PatternFlight, NoPatternLeavesAStraightLineFree) {
  const BuiltArt& art = builtArt();
  ASSERT_TRUE(art.problems.empty()) << joined(art.problems);
  ASSERT_TRUE(book().read) << book().error;
  std::vector<std::string> problems;
  for (const auto& [name, rocks] : requiredPatterns()) {
    if (rocks.empty()) continue;
    for (size_t model = 0; model < art.models.size(); ++model)
      for (const auto& screen : gameScreens()) {
        const auto free = freeLines(rocks, art.sizes, screen, art.models[model].h / 2);
        if (!free.empty())
          problems.push_back(name + ", copter " + std::to_string(model + 1) + ", " + screen.name +
                             ": held level at " + std::to_string(free.front()) +
                             " of the lane it meets nothing (" + std::to_string(free.size()) +
                             " heights free)");
      }
  }
  EXPECT_TRUE(problems.empty()) << joined(problems);
}
