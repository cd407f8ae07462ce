// The profile as an SQLite file: opening it as our store (WAL, checked,
// the settings table and its two statements), reading every value at once,
// and reading a stored value of any type as a number.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace zx::profile_file {

struct Attempt {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  int rc = 0;  // SQLITE_OK
  // The file is a sound database whose "settings" is not a table the store
  // can read and write (other columns, a view, a constraint or a trigger
  // that refuses writes): to be moved aside like a broken file.
  bool otherShape = false;
  std::string why;
};

// Opens the file as our store. On failure `db` is null and `rc` is SQLite's
// extended code of the step that failed (a failed quick check reads as corrupt).
Attempt tryOpen(const std::string& path);

// SQLite's verdict that the file is no database or a broken one.
bool isCorrupt(int rc);
// Another connection holds the file.
bool isBusy(int rc);

// Every key and value of the file `name` (a path or a URI, with `flags`
// for sqlite3_open_v2); false, with `out` empty, when it cannot be read.
bool readSnapshot(const std::string& name, int flags, std::unordered_map<std::string, int64_t>& out);

// Column `col` of the current row as a number: numbers outside the int64
// range saturate, a number written as text reads as that number; false for
// anything else (not-a-number, blobs, words, NULL).
bool storedNumber(sqlite3_stmt* st, int col, int64_t& out);

}  // namespace zx::profile_file
