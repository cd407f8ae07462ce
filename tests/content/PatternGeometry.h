// Reads the obstacle-pattern file and judges whether a copter can fly a
// pattern's lane, for the pattern content checks.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zxcontent {

struct PatternRecord {
  double x = 0, y = 0;
  int type = 0;  // rock type code 0-4, -1 for the power-up point
};

// level name -> pattern index ("0", "1", ...) -> records, gathered over every
// entry with that level name, as the game gathers them.
using PatternBook = std::map<std::string, std::map<std::string, std::vector<PatternRecord>>>;

// nullopt (with a reason) when the file cannot be read as a pattern file.
std::optional<PatternBook> readPatterns(const std::string& path, std::string& error);

// Blocking size of each rock kind in design units: a box, or a circle for the
// turning spinner and for the gravity field (deadly to fly into).
struct RockSizes {
  double normalW = 0, normalH = 0;
  double volcanoW = 0, volcanoH = 0;
  double giganticW = 0, giganticH = 0;
  double spinnerH = 0;       // frame height: a spinner's getEnd() is half of it
  double spinnerRadius = 0;  // reach of its outline as it turns
  double fieldRadius = 0;
  double tokenHalf = 0;                 // half a power-up pickup's width
  double coin = 0;                      // a coin's frame height: one row of coins
  double fireballW = 0, fireballH = 0;  // a fireball's frame; round, of its height
  double getEnd(int type) const;        // as the rock classes compute it
};

// A play field in design units of the sizes above: patterns are laid out in
// widths `w` (20 m) and lanes `h` high; `view` is how wide the field shows.
struct Screen {
  std::string name;
  double w = 0, h = 0;
  // Vertical room demanded beyond the copter's own height, in design units: how
  // closely a player holds a height, which does not grow with the copter.
  double spare = 352;
  double view = 0;  // 0: w
};

// The play field the game makes for a device surface of `pixelsW` x
// `pixelsH`, in class-1 design units (class 3's art is drawn at 0.8 of class
// 1, so its field is scaled by 1.25 here).
Screen gameScreen(const std::string& name, int pixelsW, int pixelsH);
// The five shapes patterns must suit: 21:9 (the widest view), 16:9, 16:10,
// 5:4 (the narrowest) and 4:3 (class 3).
const std::vector<Screen>& gameScreens();

struct Copter {
  double w = 0, h = 0;
};

// One rock's blocking shape in a lane of a screen, in design units (y from the
// lane's bottom).
struct Obstacle {
  double cx = 0, cy = 0;
  double halfW = 0, halfH = 0;  // box
  double radius = 0;            // circle when > 0
  // Copter-centre heights blocked at x for a copter of half size (hx, hy);
  // false when the obstacle is not in the way there.
  bool blocked(double x, double hx, double hy, double& lo, double& hi) const;
  double left() const { return cx - (radius > 0 ? radius : halfW); }
  double bottom() const { return cy - (radius > 0 ? radius : halfH); }
};

Obstacle obstacleFor(const PatternRecord& rock, const RockSizes& sizes, const Screen& screen);

// Problems with the file's make-up: a level group or pattern the game asks for
// is missing, a pattern has not 1 to 5 rocks, not exactly one power-up record,
// or an unknown type code. Empty when all is well.
std::vector<std::string> structureProblems(const PatternBook& book);

// The rules that keep patterns fair on a screen, for every pattern the game
// asks for: rocks start beyond the view's right edge, the last rock is at least
// the largest getEnd() beyond where the next pattern is launched (half a width
// short of the view's right edge) less half a width, so a lane's older pattern
// leaves the view first, nothing reaches below its lane, the power-up is clear of the rocks,
// the coin rows on a rock are clear of the other rocks (buriedCoins), a
// volcano's fireballs are born clear of the other rocks, and the
// copter can fly through (blockedAt).
std::vector<std::string> fairnessProblems(const PatternBook& book, const RockSizes& sizes,
                                          const Screen& screen, const Copter& copter, double slope);

// The level groups the game asks for and their pattern counts.
const std::vector<std::pair<std::string, int>>& requiredLevels();

// The rocks (indices) whose coin rows, as the game lays them (one or two rows
// of 3 coins, 9 on a gigantic rock, 0.2 view heights from it on the side the
// way through passes: over a rock in the lower half of its lane, under one in
// the upper half), would sit inside another rock of the pattern.
std::vector<size_t> buriedCoins(const std::vector<PatternRecord>& rocks, const RockSizes& sizes,
                                const Screen& screen);

// Sweeps the lane left to right, walls at its top and bottom, keeping the
// copter-centre heights the copter can reach while climbing or diving at no
// more than `slope` lane heights per view width. Returns the pattern x (in view
// widths) where no height is left, or nullopt when the copter gets through.
std::optional<double> blockedAt(const std::vector<PatternRecord>& rocks, const RockSizes& sizes,
                                const Screen& screen, const Copter& copter, double slope);

// The longest stretch (view widths, copter centre to copter centre) over which
// a copter held level at one height of its lane meets nothing, walking two
// patterns of a lane as the game lays them one after the other: the second's
// launch point half a view beyond the first's last rock. Rocks and fields
// count with the shapes above; a volcano's level fireball also closes the
// volcano's own height over the last `fireReach` view widths before it (where
// it meets a copter flying at it). A copter meets a rock only when it overlaps
// it `bite` design units deep. Heights are sampled at every hundredth.
struct FreeLine {
  double length = 0;  // view widths
  double height = 0;  // lane heights
};
FreeLine longestFreeLine(const std::vector<PatternRecord>& first, const std::vector<PatternRecord>& second,
                         const RockSizes& sizes, const Screen& screen, const Copter& copter, double bite,
                         double fireReach);

}  // namespace zxcontent
