#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/Log.h"
#include "engine/SqliteMemory.h"

namespace zx {

namespace {

constexpr int kBusyTimeoutMs = 2000;
// A file that could not be opened for a passing reason is tried again at
// most this often, so a key written every physics step does not reopen it.
constexpr std::chrono::milliseconds kRetryInterval{1000};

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

enum class PathKind { MISSING, REGULAR, OTHER };

// What stands at `path`; for anything but a regular file (followed through
// a symbolic link) or nothing, `why` names it.
PathKind inspectPath(const std::string& path, std::string& why) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return PathKind::MISSING;
    why = std::string("cannot be looked at (") + std::strerror(errno) + ")";
    return PathKind::OTHER;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = "a symbolic link to nothing";
    return PathKind::OTHER;
  }
  if (S_ISREG(st.st_mode)) return PathKind::REGULAR;
  if (S_ISDIR(st.st_mode))
    why = "a folder";
  else if (S_ISFIFO(st.st_mode))
    why = "a named pipe";
  else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
    why = "a device";
  else if (S_ISSOCK(st.st_mode))
    why = "a socket";
  else
    why = "not a regular file";
  return PathKind::OTHER;
}

// A file can be kept up to date only where its folder takes the log and
// index files next to it.
bool writable(const std::string& path) {
  const std::string dir = parentDir(path);
  return ::access(path.c_str(), W_OK) == 0 && ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
}

bool isCorrupt(int rc) {
  return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}
bool isBusy(int rc) {
  return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Stored numbers outside the int64 range saturate; not-a-number is no value.
bool fromDouble(double d, int64_t& out) {
  if (std::isnan(d)) return false;
  if (d >= 9.2e18)
    out = INT64_MAX;
  else if (d <= -9.2e18)
    out = INT64_MIN;
  else
    out = static_cast<int64_t>(d);
  return true;
}

bool onlySpacesFrom(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  return *p == '\0';
}

// A number written as text ("500", " 12 ", "2.5e3") reads as that number.
bool fromText(const char* s, int64_t& out) {
  if (!s) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  if (end != s && errno == 0 && onlySpacesFrom(end)) {
    out = v;
    return true;
  }
  const double d = std::strtod(s, &end);
  if (end != s && onlySpacesFrom(end)) return fromDouble(d, out);
  return false;
}

bool storedNumber(sqlite3_stmt* st, int col, int64_t& out) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
      out = sqlite3_column_int64(st, col);
      return true;
    case SQLITE_FLOAT:
      return fromDouble(sqlite3_column_double(st, col), out);
    case SQLITE_TEXT:
      return fromText(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), out);
    default:
      return false;
  }
}

// The path as an SQLite URI file name: everything but plain characters escaped.
std::string uriFor(const std::string& path) {
  std::string out = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

bool readAll(sqlite3* h, std::unordered_map<std::string, int64_t>& out) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, "SELECT key, value FROM settings", -1, &st, nullptr) != SQLITE_OK) return false;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    int64_t v = 0;
    if (key && storedNumber(st, 1, v)) out[key] = v;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

bool readSnapshot(const std::string& name, int flags, std::unordered_map<std::string, int64_t>& out) {
  sqlite3* h = nullptr;
  bool ok = sqlite3_open_v2(name.c_str(), &h, flags, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(h, 200);
    ok = readAll(h, out);
  }
  sqlite3_close(h);
  if (!ok) out.clear();
  return ok;
}

// A free name for a moved-aside copy: never one an earlier copy (or its log
// files) holds.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE  // glibc; the browser build's C library has no such call
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  if (exists(to)) {  // a file system without the no-replace flag
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Moves the file and its log files to `<path>.corrupt-<time>[-n]`; returns
// that name, or "" when the file could not be moved.
std::string moveAside(const std::string& path) {
  const std::string base = path + ".corrupt-" + std::to_string(long(std::time(nullptr)));
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (exists(aside) || exists(aside + "-wal") || exists(aside + "-shm")) continue;
    if (!renameNoReplace(path, aside)) {
      if (errno == EEXIST) continue;
      return "";
    }
    // A log that belonged to the broken file must not be replayed into the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::string side = path + suffix;
      if (exists(side)) renameNoReplace(side, aside + suffix);
    }
    return aside;
  }
  errno = EEXIST;
  return "";
}

