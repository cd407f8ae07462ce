/*
 * Turns live input and the copter's path into a Replay, and feeds a stored Replay's events back to
 * the director. Both directions measure time with the same clock, the director's total frames
 * since startClock(), which is what lets an event return in the frame it was recorded in. begin()
 * must come before startClock(), because it clears the recording, stops the clock and rewinds
 * playback. After that observe() and step() append to the recording while tick() queues replayed
 * input one frame ahead.
 */
#include "flight/RunTape.h"

#include <cmath>

#include "app/Replay.h"

namespace {
// A long run is a few thousand events and, at one point every fourth step,
// under ten thousand points: room made once covers well beyond both.
constexpr size_t kEventsAhead = 8192;
constexpr size_t kTrackAhead = 24000;

ReplayEvent::Kind kindOf(zx::InputEvent::Type t) {
  switch (t) {
    case zx::InputEvent::Type::TOUCH_BEGAN:
      return ReplayEvent::Kind::TOUCH_DOWN;
    case zx::InputEvent::Type::TOUCH_MOVED:
      return ReplayEvent::Kind::TOUCH_MOVE;
    case zx::InputEvent::Type::TOUCH_ENDED:
      return ReplayEvent::Kind::TOUCH_UP;
    case zx::InputEvent::Type::KEY_PRESSED:
      return ReplayEvent::Kind::KEY_DOWN;
    case zx::InputEvent::Type::KEY_RELEASED:
      return ReplayEvent::Kind::KEY_UP;
  }
  return ReplayEvent::Kind::KEY_DOWN;
}

// The inverse of kindOf: a pair changed in one switch must change in the other, or a recorded
// event plays back as a different kind.
zx::InputEvent::Type typeOf(ReplayEvent::Kind k) {
  switch (k) {
    case ReplayEvent::Kind::TOUCH_DOWN:
      return zx::InputEvent::Type::TOUCH_BEGAN;
    case ReplayEvent::Kind::TOUCH_MOVE:
      return zx::InputEvent::Type::TOUCH_MOVED;
    case ReplayEvent::Kind::TOUCH_UP:
      return zx::InputEvent::Type::TOUCH_ENDED;
    case ReplayEvent::Kind::KEY_DOWN:
      return zx::InputEvent::Type::KEY_PRESSED;
    case ReplayEvent::Kind::KEY_UP:
      return zx::InputEvent::Type::KEY_RELEASED;
  }
  return zx::InputEvent::Type::KEY_PRESSED;
}

bool isKey(ReplayEvent::Kind k) {
  return k == ReplayEvent::Kind::KEY_DOWN || k == ReplayEvent::Kind::KEY_UP;
}

// Rounds to the nearest centimetre, halves away from zero: 1.5 m gives 150 and -0.256 m gives -26.
int32_t centimetres(float metres) {
  return static_cast<int32_t>(std::lround(double(metres) * 100.0));
}
}  // namespace

RunTape::RunTape() {
  run_.events.reserve(kEventsAhead);
  run_.trackX.reserve(kTrackAhead);
  run_.trackY.reserve(kTrackAhead);
  run_.trackA.reserve(kTrackAhead);
}

void RunTape::begin(uint64_t seed, bool startOver, uint64_t sceneSeed, int copter, int balance, int daily) {
  run_.content = replayContentId();
  run_.seed = seed;
  run_.retry = startOver;
  run_.sceneSeed = startOver ? 0 : sceneSeed;
  run_.copter = copter;
  run_.balance = balance;
  run_.daily = daily;
  const zx::Director& d = zx::Director::getInstance();
  run_.screenWidth = static_cast<int>(d.getFrameSize().width);
  run_.screenHeight = static_cast<int>(d.getFrameSize().height);
  run_.visibleWidth = static_cast<int>(std::lround(d.getVisibleSize().width));
  run_.visibleHeight = static_cast<int>(std::lround(d.getVisibleSize().height));
  run_.distance = run_.coins = 0;
  run_.frames = 0;
  // clear() keeps the capacity reserved in the constructor, which step() relies on as its limit.
  run_.events.clear();
  run_.trackX.clear();
  run_.trackY.clear();
  run_.trackA.clear();
  started_ = ended_ = false;
  steps_ = 0;
  next_ = 0;
  lastKeyCount_ = 0;
}

