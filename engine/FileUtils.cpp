/*
 * Resolves relative asset names to regular files below a root folder and reads them whole into
 * memory. Both readers go through the same lookup, so they share its name check and search order.
 * The root is joined in at lookup time, so changing it also moves the search paths already set.
 */
#include "engine/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>

#include "engine/Log.h"

namespace zx {

FileUtils& FileUtils::getInstance() {
  static FileUtils instance;
  return instance;
}

void FileUtils::setAssetRoot(const std::string& dir) {
  root_ = dir.empty() ? std::string(".") : dir;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  paths_.clear();
  for (const std::string& p : paths) {
    // A search path is a folder under the root; an empty one means the root itself.
    if (!p.empty() && !isSafeAssetName(p)) {
      log("FileUtils: search path \"%s\" refused (outside the asset root)", p.c_str());
      continue;
    }
    paths_.push_back(p);
  }
}

bool FileUtils::isSafeAssetName(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  // An embedded NUL would cut the name short at c_str(), so the file opened would differ from the
  // name checked.
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    // Only a whole segment counts: "a/../b" is refused at its second segment, while "a..b" passes.
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

namespace {
bool isRegularFile(const std::string& path) {
  struct stat st {};
  // Folders do not count as a match, so the search goes on past them.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty search path adds no doubled slash: "assets" and "" give "assets/", then "x.png" gives
// "assets/x.png".
std::string join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}
}  // namespace

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (!isSafeAssetName(name)) {
    log("FileUtils: asset name \"%s\" refused (outside the asset root)", name.c_str());
    return "";
  }
  for (const std::string& p : paths_) {
    const std::string candidate = join(join(root_, p), name);
    if (isRegularFile(candidate)) return candidate;
  }
  // The root comes last, so a file in a search path hides one of the same name here.
  const std::string candidate = join(root_, name);
  if (isRegularFile(candidate)) return candidate;
  return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
  // Checked here first so that a refused name answers false without the log line of the lookup.
  if (!isSafeAssetName(name)) return false;
  return !fullPathForFilename(name).empty();
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
  const std::string path = fullPathForFilename(name);
  if (path.empty()) return std::nullopt;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    log("FileUtils: cannot open \"%s\"", path.c_str());
    return std::nullopt;
  }
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  // fread returns 0 both at the end and on an error, so the flag tells them apart; it must be read
  // before fclose. An empty file yields an empty vector, not nullopt.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    log("FileUtils: read error on \"%s\"", path.c_str());
    return std::nullopt;
  }
  return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
  auto data = getDataFromFile(name);
  if (!data) return "";
  return std::string(data->begin(), data->end());
}

}  // namespace zx
