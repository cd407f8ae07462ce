#include "engine/Application.h"

#include <algorithm>
#include <chrono>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

// One frame of the game is one fixed step of 1/60 s, in both backends.
// Headless runs the steps back to back; the window runs them on the real
// clock through an accumulator (at most a few steps per shown frame, the
// last of them drawn). Frame numbers start at 1 and count steps, including
// steps spent in the background, so --frames, scripted input and
// screenshots all use one clock; while the loop is stopped the director is
// not stepped, and input that arrives then is dropped.

namespace zx {

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kMaxStepsPerShownFrame = 4;
// A shown frame that comes this much before a whole step has passed still
// runs it: the wait or the browser's frame may wake a moment early, and
// skipping would show the frame before again and run two steps next time.
constexpr double kEarlyWake = 0.002;  // seconds

InputEvent::Type touchType(ScriptedEvent::Kind k) {
  switch (k) {
    case ScriptedEvent::Kind::TOUCH_DOWN:
      return InputEvent::Type::TOUCH_BEGAN;
    case ScriptedEvent::Kind::TOUCH_MOVE:
      return InputEvent::Type::TOUCH_MOVED;
    default:
      return InputEvent::Type::TOUCH_ENDED;
  }
}

}  // namespace

Application& Application::getInstance() {
  static Application app;
  return app;
}

void Application::handleEvents(AppDelegate& delegate, std::vector<PlatformEvent>& events) {
  Director& d = Director::getInstance();
  for (const PlatformEvent& e : events) {
    InputEvent in;
    switch (e.type) {
      case PlatformEvent::Type::QUIT:
        quit_ = true;
        continue;
      case PlatformEvent::Type::ENTER_BACKGROUND:
        // Minimise and hide both arrive; tell the game once.
        if (!background_) {
          background_ = true;
          delegate.applicationDidEnterBackground();
        }
        continue;
      case PlatformEvent::Type::ENTER_FOREGROUND:
        if (background_) {
          background_ = false;
          delegate.applicationWillEnterForeground();
        }
        continue;
      case PlatformEvent::Type::KEY_DOWN:
        if (e.key == KeyCode::F11) platform_->toggleFullscreen();
        in.type = InputEvent::Type::KEY_PRESSED;
        in.key = e.key;
        break;
      case PlatformEvent::Type::KEY_UP:
        in.type = InputEvent::Type::KEY_RELEASED;
        in.key = e.key;
        break;
      case PlatformEvent::Type::TOUCH_DOWN:
      case PlatformEvent::Type::TOUCH_MOVE:
      case PlatformEvent::Type::TOUCH_UP:
        in.type = e.type == PlatformEvent::Type::TOUCH_DOWN   ? InputEvent::Type::TOUCH_BEGAN
                  : e.type == PlatformEvent::Type::TOUCH_MOVE ? InputEvent::Type::TOUCH_MOVED
                                                              : InputEvent::Type::TOUCH_ENDED;
        in.location = e.designCoords ? e.pixel : d.convertToGL(e.pixel);
        break;
    }
    if (d.isAnimating()) d.queueInput(in);
  }
  events.clear();
}

void Application::runTick(const AppOptions& options, bool render) {
  Director& d = Director::getInstance();
  ++tick_;
  // Scripted input of this frame (and any left from frame 0).
  const auto& script = options.input.events;
  while (nextScripted_ < script.size() && script[nextScripted_].frame <= tick_) {
    const ScriptedEvent& s = script[nextScripted_++];
    if (!d.isAnimating()) continue;
    InputEvent in;
    if (s.kind == ScriptedEvent::Kind::KEY_DOWN || s.kind == ScriptedEvent::Kind::KEY_UP) {
      in.type = s.kind == ScriptedEvent::Kind::KEY_DOWN ? InputEvent::Type::KEY_PRESSED
                                                        : InputEvent::Type::KEY_RELEASED;
      in.key = s.key;
    } else {
      const Size vs = d.getVisibleSize();
      const Vec2 vo = d.getVisibleOrigin();
      in.type = touchType(s.kind);
      in.location = Vec2(vo.x + s.fx * vs.width, vo.y + s.fy * vs.height);
    }
    d.queueInput(in);
  }

  std::vector<size_t> shots;  // indices into options.screenshots
  for (size_t i = 0; i < options.screenshots.size(); ++i)
    if (options.screenshots[i].first == tick_) shots.push_back(i);

  if (d.isAnimating()) {
    RenderDevice& device = platform_->renderDevice();
    if (!shots.empty()) device.requestCapture();
    // The first frame is always shown, also headless: it is the moment the
    // player first sees the game (the start-up benchmark waits for its line).
    const bool first = !firstShown_;
    d.drawFrame(float(kStep), render || first || !shots.empty(), first || !shots.empty());
    if (first) {
      firstShown_ = true;
      log("first frame presented");
    }
    if (!shots.empty()) {
      Image img;
      bool ok = device.takeCapture(img);
      for (size_t i : shots) {
        const std::string& path = options.screenshots[i].second;
        if (ok && savePng(img, path)) {
          shotSaved_[i] = true;
          log("screenshot %s (frame %llu)", path.c_str(), (unsigned long long)tick_);
        }
      }
    }
  } else {
    for (size_t i : shots) shotSaved_[i] = saveScreenshot(options.screenshots[i].second);
  }
}

