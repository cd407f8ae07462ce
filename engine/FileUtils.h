// Asset lookup: a name is searched in each search path (relative to the asset
// root), then at the root itself. Names are relative and may not climb out of
// the root ("..", absolute paths and backslashes are refused).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zx {

class FileUtils {
 public:
  static FileUtils& getInstance();
  void setAssetRoot(const std::string& dir);
  const std::string& getAssetRoot() const { return root_; }
  // Replaces the list (not appended).
  void setSearchPaths(const std::vector<std::string>& paths);
  const std::vector<std::string>& getSearchPaths() const { return paths_; }
  // Full path of the first match, or "" when not found or refused.
  std::string fullPathForFilename(const std::string& name) const;
  bool isFileExist(const std::string& name) const;
  std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;
  std::string getStringFromFile(const std::string& name) const;  // "" when missing
  static bool isSafeAssetName(const std::string& name);

 private:
  std::string root_ = ".";
  std::vector<std::string> paths_;
};

}  // namespace zx
