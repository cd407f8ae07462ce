/*
 * Stores whole numbers and booleans under string keys in an SQLite profile, and falls back to
 * memory when the file cannot be used. A read asks the scratch values, then what waits to be saved
 * or sits in the open transaction, then the file through its cache, or a snapshot when no file is
 * open. A write goes to the file, or waits in pending_ until a later write, transaction or close
 * can land it. The first access opens the default path unless open() was called before.
 */
#include "engine/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "engine/ProfileAside.h"
#include "engine/ProfileDatabase.h"
#include "engine/ProfileLock.h"
#include "engine/ProfilePath.h"
#include "engine/SqliteMemory.h"

namespace zx {

using namespace profile_file;

namespace {

// A file that could not be opened for a passing reason is tried again at
// most this often, so a key written every physics step does not reopen it.
constexpr std::chrono::milliseconds kRetryInterval{1000};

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
  // Only an absolute path counts here; a relative value falls through to HOME.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zephyrix/profile.db";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/zephyrix/profile.db";
  return "zephyrix-profile.db";
}

void SettingsStore::close() {
  // Nested levels collapse to one so that this single call reaches COMMIT: at depth 3 it would
  // otherwise only count down to 2.
  if (transactionDepth_ > 0) {
    transactionDepth_ = 1;
    commitTransaction();
  }
  // The last chance for a file that could not be opened so far.
  if (retryFile_ && !db_ && openFile(true))
    log("SettingsStore: profile \"%s\" opened at last", path_.c_str());
  flushPending();
  if (!pending_.empty()) logUnsaved();
  pending_.clear();

  // Closing the last connection copies the log over itself.
  checkpointsHeld_ = false;
  // The checkpoint thread has its own connection to the file. It must end before the close below
  // can be the last one, and before the lock is released.
  waitForCheckpoint();
  cache_.clear();
  snapshot_.clear();
  // Statements go before their connection: sqlite3_close refuses with SQLITE_BUSY while one is
  // still prepared.
  if (get_) sqlite3_finalize(get_);
  if (put_) sqlite3_finalize(put_);
  get_ = put_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  lock_.release();
  // path_ stays set, so ensureOpen() does not reopen a closed store: until the next open(), reads
  // find only what was written since and writes wait in memory.
  retryFile_ = false;
}

// False means only that something other than a regular file stands at one of the paths. A locked,
// damaged or read-only profile still returns true, and mode_ tells how it is used.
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
    // No connection is opened and no retry is set, so writes stay in pending_, where readValue()
    // finds them ahead of the snapshot.
    loadSnapshot();
    mode_ = Mode::READ_ONLY;
    log("SettingsStore: profile \"%s\" cannot be written; playing with its values, changes are not kept",
        path_.c_str());
    return true;
  }
  openFile(false);
  return true;
}

// Returns false in every case, so openFile() can pass it straight on as its own result.
bool SettingsStore::playWithoutSaving(const char* why) {
  loadSnapshot();
  mode_ = Mode::MEMORY;
  retryFile_ = false;
  log("SettingsStore: profile \"%s\" %s; this game plays from its values and saves nothing", path_.c_str(),
      why);
  return false;
}

bool SettingsStore::openFile(bool quiet) {
  // The lock comes before SQLite touches the file. A retry keeps a lock it already holds, and only
  // HELD_ELSEWHERE stops the opening.
  if (!lock_.held() && lock_.take(path_) == ProfileLock::Result::HELD_ELSEWHERE)
    return playWithoutSaving("is in use by another game");
  Attempt a = tryOpen(path_);
  // Only a damaged file or one of another shape is moved aside; a busy file or a passing error
  // leaves it where it is.
  if (!a.db && (isCorrupt(a.rc) || a.otherShape)) {
    const std::string aside = moveAside(path_);
    if (aside.empty()) {
      log("SettingsStore: profile \"%s\" cannot be used (%s) and cannot be moved aside: %s", path_.c_str(),
          a.why.c_str(), std::strerror(errno));
    } else {
      log("SettingsStore: profile \"%s\" cannot be used (%s); moved aside to \"%s\", starting from defaults",
          path_.c_str(), a.why.c_str(), aside.c_str());
      // The lock went with the old file; another game may be making the new one.
      lock_.release();
      if (lock_.take(path_) == ProfileLock::Result::HELD_ELSEWHERE)
        return playWithoutSaving("was just made by another game");
      a = tryOpen(path_);
    }
  }
  // The store now owns the connection and both statements until close(). pending_ is left as it
  // is: the next write, transaction or close saves it.
  if (a.db) {
    db_ = a.db;
    get_ = a.get;
    put_ = a.put;
    mode_ = Mode::FILE;
    retryFile_ = false;
    snapshot_.clear();
    return true;
  }
  // A quiet retry keeps the snapshot loaded when the first attempt failed.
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

void SettingsStore::logUnsaved() const {
  std::vector<std::string> keys;
  for (const auto& entry : pending_) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end());
  std::string names;
  for (const auto& k : keys) names += (names.empty() ? "" : ", ") + k;
  log("SettingsStore: %zu changes could not be saved to \"%s\": %s", keys.size(), path_.c_str(),
      names.c_str());
}

