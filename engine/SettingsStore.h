// Integers and booleans by key, kept in SQLite (WAL, bound parameters) in the
// user's data directory. Every write is committed at once (no fsync per write
// in WAL mode, so it costs microseconds) and survives the process being
// killed; a Transaction groups several writes into one commit.
//
// The store never gives up a profile it could keep:
// - only a regular file (or nothing) at the path is opened, created or moved;
//   anything else is refused and the values live in memory;
// - a file is moved aside (to a name no earlier copy holds) only when SQLite
//   calls it not a database or corrupt, or it fails the quick check;
// - a busy or locked file is waited for, then left alone for the session;
// - one game at a time plays a profile: a second one started on it reads
//   its values, plays from memory and says at closing what it did not save;
// - a file that cannot be written (read-only folder or file) is read and
//   played with, its changes kept in memory;
// - a write that fails (a full disk) is kept in memory and tried again with
//   the next write, so nothing the session wrote is lost once there is room.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/ProfileLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zx {

class SettingsStore {
 public:
  // Where the values of this session live.
  enum class Mode {
    FILE,       // in the profile file
    READ_ONLY,  // read from the file, changes kept in memory only
    MEMORY,     // in memory (nothing usable at the path)
  };

  static SettingsStore& getInstance();
  // $XDG_DATA_HOME/zephyrix/profile.db, else ~/.local/share/zephyrix/profile.db
  static std::string defaultPath();
  // Opens (or reopens) the store at path; closes any open one first. False
  // when something other than a regular file stands at the path: nothing is
  // touched, `refusal` says why and the values live in memory.
  bool open(const std::string& path, std::string* refusal = nullptr);
  void close();
  const std::string& path() const { return path_; }
  Mode mode() const { return mode_; }

  int getIntegerForKey(const std::string& key, int defaultValue);
  bool getBoolForKey(const std::string& key, bool defaultValue);
  void setIntegerForKey(const std::string& key, int value);
  void setBoolForKey(const std::string& key, bool value);

  // Every write made while one is alive lands in the file together or not
  // at all. Nests: the outermost one commits.
  class Transaction {
   public:
    explicit Transaction(SettingsStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    SettingsStore& store_;
  };
  void beginTransaction();
  void commitTransaction();

  // While a scratch is on, writes are kept in memory only and read back
  // from there; when it ends they are dropped, and the file and every value
  // the session had are as they were before it began. The attract mode's
  // demo runs play a real game this way without leaving a trace in the
  // player's profile. Nests: the outermost end drops the values.
  void beginScratch();
  void endScratch();
  bool inScratch() const { return scratchDepth_ > 0; }

  // Called after every write with its key; lets a test stop the process
  // between two writes. Empty by default.
  void setWriteHook(std::function<void(const std::string& key)> hook) { writeHook_ = std::move(hook); }

  // While held, SQLite never copies its write-ahead log back into the file
  // on its own: that copy can take tens of milliseconds inside a frame of
  // flight. Every write still reaches the log file at once, so a process
  // killed while holding loses nothing. Releasing starts checkpoint().
  void holdCheckpoints(bool hold);
  bool checkpointsHeld() const { return checkpointsHeld_; }
  // Copies the log into the file, through a second connection on a thread
  // of its own, so the frame that asks does not wait for the disk.
  void checkpoint();
  // Waits for a checkpoint still running.
  void waitForCheckpoint();

  // Keys written since the last call (for the per-frame trace).
  std::vector<std::string> takeWrittenKeys();
  // Drops that record without handing it out; keeps its room, so an untraced
  // frame that wrote keys allocates nothing for it.
  void clearWrittenKeys() { written_.clear(); }

  // Called after each write the file has taken (not for a write that changed
  // nothing or one kept in memory only). The browser build copies the file
  // to the page's persistent storage from here; the desktop sets none.
  void setFlushedHook(std::function<void()> hook) { flushed_ = std::move(hook); }

  // Tables of their own beside the settings (zx::TextRows) write on this
  // connection, so a row written inside a Transaction lands with it or not
  // at all. Null while the values live in memory or the open transaction
  // could not be kept in the file.
  sqlite3* connection();
  bool inTransaction() const { return transactionDepth_ > 0; }
  // Runs the flushed hook for a write such a table made outside a transaction.
  void notifyFlushed() {
    if (flushed_) flushed_();
  }

  ~SettingsStore();

 private:
  SettingsStore() = default;
  void ensureOpen();
  bool openFile(bool quiet);
  // Another game has the profile: its values are read, nothing is written.
  bool playWithoutSaving(const char* why);
  void abandonTransaction();
  void loadSnapshot();
  void retryFileWhenDue();
  // The one line at closing naming every change the file does not hold.
  void logUnsaved() const;
  bool readValue(const std::string& key, int64_t& out);
  bool readFromFile(const std::string& key, int64_t& out);
  void writeValue(const std::string& key, int64_t value);
  bool putInFile(const std::string& key, int64_t value);
  bool exec(const char* sql);
  void flushPending();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  std::string path_;
  Mode mode_ = Mode::MEMORY;
  // Writes the file does not hold (yet): read first, tried again on the next
  // write while the file is open or being retried.
  std::unordered_map<std::string, int64_t> pending_;
  // The file's values when it is read but not kept open.
  std::unordered_map<std::string, int64_t> snapshot_;
  // What the file is known to hold: repeated reads and same-value writes
  // (some keys are written every physics step) skip SQLite.
  std::unordered_map<std::string, int64_t> cache_;
  // Written inside the open transaction, to be kept if its commit fails.
  std::unordered_map<std::string, int64_t> inTransaction_;
  int transactionDepth_ = 0;
  // The scratch's values, and how many scratches are open.
  std::unordered_map<std::string, int64_t> scratch_;
  int scratchDepth_ = 0;
  // The open transaction could not be kept in the file: its writes wait in
  // `pending_` and go to the file together when it ends.
  bool transactionFailed_ = false;
  // A file that could not be opened for a passing reason is tried again.
  bool retryFile_ = false;
  std::chrono::steady_clock::time_point nextRetry_{};
  std::vector<std::string> written_;
  std::function<void()> flushed_;
  std::function<void(const std::string&)> writeHook_;

  // Held while this process plays the file (one game per profile).
  profile_file::ProfileLock lock_;

  bool checkpointsHeld_ = false;
  std::thread checkpointer_;
};

}  // namespace zx
