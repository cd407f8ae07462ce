/*
 * Turns controller events into key presses and releases, with each key shared by all the open
 * pads. handle() finds the pad an event belongs to and passes button and stick states to set(),
 * which appends a key event only when the key as a whole changes. Two records must stay in step:
 * held in each Pad, and holders_, which counts for each source the pads holding it. Only set()
 * changes them, so a pad has to be released through it before it is erased.
 */
#include "engine/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Log.h"

namespace zx {

namespace {

// The stick counts as up or down past half its travel and lets go below a
// quarter, so a thumb resting near the threshold does not chatter.
constexpr int kStickOn = 16384;
constexpr int kStickOff = 8192;

// The case numbers are the values of the private Source enum, which this free function cannot
// name; reordering that enum means renumbering here.
KeyCode keyOf(int source) {
  switch (source) {
    case 0:  // DPAD_UP
    case 1:  // STICK_UP
      return KeyCode::UP_ARROW;
    case 2:  // DPAD_DOWN
    case 3:  // STICK_DOWN
      return KeyCode::DOWN_ARROW;
    case 4:  // BUTTON_A
      return KeyCode::SPACE;
    case 5:  // BUTTON_B
      return KeyCode::BACK;
    default:  // BUTTON_START
      return KeyCode::P;
  }
}

// Several sources share one key (both up sources, say): the key is held
// while any of them is.
int holdersOfKey(const std::array<int, 7>& holders, KeyCode key) {
  int n = 0;
  for (size_t s = 0; s < holders.size(); ++s)
    if (keyOf(int(s)) == key) n += holders[s];
  return n;
}

void keyEvent(std::vector<PlatformEvent>& out, KeyCode key, bool down) {
  PlatformEvent e;
  e.type = down ? PlatformEvent::Type::KEY_DOWN : PlatformEvent::Type::KEY_UP;
  e.key = key;
  out.push_back(e);
}

}  // namespace

// Pads are closed while the subsystem is still running. No key releases are sent from here.
SdlGamepads::~SdlGamepads() {
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::init() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log("no game controllers (%s)", SDL_GetError());
    return false;
  }
  started_ = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
  return true;
}

// The pointer leads into pads_, so it is good only until a pad is added or erased.
SdlGamepads::Pad* SdlGamepads::find(int32_t instanceId) {
  for (Pad& p : pads_)
    if (p.id == instanceId) return &p;
  return nullptr;
}

void SdlGamepads::open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // SDL also announces the pads that init() opened: open each one once.
  if (find(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    log("game controller %d not opened: %s", deviceIndex, SDL_GetError());
    return;
  }
  Pad pad;
  pad.controller = c;
  pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  pads_.push_back(pad);
  log("game controller connected: %s", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed");
}

void SdlGamepads::close(int32_t instanceId, std::vector<PlatformEvent>& out) {
  Pad* pad = find(instanceId);
  if (!pad) return;
  // Releasing first takes this pad out of holders_; otherwise its keys would stay down with no pad
  // left to release them.
  for (int s = 0; s < SOURCE_COUNT; ++s) set(*pad, Source(s), false, out);
  SDL_GameControllerClose(pad->controller);
  pads_.erase(pads_.begin() + (pad - pads_.data()));
  log("game controller disconnected");
}

void SdlGamepads::set(Pad& pad, Source s, bool on, std::vector<PlatformEvent>& out) {
  // A repeated state must not count twice, or holders_ would never return to zero.
  if (pad.held[s] == on) return;
  pad.held[s] = on;
  const KeyCode key = keyOf(s);
  // With d-pad up held, pushing the stick up takes the count from 1 to 2 and sends nothing.
  // Letting go of one gives 1, still nothing; letting go of the other gives 0 and sends KEY_UP.
  const int before = holdersOfKey(holders_, key);
  holders_[s] += on ? 1 : -1;
  const int after = holdersOfKey(holders_, key);
  if (before == 0 && after > 0) keyEvent(out, key, true);
  if (before > 0 && after == 0) keyEvent(out, key, false);
}

bool SdlGamepads::handle(const SDL_Event& ev, std::vector<PlatformEvent>& out) {
  switch (ev.type) {
    // Here which is a device index, while in the removal event it is an instance id.
    case SDL_CONTROLLERDEVICEADDED:
      open(ev.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(ev.cdevice.which, out);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = find(ev.cbutton.which);
      if (!pad) return true;
      const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
      switch (ev.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          set(*pad, DPAD_UP, down, out);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          set(*pad, DPAD_DOWN, down, out);
          break;
        case SDL_CONTROLLER_BUTTON_A:
          set(*pad, BUTTON_A, down, out);
          break;
        case SDL_CONTROLLER_BUTTON_B:
          set(*pad, BUTTON_B, down, out);
          break;
        case SDL_CONTROLLER_BUTTON_START:
          set(*pad, BUTTON_START, down, out);
          break;
        default:
          break;
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = find(ev.caxis.which);
      if (!pad || ev.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return true;
      const int v = ev.caxis.value;  // negative is up
      // From rest, -10000 does not press up but -17000 does; after that -10000 keeps it held and
      // -8000 releases it.
      const bool up = pad->held[STICK_UP] ? v < -kStickOff : v < -kStickOn;
      const bool down = pad->held[STICK_DOWN] ? v > kStickOff : v > kStickOn;
      // A flick from one end to the other lets go before it presses.
      if (!up) set(*pad, STICK_UP, false, out);
      if (!down) set(*pad, STICK_DOWN, false, out);
      set(*pad, STICK_UP, up, out);
      set(*pad, STICK_DOWN, down, out);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace zx
