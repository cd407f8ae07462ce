// printf-style formatting into a std::string ("%d m", "%.1f").
#pragma once

#include <string>

namespace zx {
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
}
