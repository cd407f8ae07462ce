/*
 * Maps relative asset names to regular files below a root folder and reads them whole, as bytes or
 * as text. Both read calls resolve the name first, which applies the name check and takes the
 * first hit in search path order, then pass the path to one shared reader that enforces a size
 * limit. Refused names, oversized files and read errors are logged; a name that is simply not
 * found is not.
 */
#include "engine/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "engine/AssetLimits.h"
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
  // Paths reach the C library through c_str(), where an embedded NUL would cut the name short.
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  // Checks one slash-separated part at a time: "a/../b" is refused for its middle part, while
  // "a..b" passes.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

namespace {
bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty search path gives join("assets", "") = "assets/", and the slash test then makes the
// next join "assets/x" without doubling the slash.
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
  const std::string candidate = join(root_, name);
  if (isRegularFile(candidate)) return candidate;
  return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
  // Tested here first so that a refused name answers false without the log line
  // fullPathForFilename would write.
  if (!isSafeAssetName(name)) return false;
  return !fullPathForFilename(name).empty();
}

namespace {

// Reads the whole file once, straight into `out` (sized from the file, no
// second copy), refusing one bigger than its kind may be.
template <typename Bytes>
bool readWhole(const std::string& path, Bytes& out) {
  std::string why;
  if (!fileWithinLimit(path, why)) {
    log("FileUtils: \"%s\" refused: %s", path.c_str(), why.c_str());
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    log("FileUtils: cannot open \"%s\"", path.c_str());
    return false;
  }
  const uint64_t limit = maxFileBytes(path);
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  // ftell gives -1 on failure; the clamp makes that 0, and the loop below then reads the file in
  // growing steps.
  out.resize(size_t(std::clamp<long>(size, 0, long(limit))));
  size_t got = std::fread(out.data(), 1, out.size(), f);
  // A file that grew since it was measured is read no further than its limit.
  bool failed = std::ferror(f) != 0;
  // A full buffer may mean there is more, so one byte is probed. If it exists, the buffer doubles,
  // to at least 4096 but never past the limit: 5000 becomes 10000 when the limit allows.
  while (!failed && got == out.size() && out.size() < limit) {
    const int c = std::fgetc(f);
    if (c == EOF) break;
    out.resize(std::min<uint64_t>(limit, std::max<size_t>(out.size() * 2, 4096)));
    out[got++] = static_cast<typename Bytes::value_type>(c);
    got += std::fread(out.data() + got, 1, out.size() - got, f);
    failed = std::ferror(f) != 0;
  }
  out.resize(got);
  std::fclose(f);
  if (failed) log("FileUtils: read error on \"%s\"", path.c_str());
  return !failed;
}

}  // namespace

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
  const std::string path = fullPathForFilename(name);
  if (path.empty()) return std::nullopt;
  std::vector<uint8_t> data;
  if (!readWhole(path, data)) return std::nullopt;
  return data;
}

// An empty file and a failed read both give "" here; getDataFromFile tells them apart.
std::string FileUtils::getStringFromFile(const std::string& name) const {
  const std::string path = fullPathForFilename(name);
  std::string text;
  if (path.empty() || !readWhole(path, text)) return "";
  return text;
}

}  // namespace zx
