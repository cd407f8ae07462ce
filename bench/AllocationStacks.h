// Where a frame's heap allocations come from: while watching, every
// allocation's call stack is kept in fixed room (nothing allocated to keep
// it), and printed after the frame once it is known what the frame did.
// Resolve the printed addresses with addr2line. A benchmark is one source
// file, so including the counter here is the binary's one plain include.
#pragma once

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "tests/support/HeapCounter.h"

namespace bench {

class AllocationStacks {
 public:
  static constexpr int kDepth = 24;
  static constexpr int kMax = 512;

  // Loads the unwinder, which allocates at its first call: once, before the
  // first watched frame.
  static void prepare() {
    void* first[1];
    backtrace(first, 1);
  }
  // Keeps the stack of every allocation the calling thread makes from here
  // to `stop`.
  static void watch() {
    count_ = 0;
    thread_ = std::this_thread::get_id();
    watchHeapAllocations(record);
  }
  static void stop() { watchHeapAllocations(nullptr); }
  static int count() { return count_; }
  // Writes the stacks kept, each under a line naming the frame.
  static void print(long frame) {
    char mark[64];
    for (int i = 0; i < std::min(count_, kMax); ++i) {
      const int n = std::snprintf(mark, sizeof mark, "-- allocation in frame %ld\n", frame);
      if (write(STDERR_FILENO, mark, size_t(n)) < 0) return;
      backtrace_symbols_fd(pcs_[i], depth_[i], STDERR_FILENO);
    }
  }

 private:
  static void record() {
    if (std::this_thread::get_id() != thread_) return;
    if (count_ < kMax) depth_[count_] = backtrace(pcs_[count_], kDepth);
    ++count_;
  }
  static inline void* pcs_[kMax][kDepth];
  static inline int depth_[kMax];
  static inline int count_ = 0;
  static inline std::thread::id thread_;
};

}  // namespace bench
