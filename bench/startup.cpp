// Start-up of the game binary per resolution class, headless: the time from
// starting the process to its first presented frame (the splash; the game
// logs "first frame presented" right after it), and the peak resident memory
// of a session that runs through the splash into the main menu.
//
//   bench_startup [runs per class] [game binary]   (default: the one built alongside)
//
// Goal: the first frame within 150 ms of the process start at class 1.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Launch {
  double firstFrameMs = -1;  // -1: the line never came
  double exitMs = 0;
  long peakRssKb = 0;
  int status = -1;
};

// Runs the game once; stderr is read line by line while it runs.
Launch launch(const char* binary, const std::string& size, int frames, const std::string& profile) {
  Launch out;
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return out;
  const std::string framesArg = std::to_string(frames);
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFd[1], STDERR_FILENO);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDOUT_FILENO);
    close(pipeFd[0]);
    close(pipeFd[1]);
    execl(binary, binary, "--headless", "--size", size.c_str(), "--frames", framesArg.c_str(), "--profile",
          profile.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFd[1]);
  std::string pending;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) {
    if (out.firstFrameMs >= 0) continue;
    pending.append(buf, size_t(n));
    if (pending.find("first frame presented") != std::string::npos)
      out.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  close(pipeFd[0]);
  rusage usage{};
  wait4(pid, &out.status, 0, &usage);
  out.exitMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  out.peakRssKb = usage.ru_maxrss;
  return out;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const char* binary = argc > 2 ? argv[2] : ZX_GAME_BINARY;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string dir = std::filesystem::temp_directory_path() / "zx-bench-startup";
  std::filesystem::create_directories(dir);
  struct Class {
    const char* name;
    const char* size;
  };
  const Class classes[] = {{"class 1", "1920x1080"}, {"class 2", "960x540"}, {"class 3", "1024x768"}};
  std::printf("startup: %s, headless, median of %d runs per class\n", binary, runs);
  std::printf("%-8s %10s | %12s %12s %12s | %14s %14s\n", "class", "size", "first p50", "first min",
              "first max", "peak RSS (MB)", "to menu (ms)");
  double class1 = 0;
  for (const Class& c : classes) {
    std::vector<double> first, rss, total;
    for (int i = 0; i < runs; ++i) {
      const std::string profile = dir + "/profile.db";
      for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(profile + ext);
      // 360 frames: the five seconds of splash, then the main menu for one more.
      const Launch l = launch(binary, c.size, 360, profile);
      if (l.firstFrameMs < 0 || !WIFEXITED(l.status) || WEXITSTATUS(l.status) != 0) {
        std::printf("%-8s %10s | the game failed (status %d)\n", c.name, c.size, l.status);
        return 1;
      }
      first.push_back(l.firstFrameMs);
      rss.push_back(double(l.peakRssKb) / 1024.0);
      total.push_back(l.exitMs);
    }
    const double f50 = median(first);
    if (c.name == classes[0].name) class1 = f50;
    std::printf("%-8s %10s | %10.1fms %10.1fms %10.1fms | %14.1f %14.0f\n", c.name, c.size, f50,
                *std::min_element(first.begin(), first.end()), *std::max_element(first.begin(), first.end()),
                median(rss), median(total));
  }
  std::printf("goal: first frame within 150 ms at class 1: %.1f ms, %s\n", class1,
              class1 <= 150 ? "met" : "MISSED");
  return 0;
}
