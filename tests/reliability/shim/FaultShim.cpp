// Preloaded into the game (LD_PRELOAD) to fail its profile writes the way a
// full or failing disk does. Every write to a file whose path holds
// ZX_FAULT_PATH (the profile, its log and its index) is counted, from 1;
// writes ZX_FAULT_FROM to ZX_FAULT_FROM + ZX_FAULT_COUNT - 1 fail with
// ZX_FAULT_ERRNO ("ENOSPC" or "EIO"); a count of 0 fails every one from
// there on, and ZX_FAULT_FROM 0 fails none (counting only). At exit the
// counts go to ZX_FAULT_REPORT as "writes N failed M".
#include <dlfcn.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Window {
  const char* path = std::getenv("ZX_FAULT_PATH");
  long from = std::getenv("ZX_FAULT_FROM") ? std::atol(std::getenv("ZX_FAULT_FROM")) : 0;
  long count = std::getenv("ZX_FAULT_COUNT") ? std::atol(std::getenv("ZX_FAULT_COUNT")) : 0;
  int error =
      std::getenv("ZX_FAULT_ERRNO") && std::strcmp(std::getenv("ZX_FAULT_ERRNO"), "EIO") == 0 ? EIO : ENOSPC;
  std::atomic<long> writes{0}, failed{0};

  ~Window() {
    const char* report = std::getenv("ZX_FAULT_REPORT");
    if (!report) return;
    if (FILE* f = std::fopen(report, "w")) {
      std::fprintf(f, "writes %ld failed %ld\n", writes.load(), failed.load());
      std::fclose(f);
    }
  }

  bool profileFile(int fd) const {
    if (!path || !*path || fd <= 2) return false;
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    return std::strstr(target, path) != nullptr;
  }

  // True when this write is to fail (errno is set).
  bool fails(int fd) {
    if (!profileFile(fd)) return false;
    const long n = ++writes;
    if (from <= 0 || n < from || (count > 0 && n >= from + count)) return false;
    ++failed;
    errno = error;
    return true;
  }
};

Window& window() {
  static Window w;
  return w;
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
  static auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  if (window().fails(fd)) return -1;
  return next(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (window().fails(fd)) return -1;
  return next(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
  static auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  if (window().fails(fd)) return -1;
  return next(fd, buf, n, at);
}

ssize_t writev(int fd, const struct iovec* v, int n) {
  static auto next = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
  if (window().fails(fd)) return -1;
  return next(fd, v, n);
}

}  // extern "C"
