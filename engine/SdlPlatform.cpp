#include "engine/SdlPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/MixerAudio.h"
#include "engine/SdlGamepads.h"
#include "engine/SdlRenderDevice.h"

namespace zx {

namespace {

KeyCode mapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT:
      return KeyCode::LEFT_ARROW;
    case SDLK_RIGHT:
      return KeyCode::RIGHT_ARROW;
    case SDLK_UP:
      return KeyCode::UP_ARROW;
    case SDLK_DOWN:
      return KeyCode::DOWN_ARROW;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::BACK;
    case SDLK_F3:
      return KeyCode::F3;
    case SDLK_F11:
      return KeyCode::F11;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::ENTER;
    case SDLK_SPACE:
      return KeyCode::SPACE;
    case SDLK_w:
      return KeyCode::W;
    case SDLK_s:
      return KeyCode::S;
    case SDLK_p:
      return KeyCode::P;
    case SDLK_PAUSE:
      return KeyCode::PAUSE;
    default:
      return KeyCode::OTHER;
  }
}

PlatformEvent make(PlatformEvent::Type t) {
  PlatformEvent e;
  e.type = t;
  return e;
}

}  // namespace

SdlPlatform::SdlPlatform() = default;

// Takes things down in reverse order of dependence: device_ destroys its textures through
// renderer_, which it does not own, so it goes before the renderer, and the renderer before its
// window. The checks let this run after an init() that stopped halfway.
SdlPlatform::~SdlPlatform() {
  gamepads_.reset();
  audio_.reset();
  device_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (SDL_WasInit(0) == 0) SDL_Quit();  // the window was the last user: free SDL's own state too
}

bool SdlPlatform::init(int widthPx, int heightPx) {
  if (widthPx <= 0 || heightPx <= 0 || widthPx > 16384 || heightPx > 16384) {
    log("window size %dx%d not usable", widthPx, heightPx);
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log("no display (%s); try --headless", SDL_GetError());
    return false;
  }
  videoInit_ = true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  window_ = SDL_CreateWindow("Zephyrix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, widthPx, heightPx,
                             SDL_WINDOW_SHOWN);
  if (!window_) {
    log("window not created: %s", SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    log("renderer not created: %s", SDL_GetError());
    return false;
  }
  // The game always sees the requested surface; fullscreen scales it.
  SDL_RenderSetLogicalSize(renderer_, widthPx, heightPx);
  width_ = widthPx;
  height_ = heightPx;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0) info.name = "unknown";
  const bool claimsVsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  if (pacesItself()) {
    vsync_ = claimsVsync && displayPacesPresents();
    // Where the display does not hold presents to our rate, vsync would only
    // move our own paced frames to its next refresh.
    if (claimsVsync && !vsync_) SDL_RenderSetVSync(renderer_, 0);
  }
  log("renderer %s, %s", info.name, vsync_ ? "paced by the display's vsync" : "paced by its own clock");
  device_ = std::make_unique<SdlRenderDevice>(renderer_, widthPx, heightPx);
  if (pacesItself()) device_->setBeforePresent([this] { beforePresent(); });
  audio_ = std::make_unique<MixerAudio>();
  // A game without pads still plays: the keyboard and mouse need no controller.
  gamepads_ = std::make_unique<SdlGamepads>();
  if (!gamepads_->init()) gamepads_.reset();
  pacer_.restart();
  return true;
}

bool SdlPlatform::displayPacesPresents() {
  // A few blank presents, timed: the first may go into a free buffer at once,
  // the later ones wait for a refresh when vsync is real.
  using Clock = std::chrono::steady_clock;
  constexpr int kPresents = 5;
  Clock::time_point shown[kPresents];
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  for (auto& t : shown) {
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    t = Clock::now();
  }
  const double ms = std::chrono::duration<double, std::milli>(shown[kPresents - 1] - shown[2]).count() /
                    double(kPresents - 3);
  return ms > 15.0 && ms < 18.5;  // a refresh near 60 Hz
}

void SdlPlatform::beforePresent() {
  presented_ = true;
  if (vsync_) {
    if (vsyncWatch_.holds(FramePacer::systemTime().now())) return;
    vsync_ = false;
    SDL_RenderSetVSync(renderer_, 0);
    pacer_.restart();
    log("the display does not hold presents to its refresh: paced by its own clock");
  }
  pacer_.waitForNextFrame(interval_);
}

// device_ is empty until init() succeeds, so calling this earlier dereferences null.
RenderDevice& SdlPlatform::renderDevice() {
  return *device_;
}

