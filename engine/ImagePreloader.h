// Decodes image files while the game keeps drawing (the splash while the
// sprite sheets load). On the desktop the decoding runs on a thread of its
// own; the browser build has no threads, so there poll() decodes the next
// image itself, one per call. Either way textures are made on the main
// thread, when poll() hands the pixels over to the texture cache.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ImageIO.h"
#include "engine/Threads.h"

namespace zx {

class ImagePreloader {
 public:
  enum class Decoding { ON_THREAD, IN_POLL };
  static constexpr Decoding kDefaultDecoding = kThreadsAvailable ? Decoding::ON_THREAD : Decoding::IN_POLL;

  explicit ImagePreloader(Decoding decoding = kDefaultDecoding) : decoding_(decoding) {}
  ImagePreloader(const ImagePreloader&) = delete;
  ImagePreloader& operator=(const ImagePreloader&) = delete;
  // Stops decoding and waits for the thread; what it had not handed over is dropped.
  ~ImagePreloader();

  // Starts decoding these asset images (names as for TextureCache::addImage);
  // missing files and those already cached are skipped.
  void start(const std::vector<std::string>& assetNames);
  // Main thread: turns at most maxImages decoded images into cached textures
  // (decoding them first when there is no thread). Returns how many are
  // still to come.
  int poll(int maxImages = 1);
  // Main thread: waits for the rest and caches it all.
  void finish();
  bool done() const { return pending_ == 0; }

  // Images decoded but not yet handed over, at most: the decoding stays just
  // ahead of the main thread instead of holding every sheet's pixels at once.
  static constexpr size_t kAhead = 1;

 private:
  struct Job {
    std::string assetName;
    std::string path;
    Image image;
    bool ok = false;
  };
  void run();
  void handOver(Job& job);

  Decoding decoding_;
  std::vector<Job> jobs_;
  std::deque<Job*> ready_;
  std::mutex mutex_;
  std::condition_variable handedOver_;  // ready_ changed (both sides wait on it)
  std::atomic<bool> stop_{false};
  int pending_ = 0;
  std::thread thread_;
};

}  // namespace zx
