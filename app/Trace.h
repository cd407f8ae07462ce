// The per-frame JSON trace of headless runs (--trace FILE): one object a
// line with "frame", "scene" and whatever the live game objects add.
// Objects register a source while they exist; a source writes key/value
// pairs into the frame's object. Costs nothing when tracing is off.
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// rapidjson writes nothing for a NaN or an infinity (leaving `"y":,`); a
// trace line stays JSON with null in its place.
class TraceWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
 public:
  using Base = rapidjson::Writer<rapidjson::StringBuffer>;
  using Base::Base;
  bool Double(double d) { return std::isfinite(d) ? Base::Double(d) : Base::Null(); }
};

class Trace {
 public:
  using Writer = TraceWriter;
  using Source = std::function<void(Writer&)>;

  static Trace& getInstance();
  bool open(const std::string& path);  // false when the file cannot be written
  void close();
  bool enabled() const { return file_ != nullptr; }
  // Why a line or the close could not be written ("" while all went well):
  // a full disk makes the trace incomplete, which the caller must hear of.
  const std::string& error() const { return error_; }

  // Sources write in registration order; an owner removes its own.
  void addSource(const void* owner, Source source);
  void removeSource(const void* owner);

  // Writes the line for one frame (called from a director frame hook).
  void writeFrame(uint64_t frame, const std::string& sceneName);

 private:
  Trace() = default;
  void noteFailure();

  std::FILE* file_ = nullptr;
  std::string path_, error_;
  std::vector<std::pair<const void*, Source>> sources_;
  rapidjson::StringBuffer buffer_;
};
