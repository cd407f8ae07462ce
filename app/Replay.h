// A run as a replay: where it started (the random source's state, the copter,
// the coin balance, the screen) and every input event by frame, with what it
// claims to have reached. The run flies again exactly from it on the same
// content, in the desktop binary and in the browser alike.
//
// The file is text, one field a line, the events one a line:
//
//   zephyrix-replay 1
//   content 5f3c0a1e77d2b940     the rules' content and simulation (replayContentId)
//   seed 853c49e6748fea9b        the random source's state as the run began
//   start first 2c1d0f33a5e4b697 a scene's first run: its scenery was drawn from this
//                                state as the scene was built ("start retry": the
//                                scenery and lanes were placed again from the seed)
//   copter 0                     catalogue index
//   balance 150                  coins held as the run began (the continue's price)
//   screen 1920x1080 2560x1440   device pixels, visible design units
//   daily 20270104               the day's flight of that date; 0 = a free run
//   distance 412                 claimed: metres, coins and the run's last frame
//   coins 17
//   frames 1830
//   track 4 X,Y,A ...            the copter's path for a ghost (cm, cm, 0.1 deg; every 4th step)
//   event 12 key down 26         run frame, then as an input script line,
//   event 30 touch down 0.5 0.25   touches at design units from the visible origin
//   end
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Input.h"

struct ReplayEvent {
  enum class Kind : uint8_t { KEY_DOWN, KEY_UP, TOUCH_DOWN, TOUCH_MOVE, TOUCH_UP };
  uint32_t frame = 0;  // frames of the run clock (RunTape)
  Kind kind = Kind::KEY_DOWN;
  zx::KeyCode key = zx::KeyCode::NONE;
  float x = 0, y = 0;  // design units from the visible origin
  bool operator==(const ReplayEvent&) const = default;
};

struct Replay {
  // Raised whenever a file of this version could no longer be played the same.
  static constexpr int kVersion = 1;
  static constexpr int kTrackStep = 4;  // play-field steps between two track points

  std::string content;  // replayContentId() of the game that flew it
  uint64_t seed = 0;
  bool retry = false;      // the scenery and lanes were placed from `seed`
  uint64_t sceneSeed = 0;  // else the scene drew its scenery from this state
  int copter = 0;
  int balance = 0;
  int screenWidth = 0, screenHeight = 0;    // device pixels
  int visibleWidth = 0, visibleHeight = 0;  // design units
  int daily = 0;                            // yyyymmdd of the day's flight, 0 = a free run
  int distance = 0;                         // metres
  int coins = 0;
  uint32_t frames = 0;  // run clock at the last run end
  // The copter's place every kTrackStep play-field steps, in centimetres,
  // and its tilt in tenths of a degree.
  std::vector<int32_t> trackX, trackY, trackA;
  std::vector<ReplayEvent> events;

  bool operator==(const Replay&) const = default;
};

// Why a text is not a replay this game can play.
enum class ReplayRefusal {
  NONE,
  MALFORMED,      // not a replay, or damaged
  NEWER_VERSION,  // written by a later version of the game
  OTHER_CONTENT,  // flown on other content or another simulation
};

std::string writeReplay(const Replay& r);
// Fills `out` from text; on a refusal `why` says in one line what is wrong.
ReplayRefusal readReplay(const std::string& text, Replay& out, std::string& why);
// MALFORMED or NEWER_VERSION from readReplay, else OTHER_CONTENT when the
// replay's content id is not `content`.
ReplayRefusal checkReplay(const std::string& text, const std::string& content, Replay& out, std::string& why);

// The content and simulation a replay depends on: a fingerprint of the copter,
// outline and pattern files as the asset folder holds them, and of the
// simulation's own version. Read once for each asset folder.
const std::string& replayContentId();
// The same for given file contents (tests).
std::string replayContentIdOf(const std::vector<std::string>& files);
