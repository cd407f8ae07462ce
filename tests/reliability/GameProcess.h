// Runs the real zephyrix binary headless as a child process: to completion
// with a time limit, or in the background to be killed or watched.
#pragma once

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace reliability {

namespace fs = std::filesystem;

inline std::string gameBinary() {
  return ZX_BINARY_DIR "/zephyrix";
}

// A fresh folder under the temporary directory, removed with the object.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& what) {
    path = fs::temp_directory_path() / ("zx-rel-" + std::to_string(::getpid()) + "-" + what);
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
  fs::path path;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int exitCode = -1;  // when it exited
  int signal = 0;     // when a signal ended it
  bool timedOut = false;
  std::string err;  // what it wrote to stderr
};

class GameProcess {
 public:
  // Starts the binary with `args`; stderr goes to `errFile`, or into a pipe
  // read with waitForLine() when `errFile` is empty. `env` entries are
  // NAME=VALUE; `uid` >= 0 drops to that user first; `fileSizeLimit` >= 0
  // caps the size of every file it writes (bytes, as ulimit -f does).
  GameProcess(const std::vector<std::string>& args, const std::string& errFile,
              const std::vector<std::string>& env = {}, int uid = -1, long fileSizeLimit = -1)
      : errFile_(errFile) {
    int fds[2] = {-1, -1};
    if (errFile.empty() && ::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      if (uid >= 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(120);
      if (fileSizeLimit >= 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(fileSizeLimit);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(123);
      }
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
      for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
      if (errFile.empty()) {
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
      } else if (!std::freopen(errFile.c_str(), "w", stderr)) {
        ::_exit(121);
      }
      if (!std::freopen("/dev/null", "w", stdout)) ::_exit(121);
      std::vector<char*> argv;
      const std::string bin = gameBinary();
      argv.push_back(const_cast<char*>(bin.c_str()));
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(bin.c_str(), argv.data());
      ::_exit(122);
    }
    if (errFile.empty()) {
      ::close(fds[1]);
      errPipe_ = fds[0];
    }
  }
  ~GameProcess() {
    if (pid_ > 0 && !reaped_) kill();
    if (errPipe_ >= 0) ::close(errPipe_);
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  pid_t pid() const { return pid_; }

  // Blocks until the piped stderr has shown `what` `nth` times; false when
  // the pipe ends first.
  bool waitForLine(const std::string& what, int nth) {
    char chunk[4096];
    for (;;) {
      size_t seen = 0;
      for (size_t at = piped_.find(what); at != std::string::npos; at = piped_.find(what, at + 1)) ++seen;
      if (int(seen) >= nth) return true;
      const ssize_t n = ::read(errPipe_, chunk, sizeof chunk);
      if (n <= 0) return false;
      piped_.append(chunk, size_t(n));
    }
  }

  // Waits up to `seconds`; a child still running then is killed.
  Outcome wait(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Outcome o;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        o.timedOut = true;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    o.err = errFile_.empty() ? piped_ : slurp(errFile_);
    return o;
  }
  void kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }
  // Resident memory in kB, from /proc (0 when gone).
  long residentKb() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int errPipe_ = -1;
  std::string errFile_, piped_;
};

// Runs the binary to its end (at most `seconds`).
inline Outcome runGame(const std::vector<std::string>& args, const std::string& errFile, double seconds = 60,
                       const std::vector<std::string>& env = {}, int uid = -1, long fileSizeLimit = -1) {
  GameProcess p(args, errFile, env, uid, fileSizeLimit);
  return p.wait(seconds);
}

// Every key of a profile file with its value, and SQLite's verdict on it.
struct ProfileSnapshot {
  bool opened = false;
  std::string integrity;
  std::map<std::string, long long> values;
  std::map<long long, std::string> replays;  // the kept runs, by row
  long long operator[](const std::string& k) const {
    auto it = values.find(k);
    return it == values.end() ? 0 : it->second;
  }
};

inline ProfileSnapshot readProfile(const std::string& path) {
  ProfileSnapshot s;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return s;
  }
  s.opened = true;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    s.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      s.values[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db, "SELECT key, text FROM replays", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      s.replays[sqlite3_column_int64(st, 0)] = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return s;
}

inline void writeProfile(const std::string& path, const std::map<std::string, long long>& values) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value INTEGER)", nullptr,
               nullptr, nullptr);
  for (const auto& [k, v] : values) {
    const std::string sql = "INSERT OR REPLACE INTO settings VALUES ('" + k + "', " + std::to_string(v) + ")";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

// Touch positions at 1280 x 720 as fractions from the lower-left corner.
constexpr const char* kRetry = "0.306 0.294";
// Retry once the run's continue is used: with no continue between them,
// retry and home stand close together.
constexpr const char* kRetryAlone = "0.436 0.294";
constexpr const char* kHome = "0.672 0.294";
constexpr const char* kContinue = "0.49 0.206";

// Scripted play: dive into the ground, and on each results panel press
// retry; a pause and resume in every flight. Held controls are let go by a
// retry and a resume, so the dive is pressed again after each.
inline std::string retryLoopScript(int runs) {
  std::string s;
  auto at = [&s](int frame, const std::string& event) { s += std::to_string(frame) + " " + event + "\n"; };
  at(1, "key down right");
  for (int k = 0; k < runs; ++k) {
    const int b = k * 500;  // the retry that starts this run (none for the first)
    if (k > 0) {
      at(b, std::string("touch down ") + kRetry);
      at(b + 3, std::string("touch up ") + kRetry);
      at(b + 4, "key up right");
      at(b + 5, "key down right");
    }
    at(b + 100, "key down escape");
    at(b + 101, "key up escape");
    at(b + 120, "key down escape");
    at(b + 121, "key up escape");
    at(b + 122, "key up right");
    at(b + 123, "key down right");
  }
  return s;
}

inline int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

}  // namespace reliability
