// Real-time frame pacing for a window: the moment each frame is due, on an
// ideal timeline of whole intervals from the first frame (no drift from
// rounding or late wake-ups), and a wait that meets it to a fraction of a
// millisecond without holding the CPU: it sleeps in short slices to shortly
// before the moment, then spins the rest. How early it stops sleeping follows
// how late the sleeps of this machine wake. A frame that comes late by more
// than half an interval (a stall) gives up the moments it missed and takes
// the next one ahead, so late frames are never shown back to back to catch up.
// The clock and the sleeping come from a TimeSource, so tests can drive it.
#pragma once

#include <chrono>
#include <cstdint>

namespace zx {

class FramePacer {
 public:
  using Duration = std::chrono::nanoseconds;

  class TimeSource {
   public:
    virtual ~TimeSource() = default;
    virtual Duration now() = 0;             // a monotonic clock
    virtual void sleepFor(Duration d) = 0;  // may wake late, never early
    virtual void relax() = 0;               // one turn of a spin
  };
  // The steady clock and the thread's own sleep.
  static TimeSource& systemTime();

  explicit FramePacer(TimeSource& time = systemTime()) : time_(time) {}

  // The next call starts a new timeline.
  void restart();
  // Moves to the next moment on the timeline and returns it: now for the
  // first frame, then one interval after the last, or, if that has already
  // passed by more than half an interval, the first one still ahead (the
  // frames between are skipped). A new interval starts a new timeline from
  // the last moment.
  Duration nextDeadline(double intervalSeconds);
  // Returns at `deadline`, or at once when it has passed.
  void waitUntil(Duration deadline);
  // nextDeadline, then waitUntil it.
  void waitForNextFrame(double intervalSeconds) { waitUntil(nextDeadline(intervalSeconds)); }

  // Frames given up after stalls since the start.
  int64_t skippedFrames() const { return skipped_; }
  // How long before a deadline the wait stops sleeping and spins.
  Duration spinWindow() const { return spinWindow_; }

  // Sleeps are cut into slices of at most this, so a slice that wakes late
  // costs little and the next one is measured against the deadline again.
  static constexpr Duration kSlice = std::chrono::microseconds(1000);
  // The spin window's bounds: never less (a sleep's own slack), never more
  // (spinning for milliseconds would cost a core on a loaded machine).
  static constexpr Duration kMinSpin = std::chrono::microseconds(200);
  static constexpr Duration kMaxSpin = std::chrono::microseconds(1500);

 private:
  TimeSource& time_;
  bool started_ = false;
  Duration origin_{0};   // the timeline's first moment
  int64_t frames_ = 0;   // whole intervals from the origin to the last moment
  double interval_ = 0;  // seconds
  int64_t skipped_ = 0;
  Duration spinWindow_ = kMinSpin;
};

// Watches whether a display that claims vsync really holds each present to
// its refresh: there, shown frames never come much closer together than a
// refresh, but for the one or two a free buffer lets through after a
// stall. Presents that keep coming early mean the claim is false (a virtual
// X server's renderer), and the window paces itself instead.
class VsyncWatch {
 public:
  using Duration = FramePacer::Duration;
  // Notes a frame handed to the display at `t`; false from the moment the
  // claim is found false.
  bool holds(Duration t);

  // Frames closer together than this did not wait for a 60 Hz refresh.
  static constexpr Duration kEarly = std::chrono::milliseconds(10);
  // More early frames than a stall explains, within kWindow frames.
  static constexpr int kMostEarly = 3;
  static constexpr int kWindow = 120;

 private:
  bool seen_ = false;
  bool holds_ = true;
  Duration last_{0};
  int frames_ = 0;
  int early_ = 0;
};

}  // namespace zx
