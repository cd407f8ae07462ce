#include "engine/Format.h"

#include <cstdarg>
#include <cstdio>

namespace zx {

std::string formatStringV(const char* format, va_list args) {
  // Most texts (counters, log lines) fit a stack buffer: formatted there
  // once, a short result then lives inside the string itself and touches no
  // heap at all. Only longer ones are formatted a second time at full size.
  char local[256];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(local, sizeof local, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  if (size_t(n) < sizeof local) return std::string(local, size_t(n));
  std::string out(size_t(n), '\0');
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  return out;
}

std::string formatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = formatStringV(format, args);
  va_end(args);
  return out;
}

}  // namespace zx
