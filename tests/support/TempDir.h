// Throw-away files for the tests of every folder: a private folder under the
// system's temporary directory, removed with the object, and a profile in one.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/SettingsStore.h"

namespace zxtest {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zx-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path + "/" + name, std::ios::binary) << text;
  }
  void remove(const std::string& name) const { std::filesystem::remove(path + "/" + name); }
  std::string path;
};

// A fresh profile: "profile.db" in a private folder that goes with the
// object. open() points the settings store at it, also again after a close
// to read back what was written; closing stays with the test, which knows
// when the game is done with the store.
class TempProfile {
 public:
  void open() const { zx::SettingsStore::getInstance().open(path); }
  // Deletes the profile's files, for a fresh start within the same test
  // (a set-up run again); the store must be closed.
  void erase() const {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  }
  TempDir dir;
  const std::string path = dir.path + "/profile.db";
};

}  // namespace zxtest
