// The zephyrix command line: parsing is separate from running so that every
// option can be checked without opening a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Application.h"

struct LaunchOptions {
  zx::AppOptions app;  // headless, size, frames, screenshots (input is filled later)
  bool help = false;
  bool hasSeed = false;
  bool autopilot = false;                 // the autopilot flies every run
  std::string autopilotSkill = "expert";  // how well it flies (the autopilot names them)
  uint32_t seed = 0;
  std::string profilePath;  // "" = the store's default path
  std::string inputFile;    // "" = no script
  std::string traceFile;    // "" = no trace
  std::string startScene;   // "" = the splash
  std::string assetDir;     // "" = found from the binary's place
  bool hasSize = false;     // --size was given
  std::string recordFile;   // "" = no --record
  std::string replayFile;   // --replay or --verify
  bool verify = false;      // --verify: play the replay headless and check its claims
  int day = 0;              // --day: the date of the day's flight, yyyymmdd; 0 = today (UTC)
};

// Fills `out` from argv[1..]; on a bad option returns false with a one-line
// reason in `error`.
bool parseCommandLine(const std::vector<std::string>& args, LaunchOptions& out, std::string& error);

// The --help text.
const char* usageText();