std::vector<std::string> Application::screenshotsNotSaved() const {
  std::vector<std::string> out;
  if (!options_) return out;
  for (size_t i = 0; i < options_->screenshots.size(); ++i)
    if (!shotSaved_[i]) out.push_back(options_->screenshots[i].second);
  return out;
}

int Application::run(AppDelegate& delegate, const AppOptions& options) {
  shotSaved_.assign(options.screenshots.size(), false);
  tick_ = 0;
  speed_ = 1;
  nextScripted_ = 0;
  firstShown_ = false;
  background_ = false;
  quit_ = false;
  platform_ = createPlatform(options.headless);
  if (!platform_->init(options.width, options.height)) {
    log("could not open the %s platform", options.headless ? "headless" : "window");
    platform_.reset();
    return 1;
  }
  Director& d = Director::getInstance();
  renderer_ = std::make_shared<Renderer>(&platform_->renderDevice());
  d.setRenderer(renderer_.get());
  const Size px = platform_->frameSizePixels();
  d.setFrameSize(px.width, px.height);
  AudioEngine::getInstance().setDevice(&platform_->audioDevice());

  delegate.initContextAttrs();
  if (!delegate.applicationDidFinishLaunching()) {
    log("launch failed");
    shutdown();
    return 1;
  }

  delegate_ = &delegate;
  options_ = &options;
  // Events a backend delivers outside the frame loop (the browser stops the
  // loop of a hidden page) are handled as they come.
  platform_->setEventWake([this] {
    platform_->pollEvents(events_);
    handleEvents(*delegate_, events_);
  });

  if (platform_->isHeadless()) {
    while (!done()) {
      platform_->pollEvents(events_);
      handleEvents(delegate, events_);
      if (quit_) break;
      runTick(options, false);
    }
  } else {
    last_ = std::chrono::steady_clock::now();
    acc_ = kStep;  // draw the first frame at once
#ifdef __EMSCRIPTEN__
    // The browser calls each frame from its animation frame; this call does
    // not return (the page keeps running), and the loop ends itself on quit.
    emscripten_set_main_loop_arg(
        [](void* self) {
          auto& app = *static_cast<Application*>(self);
          if (app.done()) {
            emscripten_cancel_main_loop();
            app.shutdown();
            // The page stays: it offers to start the game again.
            EM_ASM({
              if (Module["zxGameEnded"]) Module["zxGameEnded"]();
            });
            return;
          }
          app.realTimeFrame();
        },
        this, 0, 1);
#endif
    while (!done()) {
      realTimeFrame();
      if (done()) break;
      platform_->waitForNextFrame(std::min(kStep, d.getAnimationInterval()));
    }
  }
  shutdown();
  return 0;
}

bool Application::done() const {
  Director& d = Director::getInstance();
  return quit_ || d.shouldQuit() || (options_->frames >= 0 && int64_t(tick_) >= options_->frames);
}

void Application::realTimeFrame() {
  platform_->pollEvents(events_);
  handleEvents(*delegate_, events_);
  if (quit_) return;
  using Clock = std::chrono::steady_clock;
  const auto now = Clock::now();
  acc_ += speed_ * std::min(0.25, std::chrono::duration<double>(now - last_).count());
  last_ = now;
  const int most = kMaxStepsPerShownFrame * speed_;
  int steps = 0;
  while (acc_ >= kStep - kEarlyWake && steps < most) {
    acc_ -= kStep;
    ++steps;
  }
  if (steps == most) acc_ = std::min(acc_, kStep);  // too slow: drop the backlog
  for (int i = 0; i < steps && !done(); ++i) runTick(*options_, i == steps - 1);
}

void Application::shutdown() {
  if (platform_) platform_->setEventWake(nullptr);
  Director& d = Director::getInstance();
  // Scenes and cached textures go while their device still exists.
  d.reset();
  SpriteFrameCache::getInstance().removeAll();
  TextureCache::getInstance().removeAll();
  AudioEngine::getInstance().setDevice(nullptr);
  d.setRenderer(nullptr);
  renderer_.reset();
  platform_.reset();
}

bool Application::saveScreenshot(const std::string& path) {
  Director& d = Director::getInstance();
  if (!platform_ || !d.getRenderer()) {
    log("screenshot %s: nothing is running", path.c_str());
    return false;
  }
  RenderDevice& device = platform_->renderDevice();
  device.requestCapture();
  d.renderNow();
  Image img;
  bool ok = device.takeCapture(img) && savePng(img, path);
  if (ok) log("screenshot %s (frame %llu)", path.c_str(), (unsigned long long)tick_);
  return ok;
}

}  // namespace zx
