/*
 * Answers questions about a path by asking the file system anew on each call, and builds folders
 * and URI names. Nothing is remembered between calls, so an answer holds only for the moment it
 * was given. writable() relies on parentDir(), whose empty result it reads as the current folder.
 */
#include "engine/ProfilePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zx::profile_file {

bool makeDirs(const std::string& dir) {
  if (dir.empty()) return true;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 steps over a leading slash: "/a/b" makes "/a", then, at npos, the
    // whole "/a/b".
    pos = dir.find('/', pos + 1);
    partial = dir.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  // mkdir also reports EEXIST for a plain file of that name, so this last look decides.
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentDir(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

PathKind inspectPath(const std::string& path, std::string& why) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    // ENOTDIR: a parent on the way is not a folder, so nothing can stand here.
    if (errno == ENOENT || errno == ENOTDIR) return PathKind::MISSING;
    why = std::string("cannot be looked at (") + std::strerror(errno) + ")";
    return PathKind::OTHER;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = "a symbolic link to nothing";
    return PathKind::OTHER;
  }
  if (S_ISREG(st.st_mode)) return PathKind::REGULAR;
  if (S_ISDIR(st.st_mode))
    why = "a folder";
  else if (S_ISFIFO(st.st_mode))
    why = "a named pipe";
  else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
    why = "a device";
  else if (S_ISSOCK(st.st_mode))
    why = "a socket";
  else
    why = "not a regular file";
  return PathKind::OTHER;
}

bool writable(const std::string& path) {
  const std::string dir = parentDir(path);
  return ::access(path.c_str(), W_OK) == 0 && ::access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
}

std::string uriFor(const std::string& path) {
  std::string out = "file:";
  // Unsigned, because std::isalnum is undefined for negative values; each escaped byte gives two
  // hex digits, a space "%20".
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace zx::profile_file
