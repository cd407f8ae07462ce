/*
 * Keeps one best replay per copter and one for the day's flight as text rows in the settings
 * store. offer() writes a run only if nothing usable is kept or beats() prefers it. Reads go
 * through readRow(), so a row that fails the replay check counts as empty and the next run offered
 * for it takes its place. A separate single slot hands a watch request from setWatch() to
 * takeWatch().
 */
#include "app/BestRuns.h"

#include <cstdio>
#include <fstream>

#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/TextRows.h"

namespace bestruns {

namespace {

// Rows 0..4: the copters' best runs; this one: the day's flight's best.
constexpr int64_t kDailyRow = 100;

zx::TextRows& rows() {
  static zx::TextRows table(zx::SettingsStore::getInstance(), "replays");
  return table;
}

std::string& recordPath() {
  static std::string path;
  return path;
}

std::optional<Watch>& pendingWatch() {
  static std::optional<Watch> watch;
  return watch;
}

std::optional<Replay> readRow(int64_t row, const char* what) {
  const std::optional<std::string> text = rows().get(row);
  if (!text) return std::nullopt;
  Replay r;
  std::string why;
  if (checkReplay(*text, replayContentId(), r, why) != ReplayRefusal::NONE) {
    zx::log("replays: the %s cannot be played (%s); none is kept", what, why.c_str());
    return std::nullopt;
  }
  return r;
}

}  // namespace

// A full tie is no win, so the run kept first stays: 1200 m with 5 coins beats 1200 m with 3, but
// not another with 5.
bool beats(const Replay& a, const Replay& b) {
  return a.distance > b.distance || (a.distance == b.distance && a.coins > b.coins);
}

std::optional<Replay> bestOf(int copter) {
  if (copter < 0 || copter >= 5) return std::nullopt;
  std::optional<Replay> r = readRow(copter, "best run of this copter");
  if (r && r->copter != copter) {
    zx::log("replays: the best run kept for copter %d was flown with copter %d; none is kept", copter,
            r->copter);
    return std::nullopt;
  }
  return r;
}

std::optional<Replay> dailyBest(int day) {
  std::optional<Replay> r = readRow(kDailyRow, "best run of the day's flight");
  // One row serves all days, so the first run offered for a new day replaces the old day's best.
  if (r && r->daily != day) return std::nullopt;  // another day's
  return r;
}

bool offer(const Replay& run) {
  // Written before any comparison, so the file gets the latest run even when it is no best.
  if (!recordPath().empty()) {
    std::ofstream out(recordPath(), std::ios::binary | std::ios::trunc);
    out << writeReplay(run);
    if (!out) zx::log("replays: cannot write \"%s\"", recordPath().c_str());
  }
  if (run.daily != 0) {
    const std::optional<Replay> kept = dailyBest(run.daily);
    if (kept && !beats(run, *kept)) return false;
    rows().put(kDailyRow, writeReplay(run));
    return true;
  }
  const std::optional<Replay> kept = bestOf(run.copter);
  if (kept && !beats(run, *kept)) return false;
  rows().put(run.copter, writeReplay(run));
  return true;
}

void setRecordFile(const std::string& path) {
  recordPath() = path;
}

const std::string& recordFile() {
  return recordPath();
}

void setWatch(std::optional<Watch> watch) {
  pendingWatch() = std::move(watch);
}

std::optional<Watch> takeWatch() {
  std::optional<Watch> w = std::move(pendingWatch());
  // A moved-from optional still holds a value; without the reset a second take would hand out a
  // leftover watch.
  pendingWatch().reset();
  return w;
}

}  // namespace bestruns
