// Game controllers through SDL's game-controller API, turned into the engine's
// key events: the left stick or the d-pad become the four arrow keys, A is
// SPACE, B is BACK and Start is P. Pads may be plugged in or pulled out while
// the game runs; pulling one out releases whatever it held, so a copter never
// keeps climbing on a pad that is gone. Several pads share the keys: a key
// goes down when the first source holds it and up when the last one lets go.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Platform.h"

typedef union SDL_Event SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace zx {

class SdlGamepads {
 public:
  SdlGamepads() = default;
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Starts SDL's game-controller subsystem and opens the pads already
  // plugged in; false (with a log line) when there is none to be had.
  bool init();
  // Turns one SDL event into key events; true when it was a controller event.
  bool handle(const SDL_Event& ev, std::vector<PlatformEvent>& out);
  size_t padCount() const { return pads_.size(); }

 private:
  // What can hold a key down, per pad.
  enum Source {
    DPAD_UP,
    STICK_UP,
    DPAD_DOWN,
    STICK_DOWN,
    DPAD_LEFT,
    STICK_LEFT,
    DPAD_RIGHT,
    STICK_RIGHT,
    BUTTON_A,
    BUTTON_B,
    BUTTON_START,
    SOURCE_COUNT
  };
  struct Pad {
    SDL_GameController* controller = nullptr;
    int32_t id = -1;  // SDL's joystick instance id
    std::array<bool, SOURCE_COUNT> held{};
  };

  void open(int deviceIndex);
  void close(int32_t instanceId, std::vector<PlatformEvent>& out);
  Pad* find(int32_t instanceId);
  void set(Pad& pad, Source s, bool on, std::vector<PlatformEvent>& out);
  // One stick axis at `value`: its low end (up, left) and its high end.
  void stick(Pad& pad, Source low, Source high, int value, std::vector<PlatformEvent>& out);
  static KeyCode keyOf(Source source);
  int holdersOfKey(KeyCode key) const;

  bool started_ = false;
  std::vector<Pad> pads_;
  // Per source kind, how many sources of that kind hold its key (over all pads).
  std::array<int, SOURCE_COUNT> holders_{};
};

}  // namespace zx
