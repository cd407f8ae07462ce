#include "engine/Director.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Transition.h"

namespace zx {

namespace {
bool g_directorGone = false;

// Takes a scene off the stage: it stops running and its actions, timers and
// listeners go.
void retire(Scene* s) {
  if (!s) return;
  if (s->isRunning()) s->onExit();
  s->cleanup();
}
}  // namespace

Director& Director::getInstance() {
  static Director instance;
  return instance;
}

bool Director::isAlive() {
  return !g_directorGone;
}

Director::~Director() {
  // Drop the scenes while the subsystems their nodes unregister from exist.
  reset();
  g_directorGone = true;
}

// --- surface and design resolution -------------------------------------------

void Director::setFrameSize(float widthPx, float heightPx) {
  if (widthPx <= 0 || heightPx <= 0) {
    log("Director: frame size %gx%g ignored", double(widthPx), double(heightPx));
    return;
  }
  frameSize_ = Size(widthPx, heightPx);
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy) {
  if (w <= 0 || h <= 0) {
    log("Director: design resolution %gx%g ignored", double(w), double(h));
    return;
  }
  designSize_ = Size(w, h);
}

float Director::getContentScale() const {
  // No border: the canvas covers the whole surface, the overflow is cropped.
  return std::max(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
}

Size Director::getWinSizeInPixels() const {
  const float s = getContentScale();
  return Size(designSize_.width * s, designSize_.height * s);
}

Size Director::getVisibleSize() const {
  const float s = getContentScale();
  return Size(frameSize_.width / s, frameSize_.height / s);
}

Vec2 Director::getVisibleOrigin() const {
  const Size v = getVisibleSize();
  return Vec2((designSize_.width - v.width) * 0.5f, (designSize_.height - v.height) * 0.5f);
}

Vec2 Director::convertToGL(Vec2 pixel) const {
  const float s = getContentScale();
  const float offX = (frameSize_.width - designSize_.width * s) * 0.5f;
  const float offY = (frameSize_.height - designSize_.height * s) * 0.5f;
  return Vec2((pixel.x - offX) / s, (frameSize_.height - pixel.y - offY) / s);
}

// --- scenes -------------------------------------------------------------------

void Director::runWithScene(const Ptr<Scene>& scene) {
  if (!scene) return;
  if (running_) {
    replaceScene(scene);
    return;
  }
  running_ = scene;
  running_->setStage(&stage_);
  running_->onEnter();
  painter_.start(running_.get());
  builtThisFrame_ = true;
}

void Director::replaceScene(const Ptr<Scene>& scene) {
  if (!scene) return;
  pending_ = scene;  // a later call in the same frame wins
}

Scene* Director::getCurrentOrPendingScene() const {
  Scene* s = pending_ ? pending_.get() : running_.get();
  if (auto* t = dynamic_cast<TransitionScene*>(s)) return t->incoming().get();
  return s;
}

void Director::applyPendingScene() {
  if (!pending_) return;
  Ptr<Scene> next = std::move(pending_);
  pending_.reset();
  next->setStage(&stage_);

  // A new change cuts a running transition short.
  if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) {
    Ptr<Scene> keep = running_;
    retire(t->outgoing().get());
    running_ = t->incoming();
    t->setOutgoing(nullptr);
  }
  if (next == running_) return;

  if (auto* t = dynamic_cast<TransitionScene*>(next.get())) {
    if (!t->incoming() || t->incoming() == running_) {
      log("Director: transition without a new scene ignored");
      return;
    }
    t->setOutgoing(running_);
    running_ = next;  // the outgoing scene keeps running until the end
    t->onEnter();
    painter_.start(t->incoming().get());
    builtThisFrame_ = true;
    return;
  }

  Ptr<Scene> old = std::move(running_);
  retire(old.get());
  running_ = next;
  running_->onEnter();
  painter_.start(running_.get());
  builtThisFrame_ = true;
  old.reset();  // the old scene is released here, outside any update
}

void Director::paintAhead() {
  // The frame a scene is built in has had its share of work already.
  if (!painter_.done() && !builtThisFrame_) painter_.step();
  builtThisFrame_ = false;
  if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) t->holdPicture(painter_.holding());
}

// --- input --------------------------------------------------------------------

void Director::queueInput(const InputEvent& e) {
  queuedInput_.push_back(e);
}

