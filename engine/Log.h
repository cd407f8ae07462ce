// Plain diagnostic lines on stderr. Tests can capture them.
#pragma once

#include <functional>
#include <string>

namespace zx {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Replaces the output (null restores stderr).
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace zx
