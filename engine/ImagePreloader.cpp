/*
 * Turns a batch of image files into cached textures without one long stall. start() lists the
 * jobs, run() decodes them in order on its thread and queues pointers to them in ready_, and
 * poll() takes them off and hands the pixels to the texture cache. The mutex guards ready_. The
 * queue points into jobs_, so that vector must not change while the thread runs.
 */
#include "engine/ImagePreloader.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace zx {

ImagePreloader::~ImagePreloader() {
  {
    // Set under the lock so that run() cannot miss the wake-up between testing stop_ and going to
    // sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  handedOver_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ImagePreloader::start(const std::vector<std::string>& assetNames) {
  finish();  // one batch at a time
  jobs_.clear();
  ready_.clear();
  stop_ = false;
  FileUtils& files = FileUtils::getInstance();
  TextureCache& cache = TextureCache::getInstance();
  for (const std::string& name : assetNames) {
    std::string path = files.fullPathForFilename(name);
    if (path.empty() || cache.getTexture(name)) continue;  // addImage logs the missing one later
    jobs_.push_back(Job{name, std::move(path), Image(), false});
  }
  pending_ = int(jobs_.size());
  if (pending_ > 0 && decoding_ == Decoding::ON_THREAD) thread_ = std::thread([this] { run(); });
}

void ImagePreloader::run() {
  // Runs on the early return too.
  struct AtEnd {
    ~AtEnd() { endDecodingThread(); }
  } atEnd;
  for (Job& job : jobs_) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      handedOver_.wait(lock, [this] { return stop_ || ready_.size() < kAhead; });
      if (stop_) return;
    }
    // Decoded without the lock, so poll() never waits for a file.
    job.ok = loadImageFile(job.path, job.image);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ready_.push_back(&job);
    }
    handedOver_.notify_all();
  }
}

int ImagePreloader::poll(int maxImages) {
  for (int i = 0; i < maxImages && pending_ > 0; ++i) {
    Job* job = nullptr;
    if (decoding_ == Decoding::IN_POLL) {
      // The first job not handed over: with 5 jobs and 3 pending, index 2.
      job = &jobs_[jobs_.size() - size_t(pending_)];
      job->ok = loadImageFile(job->path, job->image);
    } else {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ready_.empty()) break;
        job = ready_.front();
        ready_.pop_front();
      }
      handedOver_.notify_all();
    }
    --pending_;
    handOver(*job);
  }
  if (pending_ == 0 && thread_.joinable()) thread_.join();
  return pending_;
}

void ImagePreloader::handOver(Job& job) {
  if (job.ok)
    TextureCache::getInstance().addDecodedImage(job.assetName, job.path, job.image);
  else
    log("image unreadable: %s", job.assetName.c_str());
  job.image = Image();  // the pixels live on in the texture
}

void ImagePreloader::finish() {
  while (pending_ > 0) {
    // Without this wait poll(1) would find ready_ empty and the loop would spin.
    if (decoding_ == Decoding::ON_THREAD) {
      std::unique_lock<std::mutex> lock(mutex_);
      handedOver_.wait(lock, [this] { return !ready_.empty(); });
    }
    poll(1);
  }
}

}  // namespace zx
