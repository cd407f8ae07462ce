// The runs the profile keeps as replays, in a table of their own ("replays"):
// the best run of each copter and the best run of the day's flight, and the
// files --record writes. A run's end offers its replay here inside the run
// end's transaction, so the replay and the records of that end land together.
// A row that cannot be read back (damaged, or flown on other content) counts
// as none, with a log line, and the next run end replaces it.
#pragma once

#include <optional>
#include <string>

#include "app/Replay.h"

namespace bestruns {

// The best run flown with copter 0..4, or none.
std::optional<Replay> bestOf(int copter);
// The best run of the day's flight of `day` (yyyymmdd), or none.
std::optional<Replay> dailyBest(int day);

// A run end: keeps the run as its copter's best (or the day's best, for a
// day's flight) when it went further than the one kept, or as far with more
// coins; writes the --record file when one is set. True when a best was kept.
bool offer(const Replay& run);

// --record FILE: every run end writes the run so far into FILE ("" = none).
void setRecordFile(const std::string& path);
const std::string& recordFile();

// Whether `a` beats `b`: further, or as far with more coins.
bool beats(const Replay& a, const Replay& b);

// The replay the "replay" scene plays next, and the scene it returns to.
struct Watch {
  Replay replay;
  std::string returnTo = "menu";  // a registry name
  bool quitWhenDone = false;      // --verify: end the process instead
};
void setWatch(std::optional<Watch> watch);
std::optional<Watch> takeWatch();

}  // namespace bestruns