void RunTape::startClock() {
  if (started_) return;
  started_ = true;
  startFrame_ = zx::Director::getInstance().getTotalFrames();
  // The clock reads 0 here, so this queues frame 1; tick() carries on from frame 2.
  if (playing_) queueDue(1);
}

uint32_t RunTape::clock() const {
  if (!started_) return 0;
  return static_cast<uint32_t>(zx::Director::getInstance().getTotalFrames() - startFrame_);
}

void RunTape::observe(const zx::InputEvent& e) {
  // What came before the first step (the press that started the run) is
  // not part of it.
  if (!started_ || clock() == 0) return;
  ReplayEvent r;
  r.frame = clock();
  r.kind = kindOf(e.type);
  if (isKey(r.kind)) {
    r.key = e.key;
  } else {
    // Stored relative to the visible origin, which queueDue() adds back: with the origin at x 40,
    // a touch at 100 is kept as 60.
    const zx::Vec2 o = zx::Director::getInstance().getVisibleOrigin();
    r.x = e.location.x - o.x;
    r.y = e.location.y - o.y;
  }
  run_.events.push_back(r);
}

void RunTape::step(float xMetres, float yMetres, float degrees) {
  // The count rises even for steps that leave no point. The first step is kept: with a kTrackStep
  // of 4, steps 0, 4, 8 and so on.
  if (steps_++ % Replay::kTrackStep != 0) return;
  // The room made ahead is the limit: a longer path is cut, never grown in flight.
  if (run_.trackX.size() == run_.trackX.capacity()) return;
  run_.trackX.push_back(centimetres(xMetres));
  run_.trackY.push_back(centimetres(yMetres));
  // Tenths of a degree: 12.34 becomes 123.
  run_.trackA.push_back(static_cast<int32_t>(std::lround(double(degrees) * 10.0)));
}

void RunTape::runEnded(int distance, int coins) {
  run_.distance = distance;
  run_.coins = coins;
  run_.frames = clock();
  ended_ = true;
}

void RunTape::play(const Replay& replay) {
  replay_ = replay;
  playing_ = true;
  next_ = 0;
}

void RunTape::tick() {
  if (playing_ && started_) queueDue(clock() + 1);
}

// Relies on events sorted by frame, as the loop stops at the first one not yet due. With frames 5,
// 5, 6 and upToFrame 5, two go out and the third waits.
void RunTape::queueDue(uint32_t upToFrame) {
  lastKeyCount_ = 0;
  zx::Director& d = zx::Director::getInstance();
  const zx::Vec2 o = d.getVisibleOrigin();
  while (next_ < replay_.events.size() && replay_.events[next_].frame <= upToFrame) {
    const ReplayEvent& r = replay_.events[next_++];
    zx::InputEvent e;
    e.type = typeOf(r.kind);
    if (isKey(r.kind)) {
      e.key = r.key;
      // Keys beyond the array's eight are still queued, but queuedKey() won't report them.
      if (lastKeyCount_ < lastKeys_.size()) lastKeys_[lastKeyCount_++] = r.key;
    } else {
      e.touchId = kReplayTouchId;
      e.location = zx::Vec2(o.x + r.x, o.y + r.y);
    }
    d.queueInput(e);
  }
}

bool RunTape::queuedKey(zx::KeyCode key) const {
  for (size_t i = 0; i < lastKeyCount_; ++i)
    if (lastKeys_[i] == key) return true;
  return false;
}

bool RunTape::playedOut() const {
  return playing_ && started_ && next_ >= replay_.events.size() && clock() > replay_.frames;
}
