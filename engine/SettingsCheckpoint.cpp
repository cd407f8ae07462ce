// The store's checkpoints: copying the write-ahead log back into the profile
// file, held off while a run flies and done off the main thread.
#include <sqlite3.h>

#include "engine/SettingsStore.h"
#include "engine/Threads.h"

namespace zx {

void SettingsStore::holdCheckpoints(bool hold) {
  if (hold == checkpointsHeld_) return;
  checkpointsHeld_ = hold;
  if (!db_) return;
  // 1000 pages is SQLite's own default for the automatic checkpoint.
  sqlite3_wal_autocheckpoint(db_, hold ? 0 : 1000);
  if (!hold) checkpoint();
}

void SettingsStore::checkpoint() {
  // The browser's store keeps no write-ahead log (its file system has no
  // shared memory for one), so there is nothing to copy, and no thread to do it.
  if (!db_ || !kThreadsAvailable) return;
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

}  // namespace zx
