// Where no sound device can be opened, the game says so in one line of its
// own: the sound library's probes print nothing of theirs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

TEST(SoundDeviceLogTest, AMissingSoundDeviceIsOneLine) {
  zxtest::TempDir dir;
  // A window (offscreen) opens the real sound device; a test machine has
  // none, or one that opens: either way no probe line may get through.
  const std::string log = dir.path + "/run.log";
  // The sound library keeps its configuration until the process ends, which
  // a leak check of the sanitizer build would report: not ours to check here.
  const std::string cmd =
      "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=alsa SDL_VIDEODRIVER=offscreen " ZX_BINARY_DIR
      "/zephyrix --frames 3 --profile '" +
      dir.path + "/profile.db' > '" + log + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(log);
  int soundLines = 0;
  for (std::string line; std::getline(in, line);) {
    EXPECT_NE(line.rfind("ALSA lib", 0), 0u) << "a probe line: " << line;
    if (line.find("no audio device") != std::string::npos) ++soundLines;
  }
  EXPECT_LE(soundLines, 1);
}

}  // namespace
