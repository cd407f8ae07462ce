// Asset lookup: a name is searched in each search path (relative to the asset
// root), then at the root itself. Names are relative and may not climb out of
// the root ("..", absolute paths and backslashes are refused).
//
// In the browser the page writes part of the tree after the game's first
// frame (a class's images, the sounds and fonts arrive while the splash
// shows); until then those files are there but empty. The platform tells
// through the arrival check; screens that read them wait for filesArrived().
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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

  // True once every asset file is in place: always, without a check.
  bool filesArrived() const { return !arrived_ || arrived_(); }
  void setArrivalCheck(std::function<bool()> arrived) { arrived_ = std::move(arrived); }

 private:
  std::string root_ = ".";
  std::vector<std::string> paths_;
  std::function<bool()> arrived_;
};

}  // namespace zx
