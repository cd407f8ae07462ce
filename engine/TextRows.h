// Texts by integer key in a table of their own in the profile file, beside
// the settings of the SettingsStore (a replay of the best run of each copter).
// Rows are written on the store's connection, so a row written inside a
// SettingsStore::Transaction lands with the settings written there, or not at
// all. While the store is in a scratch nothing is written and every row reads
// as it was; without a usable file the rows written live in memory for the
// session, and a write the file refused is tried again with the next one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace zx {

class SettingsStore;

class TextRows {
 public:
  // `table`: letters, digits and '_' only (it is part of the statements).
  TextRows(SettingsStore& store, std::string table);

  std::optional<std::string> get(int64_t key);
  void put(int64_t key, const std::string& text);

 private:
  bool writeRow(int64_t key, const std::string& text);
  std::optional<std::string> readRow(int64_t key);

  SettingsStore& store_;
  std::string table_;
  // Rows the file has not taken yet, and the profile they belong to.
  std::map<int64_t, std::string> unsaved_;
  std::string unsavedPath_;
};

}  // namespace zx
