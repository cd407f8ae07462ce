/*
 * Turns SDL controller events into the engine's key events, appended to the caller's list.
 * handle() finds the pad by its instance id, and buttons and stick axes both end in set(), which
 * records what each pad holds and how many pads hold each source. A key event goes out only when a
 * key's total leaves or returns to zero. Unplugging a pad runs through the same path, so its
 * releases obey the same count.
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

}  // namespace

KeyCode SdlGamepads::keyOf(Source source) {
  switch (source) {
    case DPAD_UP:
    case STICK_UP:
      return KeyCode::UP_ARROW;
    case DPAD_DOWN:
    case STICK_DOWN:
      return KeyCode::DOWN_ARROW;
    case DPAD_LEFT:
    case STICK_LEFT:
      return KeyCode::LEFT_ARROW;
    case DPAD_RIGHT:
    case STICK_RIGHT:
      return KeyCode::RIGHT_ARROW;
    case BUTTON_A:
      return KeyCode::SPACE;
    case BUTTON_B:
      return KeyCode::BACK;
    // A new Source without its own case would also land here and act as P.
    default:  // BUTTON_START
      return KeyCode::P;
  }
}

// Several sources share one key (both up sources, say): the key is held
// while any of them is.
int SdlGamepads::holdersOfKey(KeyCode key) const {
  int n = 0;
  for (int s = 0; s < SOURCE_COUNT; ++s)
    if (keyOf(Source(s)) == key) n += holders_[size_t(s)];
  return n;
}

namespace {

void keyEvent(std::vector<PlatformEvent>& out, KeyCode key, bool down) {
  PlatformEvent e;
  e.type = down ? PlatformEvent::Type::KEY_DOWN : PlatformEvent::Type::KEY_UP;
  e.key = key;
  out.push_back(e);
}

}  // namespace

// Pads are closed while the subsystem still runs; started_ keeps the quit paired with an init that
// succeeded.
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
  // The count includes plain joysticks, which open() skips. With no pads the result is still true,
  // so ones plugged in later are handled.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
  return true;
}

// The pointer goes into pads_, so it holds only until open() or close() changes that vector.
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
  // Later events name the pad by this instance id; a device index can shift as pads come and go.
  pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  pads_.push_back(pad);
  log("game controller connected: %s", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed");
}

void SdlGamepads::close(int32_t instanceId, std::vector<PlatformEvent>& out) {
  Pad* pad = find(instanceId);
  if (!pad) return;
  // Released through set() before the pad is erased; otherwise holders_ would keep counting it and
  // its keys would never come up.
  for (int s = 0; s < SOURCE_COUNT; ++s) set(*pad, Source(s), false, out);
  SDL_GameControllerClose(pad->controller);
  pads_.erase(pads_.begin() + (pad - pads_.data()));
  log("game controller disconnected");
}

// Keeps holders_[s] equal to the number of pads whose held[s] is true, so a repeated state must
// return early. With the d-pad and stick both up, the key's total is 2; releasing one gives 1 and
// no event, releasing the other gives 0 and KEY_UP.
void SdlGamepads::set(Pad& pad, Source s, bool on, std::vector<PlatformEvent>& out) {
  if (pad.held[s] == on) return;
  pad.held[s] = on;
  const KeyCode key = keyOf(s);
  const int before = holdersOfKey(key);
  holders_[s] += on ? 1 : -1;
  const int after = holdersOfKey(key);
  if (before == 0 && after > 0) keyEvent(out, key, true);
  if (before > 0 && after == 0) keyEvent(out, key, false);
}

void SdlGamepads::stick(Pad& pad, Source low, Source high, int value, std::vector<PlatformEvent>& out) {
  // The threshold depends on the current state: at -10000 a held low end stays held, but a free
  // one is not pressed.
  const bool lowOn = pad.held[low] ? value < -kStickOff : value < -kStickOn;
  const bool highOn = pad.held[high] ? value > kStickOff : value > kStickOn;
  // A flick from one end to the other lets go before it presses.
  if (!lowOn) set(pad, low, false, out);
  // Needed for a flick from high to low, since the low end is set first below.
  if (!highOn) set(pad, high, false, out);
  set(pad, low, lowOn, out);
  set(pad, high, highOn, out);
}

bool SdlGamepads::handle(const SDL_Event& ev, std::vector<PlatformEvent>& out) {
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index; in the other controller events it is an instance id.
      open(ev.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(ev.cdevice.which, out);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = find(ev.cbutton.which);
      // A pad that failed to open has no entry; its events still count as handled.
      if (!pad) return true;
      const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
      switch (ev.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          set(*pad, DPAD_UP, down, out);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          set(*pad, DPAD_DOWN, down, out);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          set(*pad, DPAD_LEFT, down, out);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          set(*pad, DPAD_RIGHT, down, out);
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
      if (!pad) return true;
      // Negative is up, and left; each axis presses one of its two ends.
      if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick(*pad, STICK_UP, STICK_DOWN, ev.caxis.value, out);
      if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        stick(*pad, STICK_LEFT, STICK_RIGHT, ev.caxis.value, out);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace zx
