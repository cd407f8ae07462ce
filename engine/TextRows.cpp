/*
 * Keeps texts by integer key in one SQLite table, with a map in memory in front of it. A put goes
 * into the map first and is then moved to the table; a get looks in the map before the table, so
 * it sees the latest text whether or not the file has taken it. The map belongs to one profile
 * path: it is passed over as soon as the store's path differs, and emptied by the next put outside
 * a scratch.
 */
#include "engine/TextRows.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/SettingsStore.h"

namespace zx {

namespace {

std::optional<std::string> selectRow(sqlite3* db, const std::string& table, int64_t key) {
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT text FROM " + table + " WHERE key = ?1";
  // No table yet: no row.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return std::nullopt;
  sqlite3_bind_int64(st, 1, key);
  std::optional<std::string> out;
  if (sqlite3_step(st) == SQLITE_ROW) {
    // A NULL text leaves the result empty, the same answer as a missing row.
    if (const unsigned char* text = sqlite3_column_text(st, 0))
      out = std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(st, 0)));
  }
  sqlite3_finalize(st);
  return out;
}

}  // namespace

TextRows::TextRows(SettingsStore& store, std::string table) : store_(store), table_(std::move(table)) {}

std::optional<std::string> TextRows::readRow(int64_t key) {
  if (sqlite3* db = store_.connection()) return selectRow(db, table_, key);
  // A profile read but not written (read-only): its rows are still shown.
  std::error_code ec;
  if (store_.path().empty() || !std::filesystem::is_regular_file(store_.path(), ec)) return std::nullopt;
  sqlite3* ro = nullptr;
  std::optional<std::string> out;
  if (sqlite3_open_v2(store_.path().c_str(), &ro, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    out = selectRow(ro, table_, key);
  // SQLite usually hands out a handle even when the open fails, so it is closed on both paths;
  // closing a null one does nothing.
  sqlite3_close(ro);
  return out;
}

std::optional<std::string> TextRows::get(int64_t key) {
  if (unsavedPath_ == store_.path()) {
    auto u = unsaved_.find(key);
    if (u != unsaved_.end()) return u->second;
  }
  return readRow(key);
}

bool TextRows::writeRow(int64_t key, const std::string& text) {
  sqlite3* db = store_.connection();
  if (!db) return false;
  const std::string create = "CREATE TABLE IF NOT EXISTS " + table_ + " (key INTEGER PRIMARY KEY, text TEXT)";
  if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  sqlite3_stmt* st = nullptr;
  const std::string sql = "INSERT OR REPLACE INTO " + table_ + " (key, text) VALUES (?1, ?2)";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
  sqlite3_bind_int64(st, 1, key);
  sqlite3_bind_text(st, 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
  const bool done = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  // Inside a transaction the row is not final until the commit, so no flush is reported from here.
  if (done && !store_.inTransaction()) store_.notifyFlushed();
  return done;
}

void TextRows::put(int64_t key, const std::string& text) {
  if (store_.inScratch()) return;
  if (unsavedPath_ != store_.path()) {
    unsaved_.clear();
    unsavedPath_ = store_.path();
  }
  // A newer text replaces one still waiting under the same key. With rows 3 and 7 waiting, a put
  // of 5 tries 3, 5, 7 in that order; if 5 fails, 3 has left the map while 5 and 7 stay.
  unsaved_[key] = text;
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    if (!writeRow(it->first, it->second)) {
      log("TextRows: %s row %lld kept in memory; saved with the next write", table_.c_str(),
          static_cast<long long>(it->first));
      return;
    }
    it = unsaved_.erase(it);
  }
}

}  // namespace zx
