// The real asset tree as symbolic links in a folder of the test's own, so a
// case can remove or replace single files without touching the build's tree.
#pragma once

#include <filesystem>

namespace zxtest {

inline void mirrorAssets(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::create_directories(to);
  for (const auto& e : std::filesystem::directory_iterator(from)) {
    if (e.is_directory())
      mirrorAssets(e.path(), to / e.path().filename());
    else
      std::filesystem::create_symlink(e.path(), to / e.path().filename());
  }
}

}  // namespace zxtest
