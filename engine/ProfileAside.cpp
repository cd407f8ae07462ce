#include "engine/ProfileAside.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "engine/ProfilePath.h"

namespace zx::profile_file {

namespace {

bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE  // glibc; the browser build's C library has no such call
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  if (exists(to)) {  // a file system without the no-replace flag
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string moveAside(const std::string& path) {
  const std::string base = path + ".corrupt-" + std::to_string(long(std::time(nullptr)));
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (exists(aside) || exists(aside + "-wal") || exists(aside + "-shm")) continue;
    if (!renameNoReplace(path, aside)) {
      if (errno == EEXIST) continue;
      return "";
    }
    // A log that belonged to the broken file must not be replayed into the new one.
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::string side = path + suffix;
      if (exists(side)) renameNoReplace(side, aside + suffix);
    }
    return aside;
  }
  errno = EEXIST;
  return "";
}

}  // namespace zx::profile_file
