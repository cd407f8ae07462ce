// What stands at the profile's path, and whether its folder can take the
// files SQLite keeps beside it. The settings store asks before it opens,
// creates or moves anything.
#pragma once

#include <string>

namespace zx::profile_file {

enum class PathKind { MISSING, REGULAR, OTHER };

// What stands at `path`; for anything but a regular file (followed through
// a symbolic link) or nothing, `why` names it.
PathKind inspectPath(const std::string& path, std::string& why);
// Something (anything) stands at `path`, a dangling link included.
bool exists(const std::string& path);
// "" for a bare name, "/" for a file at the root.
std::string parentDir(const std::string& path);
// Creates every missing folder on the way to `dir`.
bool makeDirs(const std::string& dir);
// A file can be kept up to date only where its folder takes the log and
// index files next to it.
bool writable(const std::string& path);
// The path as an SQLite URI file name: everything but plain characters escaped.
std::string uriFor(const std::string& path);

}  // namespace zx::profile_file
