#include "engine/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/Log.h"

namespace zx {

namespace {
// Creates every missing folder on the way to `dir`.
bool makeDirs(const std::string& dir) {
  if (dir.empty()) return true;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = dir.find('/', pos + 1);
    partial = dir.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentDir(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}
}  // namespace

SettingsStore& SettingsStore::getInstance() {
  static SettingsStore instance;
  return instance;
}

SettingsStore::~SettingsStore() {
  close();
}

std::string SettingsStore::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zephyrix/profile.db";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/zephyrix/profile.db";
  return "zephyrix-profile.db";
}

void SettingsStore::close() {
  cache_.clear();
  if (get_) sqlite3_finalize(get_);
  if (put_) sqlite3_finalize(put_);
  get_ = put_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

namespace {
// Opens the file as our store; on failure returns the reason and leaves *db null.
std::string tryOpen(const std::string& path, sqlite3** db, sqlite3_stmt** get, sqlite3_stmt** put) {
  *db = nullptr;
  *get = *put = nullptr;
  sqlite3* h = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](const char* what) {
    std::string why = std::string(what) + ": " + (h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
    if (*get) sqlite3_finalize(*get);
    if (*put) sqlite3_finalize(*put);
    *get = *put = nullptr;
    if (h) sqlite3_close(h);
    return why;
  };
  if (rc != SQLITE_OK) return fail("open");
  sqlite3_busy_timeout(h, 2000);
  // WAL with synchronous=NORMAL: a commit is an append to the log without an
  // fsync, so it costs microseconds, and the data is in the OS the moment the
  // call returns; only a power cut could take it back, a killed process cannot.
  if (sqlite3_exec(h, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("journal");
  if (sqlite3_exec(h, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return fail("sync");
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return fail("check");
  rc = sqlite3_step(check);
  const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
  const bool healthy = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
  sqlite3_finalize(check);
  if (!healthy) return fail("integrity check");
  if (sqlite3_exec(h, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value INTEGER)", nullptr,
                   nullptr, nullptr) != SQLITE_OK)
    return fail("create table");
  if (sqlite3_prepare_v2(h, "SELECT value FROM settings WHERE key = ?1", -1, get, nullptr) != SQLITE_OK)
    return fail("prepare read");
  if (sqlite3_prepare_v2(h,
                         "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, put, nullptr) != SQLITE_OK)
    return fail("prepare write");
  *db = h;
  return "";
}
}  // namespace

void SettingsStore::open(const std::string& path) {
  close();
  memory_.clear();
  path_ = path.empty() ? defaultPath() : path;

  const std::string dir = parentDir(path_);
  if (!dir.empty() && !makeDirs(dir)) log("SettingsStore: cannot create folder \"%s\"", dir.c_str());

  std::string why = tryOpen(path_, &db_, &get_, &put_);
  if (db_) return;

  // Unreadable or corrupt: keep the file for inspection, start afresh.
  const std::string aside = path_ + ".corrupt-" + std::to_string(long(std::time(nullptr)));
  if (exists(path_)) {
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
      log("SettingsStore: profile \"%s\" is unreadable (%s); moved aside to \"%s\", starting from defaults",
          path_.c_str(), why.c_str(), aside.c_str());
      // A log that belonged to the broken file must not be replayed into the new one.
      for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = path_ + suffix;
        if (exists(side)) std::rename(side.c_str(), (aside + suffix).c_str());
      }
    } else {
      log("SettingsStore: profile \"%s\" is unreadable (%s) and cannot be moved aside: %s", path_.c_str(),
          why.c_str(), std::strerror(errno));
    }
  }
  why = tryOpen(path_, &db_, &get_, &put_);
  if (db_) return;
  log("SettingsStore: cannot open \"%s\" (%s); settings are kept in memory for this session", path_.c_str(),
      why.c_str());
}

bool SettingsStore::readValue(const std::string& key, int64_t& out) {
  if (!db_ && path_.empty()) open(defaultPath());
  // A value whose write failed lives here, so the next read still sees it.
  auto m = memory_.find(key);
  if (m != memory_.end()) {
    out = m->second;
    return true;
  }
  if (!db_ || !get_) return false;
  auto c = cache_.find(key);
  if (c != cache_.end()) {
    out = c->second;
    return true;
  }
  sqlite3_bind_text(get_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  bool found = false;
  const int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) {
    const int type = sqlite3_column_type(get_, 0);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
      out = sqlite3_column_int64(get_, 0);
      found = true;
      cache_[key] = out;
    }
  } else if (rc != SQLITE_DONE) {
    log("SettingsStore: reading \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(db_));
  }
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  return found;
}

void SettingsStore::writeValue(const std::string& key, int64_t value) {
  if (!db_ && path_.empty()) open(defaultPath());
  written_.push_back(key);
  if (db_ && put_) {
    auto c = cache_.find(key);
    if (c != cache_.end() && c->second == value) return;  // the file already holds it
    sqlite3_bind_text(put_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(put_, 2, value);
    const int rc = sqlite3_step(put_);
    sqlite3_reset(put_);
    sqlite3_clear_bindings(put_);
    if (rc == SQLITE_DONE) {
      memory_.erase(key);
      cache_[key] = value;
      return;
    }
    cache_.erase(key);
    log("SettingsStore: writing \"%s\" failed: %s; kept for this session only", key.c_str(),
        sqlite3_errmsg(db_));
  }
  memory_[key] = value;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
  int64_t v = 0;
  if (!readValue(key, v)) return defaultValue;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
  int64_t v = 0;
  if (!readValue(key, v)) return defaultValue;
  return v != 0;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
  writeValue(key, value);
}
void SettingsStore::setBoolForKey(const std::string& key, bool value) {
  writeValue(key, value ? 1 : 0);
}

std::vector<std::string> SettingsStore::takeWrittenKeys() {
  std::vector<std::string> out;
  out.swap(written_);
  return out;
}

}  // namespace zx