void Director::setInputObserver(const void* owner, std::function<void(const InputEvent&)> observer) {
  inputObserverOwner_ = owner;
  inputObserver_ = std::move(observer);
}

void Director::clearInputObserver(const void* owner) {
  if (owner != inputObserverOwner_) return;
  inputObserverOwner_ = nullptr;
  inputObserver_ = nullptr;
}

void Director::dispatchInput(const InputEvent& e) {
  if (inputObserver_) inputObserver_(e);
  switch (e.type) {
    case InputEvent::Type::TOUCH_BEGAN:
      events_.touchBegan(e.touchId, e.location);
      break;
    case InputEvent::Type::TOUCH_MOVED:
      events_.touchMoved(e.touchId, e.location);
      break;
    case InputEvent::Type::TOUCH_ENDED:
      events_.touchEnded(e.touchId, e.location);
      break;
    case InputEvent::Type::KEY_PRESSED:
      if (e.key == KeyCode::F3) setPhysicsDebugEnabled(!physicsDebug_);
      events_.keyPressed(e.key);
      break;
    case InputEvent::Type::KEY_RELEASED:
      events_.keyReleased(e.key);
      break;
  }
}

// --- loop ---------------------------------------------------------------------

void Director::drawFrame(float dt, bool renderThisFrame, bool mustShow) {
  if (!animating_) return;  // in the background: the run stands still
  ++frames_;

  // Events queued while these are handled wait for the next frame. The
  // scratch lists keep their room, so a frame allocates nothing here.
  inputScratch_.swap(queuedInput_);
  for (const InputEvent& e : inputScratch_) dispatchInput(e);
  inputScratch_.clear();

  stage_.actions.update(dt);
  stage_.scheduler.update(dt);

  if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) {
    t->advance(dt);
    if (t->finished()) {
      Ptr<Scene> keep = running_;
      retire(t->outgoing().get());
      t->setOutgoing(nullptr);
      running_ = t->incoming();
    }
  }

  applyPendingScene();
  paintAhead();

  // A copy, as a hook may add hooks (or reset the director) while it runs.
  hookScratch_ = hooks_;
  for (const auto& h : hookScratch_) h(frames_);
  hookScratch_.clear();

  // After a cut, the last picture shown stays up (nothing new is drawn)
  // until the new scene's text is painted.
  const bool cutHeld = painter_.holding() && !dynamic_cast<TransitionScene*>(running_.get());
  if (renderThisFrame && (!cutHeld || mustShow)) render();
}

void Director::addFrameHook(std::function<void(uint64_t)> hook) {
  if (hook) hooks_.push_back(std::move(hook));
}

void Director::render() {
  if (!renderer_) return;
  float pw = frameSize_.width, ph = frameSize_.height;
  if (RenderDevice* dev = renderer_->device()) {
    if (dev->pixelWidth() > 0 && dev->pixelHeight() > 0) {
      pw = float(dev->pixelWidth());
      ph = float(dev->pixelHeight());
    }
  }
  const float s = std::max(pw / designSize_.width, ph / designSize_.height);
  renderer_->setDesignToPixel(s, (pw - designSize_.width * s) * 0.5f, (ph - designSize_.height * s) * 0.5f);
  renderer_->setViewTransform(Affine::identity());
  renderer_->beginFrame(Color4B::BLACK);
  if (running_) running_->visit(*renderer_, Affine::identity(), 1.0f);
  renderer_->endFrame();
}

void Director::reset() {
  queuedInput_.clear();
  pending_.reset();
  painter_.clear();
  builtThisFrame_ = false;
  if (auto* t = dynamic_cast<TransitionScene*>(running_.get())) {
    retire(t->outgoing().get());
    t->setOutgoing(nullptr);
    retire(t->incoming().get());
  }
  retire(running_.get());
  running_.reset();
  stage_.scheduler.clear();
  stage_.actions.clear();
  events_.clear();
  hooks_.clear();
  clearInputObserver(inputObserverOwner_);
  frameSize_ = Size(1280, 720);
  designSize_ = Size(1280, 720);
  interval_ = 1.0 / 60.0;
  animating_ = true;
  quit_ = false;
  physicsDebug_ = false;
  frames_ = 0;
  renderer_ = nullptr;
}

}  // namespace zx
