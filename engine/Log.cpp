/*
 * Formats a printf-style line once, then hands it to the installed sink or, without one, prints it
 * on stderr.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/Format.h"

namespace zx {

namespace {
std::function<void(const std::string&)>& sink() {
  // Built on first use, so logging works even during static initialisation elsewhere.
  static std::function<void(const std::string&)> s;
  return s;
}
}  // namespace

void log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = formatStringV(format, args);
  va_end(args);
  if (sink()) {
    sink()(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

void setLogSink(std::function<void(const std::string&)> s) {
  sink() = std::move(s);
}

}  // namespace zx
