// Integers and booleans by key, kept in SQLite (WAL, bound parameters) in the
// user's data directory. Every write is committed at once (no fsync per write
// in WAL mode, so it costs microseconds) and survives the process being
// killed. A file that cannot be opened or is corrupt is moved aside with a
// log line and the store starts empty; if even that fails, values live in
// memory for the session.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zx {

class SettingsStore {
 public:
  static SettingsStore& getInstance();
  // $XDG_DATA_HOME/zephyrix/profile.db, else ~/.local/share/zephyrix/profile.db
  static std::string defaultPath();
  // Opens (or reopens) the store at path; closes any open one first.
  void open(const std::string& path);
  void close();
  const std::string& path() const { return path_; }

  int getIntegerForKey(const std::string& key, int defaultValue);
  bool getBoolForKey(const std::string& key, bool defaultValue);
  void setIntegerForKey(const std::string& key, int value);
  void setBoolForKey(const std::string& key, bool value);

  // Keys written since the last call (for the per-frame trace).
  std::vector<std::string> takeWrittenKeys();
  // Drops that record without handing it out; keeps its room, so an untraced
  // frame that wrote keys allocates nothing for it.
  void clearWrittenKeys() { written_.clear(); }

  ~SettingsStore();

 private:
  SettingsStore() = default;
  bool readValue(const std::string& key, int64_t& out);
  void writeValue(const std::string& key, int64_t value);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  std::string path_;
  std::unordered_map<std::string, int64_t> memory_;  // fallback when no file
  // What the file is known to hold: repeated reads and same-value writes
  // (some keys are written every physics step) skip SQLite.
  std::unordered_map<std::string, int64_t> cache_;
  std::vector<std::string> written_;
};

}  // namespace zx
