// Moving a profile SQLite calls broken out of the way, with its log files,
// so a fresh one can start in its place and the old one stays for rescue.
#pragma once

#include <string>

namespace zx::profile_file {

// Moves the file and its log files to `<path>.corrupt-<time>[-n]`, a name no
// earlier copy (or its log files) holds; returns that name, or "" when the
// file could not be moved (errno says why).
std::string moveAside(const std::string& path);

}  // namespace zx::profile_file
