// A private folder under /tmp for one test's assets or profile, removed with
// the object. Shared by the flight and the obstacle tests.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace zxtest {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/zx-test-XXXXXX";
    path = mkdtemp(tmpl);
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

}  // namespace zxtest
