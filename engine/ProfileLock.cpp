#include "engine/ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace zx::profile_file {

ProfileLock::Result ProfileLock::take(const std::string& path) {
  release();
#ifdef __EMSCRIPTEN__
  // The browser's file system lives in the page: no other process shares it.
  (void)path;
  return Result::TAKEN;
#else
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Result::FAILED;
  // flock() locks are apart from SQLite's byte-range locks on the same file.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return Result::TAKEN;
  }
  const bool elsewhere = errno == EWOULDBLOCK;
  ::close(fd);
  return elsewhere ? Result::HELD_ELSEWHERE : Result::FAILED;
#endif
}

void ProfileLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace zx::profile_file