struct Attempt {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  int rc = SQLITE_OK;
  std::string why;
};

// Opens the file as our store. On failure `db` is null and `rc` is SQLite's
// extended code of the step that failed (a failed quick check reads as corrupt).
Attempt tryOpen(const std::string& path) {
  Attempt a;
  sqlite3* h = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](const char* what, int code) {
    a.rc = code;
    a.why = std::string(what) + ": " + (h ? sqlite3_errmsg(h) : sqlite3_errstr(code));
    if (a.get) sqlite3_finalize(a.get);
    if (a.put) sqlite3_finalize(a.put);
    a.get = a.put = nullptr;
    if (h) sqlite3_close(h);
    return a;
  };
  if (rc != SQLITE_OK) return fail("open", h ? sqlite3_extended_errcode(h) : rc);
  sqlite3_extended_result_codes(h, 1);
  sqlite3_busy_timeout(h, kBusyTimeoutMs);
  // WAL with synchronous=NORMAL: a commit is an append to the log without an
  // fsync, so it costs microseconds, and the data is in the OS the moment the
  // call returns; only a power cut could take it back, a killed process cannot.
  if ((rc = sqlite3_exec(h, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail("journal", rc);
  if ((rc = sqlite3_exec(h, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail("sync", rc);
  sqlite3_stmt* check = nullptr;
  if ((rc = sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK)
    return fail("check", rc);
  rc = sqlite3_step(check);
  const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
  const bool healthy = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
  sqlite3_finalize(check);
  if (!healthy) return fail("integrity check", rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
  if ((rc = sqlite3_exec(h, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value INTEGER)",
                         nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail("create table", rc);
  if ((rc = sqlite3_prepare_v2(h, "SELECT value FROM settings WHERE key = ?1", -1, &a.get, nullptr)) !=
      SQLITE_OK)
    return fail("prepare read", rc);
  if ((rc = sqlite3_prepare_v2(h,
                               "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &a.put, nullptr)) != SQLITE_OK)
    return fail("prepare write", rc);
  a.db = h;
  return a;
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

void SettingsStore::holdCheckpoints(bool hold) {
  if (hold == checkpointsHeld_) return;
  checkpointsHeld_ = hold;
  if (!db_) return;
  // 1000 pages is SQLite's own default for the automatic checkpoint.
  sqlite3_wal_autocheckpoint(db_, hold ? 0 : 1000);
  if (!hold) checkpoint();
}

void SettingsStore::checkpoint() {
  if (!db_) return;
  waitForCheckpoint();
  checkpointer_ = std::thread([path = path_] {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      // A fresh connection knows the file is in WAL mode only once it has read it.
      if (sqlite3_exec(h, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK)
        sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close(h);
  });
}

void SettingsStore::waitForCheckpoint() {
  if (checkpointer_.joinable()) checkpointer_.join();
}

void SettingsStore::close() {
  if (transactionDepth_ > 0) {
    transactionDepth_ = 1;
    commitTransaction();
  }
  flushPending();
  if (db_ && !pending_.empty())
    log("SettingsStore: %zu changes could not be saved to \"%s\"", pending_.size(), path_.c_str());

  // Closing the last connection copies the log over itself.
  checkpointsHeld_ = false;
  waitForCheckpoint();
  cache_.clear();
  snapshot_.clear();
  if (get_) sqlite3_finalize(get_);
  if (put_) sqlite3_finalize(put_);
  get_ = put_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  retryFile_ = false;
}

bool SettingsStore::open(const std::string& path, std::string* refusal) {
  useSqlitePoolMemory();
  close();
  pending_.clear();
  mode_ = Mode::MEMORY;
  path_ = path.empty() ? defaultPath() : path;

  bool present = false;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::string why;
    const PathKind kind = inspectPath(path_ + suffix, why);
    if (kind == PathKind::OTHER) {
      const std::string reason = "\"" + path_ + suffix + "\" is " + why + ", not a profile file";
      log("SettingsStore: %s; nothing there is touched and settings are kept in memory for this session",
          reason.c_str());
      if (refusal) *refusal = reason;
      return false;
    }
    if (suffix[0] == '\0') present = kind == PathKind::REGULAR;
  }

  if (!present) {
    const std::string dir = parentDir(path_);
    if (!dir.empty() && !makeDirs(dir)) log("SettingsStore: cannot create folder \"%s\"", dir.c_str());
  } else if (!writable(path_)) {
    loadSnapshot();
    mode_ = Mode::READ_ONLY;
    log("SettingsStore: profile \"%s\" cannot be written; playing with its values, changes are not kept",
        path_.c_str());
    return true;
  }
  openFile(false);
  return true;
}

bool SettingsStore::openFile(bool quiet) {
  Attempt a = tryOpen(path_);
  if (!a.db && isCorrupt(a.rc)) {
    const std::string aside = moveAside(path_);
    if (aside.empty()) {
      log("SettingsStore: profile \"%s\" is unreadable (%s) and cannot be moved aside: %s", path_.c_str(),
          a.why.c_str(), std::strerror(errno));
    } else {
      log("SettingsStore: profile \"%s\" is unreadable (%s); moved aside to \"%s\", starting from defaults",
          path_.c_str(), a.why.c_str(), aside.c_str());
      a = tryOpen(path_);
    }
  }
  if (a.db) {
    db_ = a.db;
    get_ = a.get;
    put_ = a.put;
    mode_ = Mode::FILE;
    retryFile_ = false;
    snapshot_.clear();
    return true;
  }
  if (!quiet) loadSnapshot();
  mode_ = Mode::MEMORY;
  if (isBusy(a.rc)) {
    // Another program holds the file: leave it to that one for this session.
    retryFile_ = false;
    log("SettingsStore: profile \"%s\" is in use (%s); the file is left alone and settings are kept in "
        "memory for this session",
        path_.c_str(), a.why.c_str());
    return false;
  }
  retryFile_ = true;
  nextRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
  if (!quiet)
    log("SettingsStore: cannot open \"%s\" (%s); the file is kept, settings live in memory and saving is "
        "tried again",
        path_.c_str(), a.why.c_str());
  return false;
}

void SettingsStore::loadSnapshot() {
  snapshot_.clear();
  if (!exists(path_)) return;
  if (readSnapshot(path_, SQLITE_OPEN_READONLY, snapshot_)) return;
  // A folder that cannot take the log's index file: read the file as it stands.
  if (!readSnapshot(uriFor(path_) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, snapshot_))
    log("SettingsStore: the values in \"%s\" cannot be read either; starting from defaults", path_.c_str());
}

void SettingsStore::ensureOpen() {
  if (!db_ && path_.empty()) open(defaultPath());
}

void SettingsStore::retryFileWhenDue() {
  if (!retryFile_ || transactionDepth_ > 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextRetry_) return;
  nextRetry_ = now + kRetryInterval;
  if (openFile(true)) log("SettingsStore: profile \"%s\" opened; saving again", path_.c_str());
}

bool SettingsStore::exec(const char* sql) {
  return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SettingsStore::readFromFile(const std::string& key, int64_t& out) {
  auto c = cache_.find(key);
  if (c != cache_.end()) {
    out = c->second;
    return true;
  }
  sqlite3_bind_text(get_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  bool found = false;
  const int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) {
    found = storedNumber(get_, 0, out);
    if (found) cache_[key] = out;
  } else if (rc != SQLITE_DONE) {
    log("SettingsStore: reading \"%s\" failed: %s", key.c_str(), sqlite3_errmsg(db_));
  }
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  return found;
}

bool SettingsStore::readValue(const std::string& key, int64_t& out) {
  ensureOpen();
  if (scratchDepth_ > 0) {
    auto s = scratch_.find(key);
    if (s != scratch_.end()) {
      out = s->second;
      return true;
    }
  }
  for (const auto* held : {&pending_, &inTransaction_}) {
    auto m = held->find(key);
    if (m != held->end()) {
      out = m->second;
      return true;
    }
  }
  if (db_) return readFromFile(key, out);
  auto s = snapshot_.find(key);
  if (s == snapshot_.end()) return false;
  out = s->second;
  return true;
}

bool SettingsStore::putInFile(const std::string& key, int64_t value) {
  sqlite3_bind_text(put_, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(put_, 2, value);
  const int rc = sqlite3_step(put_);
  sqlite3_reset(put_);
  sqlite3_clear_bindings(put_);
  return rc == SQLITE_DONE;
}

// Writes every value the file does not hold yet, together.
void SettingsStore::flushPending() {
  if (!db_ || pending_.empty() || transactionDepth_ > 0) return;
  if (!exec("BEGIN")) return;
  for (const auto& [key, value] : pending_) {
    if (!putInFile(key, value)) {
      exec("ROLLBACK");
      return;
    }
  }
  if (!exec("COMMIT")) {
    exec("ROLLBACK");
    return;
  }
  for (const auto& [key, value] : pending_) cache_[key] = value;
  pending_.clear();
  log("SettingsStore: saved the changes that were waiting for \"%s\"", path_.c_str());
  if (flushed_) flushed_();
}

void SettingsStore::writeValue(const std::string& key, int64_t value) {
  ensureOpen();
  if (scratchDepth_ > 0) {
    scratch_[key] = value;  // not recorded as written: nothing is saved
    return;
  }
  written_.push_back(key);
  retryFileWhenDue();
  if (!db_ || transactionFailed_) {
    pending_[key] = value;
    return;
  }
  if (transactionDepth_ > 0) {
    auto t = inTransaction_.find(key);
    if (t != inTransaction_.end() && t->second == value) return;
    if (putInFile(key, value)) {
      inTransaction_[key] = value;
      return;
    }
    // SQLite may have rolled the whole transaction back: what it held waits
    // in memory with this value and goes to the file together at its end.
    log("SettingsStore: writing \"%s\" failed: %s; kept in memory and saved later", key.c_str(),
        sqlite3_errmsg(db_));
    abandonTransaction();
    pending_[key] = value;
    return;
  }
  flushPending();
  auto c = cache_.find(key);
  if (pending_.empty() && c != cache_.end() && c->second == value) return;  // the file already holds it
  if (putInFile(key, value)) {
    pending_.erase(key);
    cache_[key] = value;
    if (flushed_) flushed_();
    return;
  }
  cache_.erase(key);
  if (pending_.empty())
    log("SettingsStore: writing \"%s\" failed: %s; kept in memory and saved with the next write", key.c_str(),
        sqlite3_errmsg(db_));
  pending_[key] = value;
}

void SettingsStore::abandonTransaction() {
  if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
  for (const auto& [key, value] : inTransaction_) {
    pending_[key] = value;
    cache_.erase(key);
  }
  inTransaction_.clear();
  transactionFailed_ = true;
}

void SettingsStore::beginScratch() {
  ++scratchDepth_;
}

void SettingsStore::endScratch() {
  if (scratchDepth_ == 0 || --scratchDepth_ > 0) return;
  scratch_.clear();
}

void SettingsStore::beginTransaction() {
  ensureOpen();
  if (transactionDepth_++ > 0) return;
  retryFileWhenDue();
  if (!db_) return;
  flushPending();
  transactionFailed_ = !exec("BEGIN");
}

void SettingsStore::commitTransaction() {
  if (transactionDepth_ == 0 || --transactionDepth_ > 0) return;
  if (db_ && !transactionFailed_) {
    if (exec("COMMIT")) {
      for (const auto& [key, value] : inTransaction_) cache_[key] = value;
      const bool wrote = !inTransaction_.empty();
      inTransaction_.clear();
      if (wrote && flushed_) flushed_();
    } else {
      log("SettingsStore: saving to \"%s\" failed: %s; kept in memory and saved later", path_.c_str(),
          sqlite3_errmsg(db_));
      abandonTransaction();
    }
  }
  transactionFailed_ = false;
  flushPending();
}

SettingsStore::Transaction::Transaction(SettingsStore& store) : store_(store) {
  store_.beginTransaction();
}
SettingsStore::Transaction::~Transaction() {
  store_.commitTransaction();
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
  if (writeHook_) writeHook_(key);
}
void SettingsStore::setBoolForKey(const std::string& key, bool value) {
  writeValue(key, value ? 1 : 0);
  if (writeHook_) writeHook_(key);
}

std::vector<std::string> SettingsStore::takeWrittenKeys() {
  std::vector<std::string> out;
  out.swap(written_);
  return out;
}

}  // namespace zx
