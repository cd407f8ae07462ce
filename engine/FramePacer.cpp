#include "engine/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace zx {

namespace {

class SystemTime : public FramePacer::TimeSource {
 public:
  FramePacer::Duration now() override {
    return std::chrono::duration_cast<FramePacer::Duration>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
  void sleepFor(FramePacer::Duration d) override { std::this_thread::sleep_for(d); }
  void relax() override {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();  // lets the core's other thread run while this one spins
#endif
  }
};

}  // namespace

FramePacer::TimeSource& FramePacer::systemTime() {
  static SystemTime time;
  return time;
}

void FramePacer::restart() {
  started_ = false;
}

FramePacer::Duration FramePacer::nextDeadline(double intervalSeconds) {
  auto at = [this](int64_t frames) {
    // From the origin each time: whole nanoseconds rounded once, no drift.
    return origin_ + Duration(int64_t(std::llround(double(frames) * interval_ * 1e9)));
  };
  const Duration now = time_.now();
  if (!started_) {
    // The first frame is due at once.
    started_ = true;
    origin_ = now;
    frames_ = 0;
    interval_ = intervalSeconds;
    return origin_;
  }
  if (intervalSeconds != interval_) {
    origin_ = at(frames_);
    frames_ = 0;
    interval_ = intervalSeconds;
  }
  ++frames_;
  const Duration due = at(frames_);
  const double lateSeconds = std::chrono::duration<double>(now - due).count();
  if (interval_ > 0 && lateSeconds > 0.5 * interval_) {
    // The first moment after now; the ones passed are not made up.
    const auto missed = int64_t(std::floor(lateSeconds / interval_)) + 1;
    frames_ += missed;
    skipped_ += missed;
  }
  return at(frames_);
}

void FramePacer::waitUntil(Duration deadline) {
  for (;;) {
    const Duration now = time_.now();
    const Duration left = deadline - now;
    if (left <= Duration::zero()) return;
    if (left <= spinWindow_) break;
    const Duration asked = std::min(kSlice, left - spinWindow_);
    time_.sleepFor(asked);
    // How late this sleep woke sets how early the next waits stop
    // sleeping: at once when it grows, slowly when it shrinks.
    const Duration late = time_.now() - now - asked;
    const Duration wanted = std::clamp(late + std::chrono::microseconds(100), kMinSpin, kMaxSpin);
    spinWindow_ = wanted > spinWindow_ ? wanted : spinWindow_ - (spinWindow_ - wanted) / 32;
  }
  while (time_.now() < deadline) time_.relax();
}

bool VsyncWatch::holds(Duration t) {
  if (!holds_) return false;
  if (seen_ && t - last_ < kEarly) ++early_;
  seen_ = true;
  last_ = t;
  if (early_ > kMostEarly) holds_ = false;
  if (++frames_ == kWindow) frames_ = early_ = 0;
  return holds_;
}

}  // namespace zx