void SettingsStore::retryFileWhenDue() {
  // Never in the middle of a transaction: its earlier writes would be waiting in memory while
  // later ones went to the file one by one.
  if (!retryFile_ || transactionDepth_ > 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextRetry_) return;
  nextRetry_ = now + kRetryInterval;
  if (openFile(true)) log("SettingsStore: profile \"%s\" opened; saving again", path_.c_str());
}

sqlite3* SettingsStore::connection() {
  ensureOpen();
  retryFileWhenDue();
  // Null after a failed transaction too, since a caller's statements would then commit singly,
  // outside the transaction they belong to.
  return transactionFailed_ ? nullptr : db_;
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
  // A statement left on its row keeps a read open, which holds back checkpoints, and it cannot be
  // bound again until reset.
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
  // These come before the file because cache_ learns a transaction's values only at COMMIT: with 5
  // cached and 7 written inside the transaction, the answer must be 7.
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
  // SQLite does not nest BEGIN, so inside a transaction the values keep waiting.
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
  // Only after COMMIT do the values count as saved. A failure above leaves pending_ and cache_
  // untouched, so the next attempt repeats the whole set.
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
  // Recorded even when the value is unchanged or can only wait in memory.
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
      // readValue() asks pending_ first, so an older value left there would hide this one.
      pending_.erase(key);
      return;
    }
    // SQLite may have rolled the whole transaction back: what it held waits
    // in memory with this value and goes to the file together at its end.
    log("SettingsStore: writing \"%s\" failed: %s; kept in memory and saved later", key.c_str(),
        sqlite3_errmsg(db_));
    // This order matters: if the transaction held 3 and writing 4 failed, 3 moves to pending_
    // first and 4 then replaces it.
    abandonTransaction();
    pending_[key] = value;
    return;
  }
  if (!pending_.empty()) {
    // Waiting values land together, this one with them: never one alone,
    // and never an older value after it.
    pending_[key] = value;
    flushPending();
    return;
  }
  auto c = cache_.find(key);
  if (c != cache_.end() && c->second == value) return;  // the file already holds it
  if (putInFile(key, value)) {
    cache_[key] = value;
    if (flushed_) flushed_();
    return;
  }
  cache_.erase(key);
  log("SettingsStore: writing \"%s\" failed: %s; kept in memory and saved with the next write", key.c_str(),
      sqlite3_errmsg(db_));
  pending_[key] = value;
}

void SettingsStore::abandonTransaction() {
  // After some errors SQLite has already rolled back by itself; autocommit is then on again and
  // there is nothing left to undo.
  if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
  for (const auto& [key, value] : inTransaction_) {
    pending_[key] = value;
    cache_.erase(key);
  }
  inTransaction_.clear();
  // Stays set until the outermost commit, sending the remaining writes of this transaction to
  // pending_.
  transactionFailed_ = true;
}

void SettingsStore::beginScratch() {
  ++scratchDepth_;
}

void SettingsStore::endScratch() {
  // An end without a begin is ignored, and with nested scratches only the outermost end drops the
  // values.
  if (scratchDepth_ == 0 || --scratchDepth_ > 0) return;
  scratch_.clear();
}

void SettingsStore::beginTransaction() {
  ensureOpen();
  if (transactionDepth_ > 0) {
    // Inner levels are only counted; one SQLite transaction spans them all.
    ++transactionDepth_;
    return;
  }
  // Outside any transaction still: a file that could not be opened is tried
  // here too, since every run end and purchase writes inside one.
  retryFileWhenDue();
  // Set even without a file, so begin and commit stay paired and writes go to pending_.
  transactionDepth_ = 1;
  if (!db_) return;
  transactionFailed_ = !exec("BEGIN");
  if (transactionFailed_) return;
  // What waits is written inside this transaction, so it lands with it.
  for (const auto& [key, value] : pending_) {
    if (!putInFile(key, value)) {
      log("SettingsStore: saving to \"%s\" failed: %s; kept in memory and saved later", path_.c_str(),
          sqlite3_errmsg(db_));
      abandonTransaction();
      return;
    }
    inTransaction_[key] = value;
  }
  pending_.clear();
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
  // Cleared before the flush, so what a failed transaction left in memory gets one more attempt at
  // once, as a single set.
  transactionFailed_ = false;
  flushPending();
}

SettingsStore::Transaction::Transaction(SettingsStore& store) : store_(store) {
  store_.beginTransaction();
}
SettingsStore::Transaction::~Transaction() {
  // Leaving the scope commits, even through an exception; there is no way to roll back from here.
  store_.commitTransaction();
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
  int64_t v = 0;
  if (!readValue(key, v)) return defaultValue;
  // The file holds 64-bit numbers; 3000000000 comes back as 2147483647 instead of wrapping to a
  // negative one.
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
  // Runs after the value can be read back, which does not mean it is in the file; scratch writes
  // call it too.
  if (writeHook_) writeHook_(key);
}
void SettingsStore::setBoolForKey(const std::string& key, bool value) {
  writeValue(key, value ? 1 : 0);
  if (writeHook_) writeHook_(key);
}

std::vector<std::string> SettingsStore::takeWrittenKeys() {
  std::vector<std::string> out;
  // The swap empties the list as it hands it over, so each write is reported once, in order, with
  // repeated keys kept.
  out.swap(written_);
  return out;
}

}  // namespace zx
