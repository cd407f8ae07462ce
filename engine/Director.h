// The director runs the frame loop's game side: it owns the running scene,
// the stage its nodes keep their actions and timers on (handed to each scene
// it runs), the input dispatcher, and knows the design resolution.
//
// One frame (Director::drawFrame):
//   1. queued input events are dispatched (touch, keys);
//   2. actions step (ActionManager::update);
//   3. node update() calls, then named timers (Scheduler::update);
//   4. a running transition advances;
//   5. a queued scene change is applied (scenes never change mid-update);
//      the new scene's text is painted a share a frame (PaintAhead), the
//      earlier picture staying up until it is all painted (a transition
//      holds its first picture, a cut draws nothing new);
//   6. frame hooks run (traces);
//   7. the scene is drawn, when the backend wants pixels this frame.
// While the loop is stopped (app in the background) none of this happens.
#pragma once

#include <functional>
#include <vector>

#include "engine/Input.h"
#include "engine/PaintAhead.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Stage.h"

namespace zx {

enum class ResolutionPolicy { NO_BORDER };
enum class TransitionKind;

// One input event waiting for step 1 of the next frame (design coordinates).
struct InputEvent {
  enum class Type { TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED, KEY_PRESSED, KEY_RELEASED };
  Type type = Type::TOUCH_BEGAN;
  int touchId = 0;
  Vec2 location;  // design point, y up
  KeyCode key = KeyCode::NONE;
};

class Director {
 public:
  static Director& getInstance();
  // False once the director has been torn down at process exit (what
  // outlives it must not reach for it).
  static bool isAlive();
  ~Director();

  // --- surface and design resolution ---
  void setFrameSize(float widthPx, float heightPx);  // the device surface, pixels
  Size getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
  Size getWinSize() const { return designSize_; }  // design canvas
  Size getWinSizeInPixels() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  float getContentScale() const;  // pixels per design unit
  // Device pixel (y down) to design point (y up).
  Vec2 convertToGL(Vec2 pixel) const;

  // --- loop ---
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  uint64_t getTotalFrames() const { return frames_; }
  void end() { quit_ = true; }
  bool shouldQuit() const { return quit_; }

  // --- scenes ---
  void runWithScene(const Ptr<Scene>& scene);
  // Queued; applied at step 5 of the frame. A TransitionScene animates.
  void replaceScene(const Ptr<Scene>& scene);
  Scene* getRunningScene() const { return running_.get(); }
  // The scene that is (or will be, after a queued change) the current one.
  Scene* getCurrentOrPendingScene() const;
  // True while the running scene's text is still being painted and an
  // earlier picture shows in its place.
  bool isPictureHeld() const { return painter_.holding(); }
  // True while any of its text, shown or not, is still to be painted ahead.
  bool isPaintingAhead() const { return !painter_.done(); }

  // --- subsystems ---
  Stage& getStage() { return stage_; }
  Scheduler& getScheduler() { return stage_.scheduler; }
  ActionManager& getActionManager() { return stage_.actions; }
  EventDispatcher& getEventDispatcher() { return events_; }
  void setRenderer(Renderer* r) { renderer_ = r; }
  Renderer* getRenderer() const { return renderer_; }

  // F3 flips it; the play field attaches its physics debug view while on.
  bool isPhysicsDebugEnabled() const { return physicsDebug_; }
  void setPhysicsDebugEnabled(bool on) { physicsDebug_ = on; }

  // Runs one frame with time step dt. `render` asks for pixels this frame;
  // `mustShow` asks for the running scene's picture even while its text is
  // still being painted (a screenshot, the very first frame).
  void drawFrame(float dt, bool render, bool mustShow = false);
  // Called after step 5 of every frame with the frame number.
  void addFrameHook(std::function<void(uint64_t)> hook);

  // --- input ---
  // Queues an event for step 1 of the next frame.
  void queueInput(const InputEvent& e);
  // Delivers one event now: F3 flips the physics debug view before any
  // listener hears the key; touches go to the dispatcher.
  void dispatchInput(const InputEvent& e);
  // Sees every event just before it is delivered (a run's recording). One
  // at a time; an owner clears only its own.
  void setInputObserver(const void* owner, std::function<void(const InputEvent&)> observer);
  void clearInputObserver(const void* owner);

  // Drops the scene and all engine state (tests, shutdown).
  void reset();

  // Draws the running scene now without stepping anything (screenshots of a
  // frame the loop is not drawing).
  void renderNow() { render(); }

 private:
  Director() = default;
  void applyPendingScene();
  void paintAhead();
  void render();

  Size frameSize_{1280, 720};
  Size designSize_{1280, 720};
  double interval_ = 1.0 / 60.0;
  bool animating_ = true;
  bool quit_ = false;
  bool physicsDebug_ = false;
  uint64_t frames_ = 0;
  Ptr<Scene> running_;
  Ptr<Scene> pending_;
  Stage stage_;
  PaintAhead painter_;
  bool builtThisFrame_ = false;  // a scene came in this frame: it paints from the next
  EventDispatcher events_;
  Renderer* renderer_ = nullptr;
  std::vector<std::function<void(uint64_t)>> hooks_;
  std::vector<std::function<void(uint64_t)>> hookScratch_;
  std::vector<InputEvent> queuedInput_;
  std::vector<InputEvent> inputScratch_;
  const void* inputObserverOwner_ = nullptr;
  std::function<void(const InputEvent&)> inputObserver_;
};

}  // namespace zx
