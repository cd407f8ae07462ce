// Runs the game: opens the platform, calls the delegate's launch, then loops
// frames until quit or the frame limit, feeding platform and scripted input,
// taking screenshots of chosen frames, and honouring background/foreground.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/InputScript.h"
#include "engine/Platform.h"

namespace zx {

class AppDelegate {
 public:
  virtual ~AppDelegate() = default;
  virtual void initContextAttrs() {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
};

struct AppOptions {
  bool headless = false;
  int width = 1280;  // device surface, pixels
  int height = 720;
  int64_t frames = -1;  // quit after this many frames; -1 = run until closed
  std::vector<std::pair<uint64_t, std::string>> screenshots;  // frame, PNG path
  InputScript input;
};

class Application {
 public:
  static Application& getInstance();
  // Returns the process exit code.
  int run(AppDelegate& delegate, const AppOptions& options);
  Platform* platform() const { return platform_.get(); }
  // Renders the current scene to a PNG now (headless or windowed).
  bool saveScreenshot(const std::string& path);
  // Frames run so far in the current (or last) run; counts the fixed 1/60 s
  // steps, also those spent in the background.
  uint64_t frame() const { return tick_; }
  // The screenshots the last run was asked for and did not save (a frame
  // it never reached, a file that could not be written).
  std::vector<std::string> screenshotsNotSaved() const;
  // How many fixed steps the real clock runs per 1/60 s (1, 2 or 4: a replay
  // watched fast). Headless runs are unaffected: they step back to back.
  void setSpeed(int stepsPerStep) { speed_ = stepsPerStep < 1 ? 1 : stepsPerStep > 4 ? 4 : stepsPerStep; }
  int speed() const { return speed_; }

 private:
  void handleEvents(AppDelegate& delegate, std::vector<PlatformEvent>& events);
  void runTick(const AppOptions& options, bool render);
  bool done() const;
  // One shown frame on the real clock: events, the steps due, the last drawn.
  void realTimeFrame();
  void shutdown();

  Ptr<Platform> platform_;
  Ptr<Renderer> renderer_;
  AppDelegate* delegate_ = nullptr;
  const AppOptions* options_ = nullptr;
  std::vector<PlatformEvent> events_;
  std::chrono::steady_clock::time_point last_;
  double acc_ = 0;
  uint64_t tick_ = 0;
  bool firstShown_ = false;
  size_t nextScripted_ = 0;
  bool background_ = false;
  bool quit_ = false;
  std::vector<bool> shotSaved_;  // one for each of the options' screenshots
  int speed_ = 1;
};

}  // namespace zx