AudioDevice& SdlPlatform::audioDevice() {
  return *audio_;
}

// Empties SDL's queue and appends to out without clearing what the caller already has there.
void SdlPlatform::pollEvents(std::vector<PlatformEvent>& out) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (gamepads_ && gamepads_->handle(ev, out)) continue;
    switch (ev.type) {
      case SDL_QUIT:
        out.push_back(make(PlatformEvent::Type::QUIT));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.button != SDL_BUTTON_LEFT) break;
        bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        if (down == buttonDown_) break;  // keep down/up paired
        buttonDown_ = down;
        PlatformEvent e = make(down ? PlatformEvent::Type::TOUCH_DOWN : PlatformEvent::Type::TOUCH_UP);
        // With a logical size set, SDL has already scaled mouse positions to the game's surface,
        // so they hold in fullscreen too.
        e.pixel = Vec2(float(ev.button.x), float(ev.button.y));
        out.push_back(e);
        break;
      }
      case SDL_MOUSEMOTION: {
        // Moves count only between a TOUCH_DOWN and its TOUCH_UP.
        if (!buttonDown_) break;
        PlatformEvent e = make(PlatformEvent::Type::TOUCH_MOVE);
        e.pixel = Vec2(float(ev.motion.x), float(ev.motion.y));
        out.push_back(e);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Holding a key makes the system repeat it; only the first press goes through.
        if (ev.key.repeat) break;
        PlatformEvent e =
            make(ev.type == SDL_KEYDOWN ? PlatformEvent::Type::KEY_DOWN : PlatformEvent::Type::KEY_UP);
        e.key = mapKey(ev.key.keysym.sym);
        out.push_back(e);
        break;
      }
      case SDL_WINDOWEVENT:
        // Only our window counts (a window closed earlier can leave events behind).
        if (!window_ || ev.window.windowID != SDL_GetWindowID(window_)) break;
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            out.push_back(make(PlatformEvent::Type::ENTER_BACKGROUND));
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            out.push_back(make(PlatformEvent::Type::ENTER_FOREGROUND));
            break;
          // SDL normally sends SDL_QUIT as well when the last window closes, so one click may
          // yield two QUIT events.
          case SDL_WINDOWEVENT_CLOSE:
            out.push_back(make(PlatformEvent::Type::QUIT));
            break;
          default:
            break;
        }
        break;
      // One switch to the background can raise both of these, so ENTER_BACKGROUND may arrive twice
      // in a row.
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        out.push_back(make(PlatformEvent::Type::ENTER_BACKGROUND));
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        out.push_back(make(PlatformEvent::Type::ENTER_FOREGROUND));
        break;
      case SDL_APP_TERMINATING:
        out.push_back(make(PlatformEvent::Type::QUIT));
        break;
      default:
        break;
    }
  }
}

void SdlPlatform::waitForNextFrame(double interval) {
  interval_ = interval;
  // A shown frame already waited for its moment, just before its present;
  // a loop turn that showed none (in the background) still keeps the rate.
  if (presented_) {
    presented_ = false;
    return;
  }
  pacer_.waitForNextFrame(interval);
}

void SdlPlatform::setWindowIcon(const std::string& imageFile) {
  Image icon;
  if (!window_ || imageFile.empty() || !loadImageFile(imageFile, icon) || icon.width <= 0 ||
      icon.height <= 0) {
    log("window icon not set (%s)", imageFile.empty() ? "no icon file" : imageFile.c_str());
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                            4 * icon.width, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log("window icon not set: %s", SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

void SdlPlatform::toggleFullscreen() {
  if (!window_) return;
  const bool entering = !fullscreen_;
  // The window is also sized by hand both ways: with no window manager to
  // honour the fullscreen request, SDL reports the new size while the
  // window keeps its old one, and the picture is drawn for the wrong size.
  if (entering) {
    SDL_Rect bounds;
    // The display index is negative on error; max() then falls back to the first display.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) == 0) {
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
    }
  }
  if (SDL_SetWindowFullscreen(window_, entering ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log("fullscreen switch failed: %s", SDL_GetError());
  } else {
    // Changes only on success, so a failed switch leaves the old state for the next toggle to
    // start from.
    fullscreen_ = entering;
  }
  // Also reached when entering failed, which undoes the resize made above. If leaving failed,
  // fullscreen_ is still true and the window is left alone.
  if (!fullscreen_) {
    SDL_SetWindowSize(window_, width_, height_);
    // Centred, as it opened (a window manager's frame would make a stored
    // position creep on every round trip).
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

}  // namespace zx
