// One game at a time on a profile. Each game keeps the profile's values in
// memory and adds to them, so two games writing one file would each write
// back what the other never saw. The first game takes this lock; a second
// one finds it taken and plays from the file's values without saving.
#pragma once

#include <string>

namespace zx::profile_file {

class ProfileLock {
 public:
  ProfileLock() = default;
  ~ProfileLock() { release(); }
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  enum class Result { TAKEN, HELD_ELSEWHERE, FAILED };
  // Locks the file at `path` (created empty when missing) for this process.
  // FAILED: the lock could not be tried (the folder cannot be written, no
  // locks on this file system); the store then goes on without it.
  Result take(const std::string& path);
  // Let go only once SQLite has closed the file: closing a descriptor of the
  // file drops every lock SQLite holds on it in this process.
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace zx::profile_file
