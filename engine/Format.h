// printf-style formatting into a std::string ("%d m", "%.1f").
#pragma once

#include <cstdarg>
#include <string>

namespace zx {
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same with an argument list (for other printf-style front ends such as log).
std::string formatStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
}  // namespace zx
