#include "app/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/AchievementUnlock.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

Trace& Trace::getInstance() {
  static Trace* trace = new Trace();  // lives until the process ends
  return *trace;
}

bool Trace::open(const std::string& path) {
  close();
  error_.clear();
  path_ = path;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    zx::log("trace: cannot write %s", path.c_str());
    return false;
  }
  return true;
}

void Trace::close() {
  if (file_ && std::fclose(file_) != 0) noteFailure();
  file_ = nullptr;
}

void Trace::noteFailure() {
  if (!error_.empty()) return;
  error_ = "cannot write \"" + path_ + "\": " + std::strerror(errno);
  zx::log("trace: %s", error_.c_str());
}

void Trace::addSource(const void* owner, Source source) {
  sources_.emplace_back(owner, std::move(source));
}

void Trace::removeSource(const void* owner) {
  std::erase_if(sources_, [owner](const auto& s) { return s.first == owner; });
}

void Trace::writeFrame(uint64_t frame, const std::string& sceneName) {
  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  std::vector<std::string> written = store.takeWrittenKeys();
  const std::vector<int> unlocks = takeAchievementsSent();
  if (!file_) return;

  buffer_.Clear();
  Writer w(buffer_);
  w.StartObject();
  w.Key("frame");
  w.Uint64(frame);
  w.Key("scene");
  w.String(sceneName.c_str(), static_cast<rapidjson::SizeType>(sceneName.size()));
  // A source may remove itself or others while writing: walk a copy.
  const auto sources = sources_;
  for (const auto& [owner, source] : sources) source(w);
  // Achievement numbers sent to the game-services bridge this frame.
  w.Key("achievements");
  w.StartArray();
  for (int n : unlocks) w.Int(n);
  w.EndArray();
  // Keys written this frame with the value they now hold (bools as 0/1).
  w.Key("profile");
  w.StartObject();
  std::sort(written.begin(), written.end());
  written.erase(std::unique(written.begin(), written.end()), written.end());
  for (const auto& key : written) {
    w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
    w.Int(store.getIntegerForKey(key, 0));
  }
  w.EndObject();
  w.EndObject();
  const bool whole = std::fwrite(buffer_.GetString(), 1, buffer_.GetSize(), file_) == buffer_.GetSize();
  // Line by line, so a run that dies still leaves its last frames behind.
  if (!whole || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0) noteFailure();
}
