// The command line's replays in the real binary: --record writes the run
// flown, --verify plays it without a window and holds it to its claims
// (exit 1 when they differ), and a file it cannot play the same way (a later
// version, other content, a damaged file, another screen) is refused with a
// clear message and exit 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempDir.h"

namespace {

struct Outcome {
  int code = -1;
  std::string out;
};

Outcome run(const zxtest::TempDir& dir, const std::string& options) {
  const std::string log = dir.path + "/out.txt";
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " ZX_BINARY_DIR "/zephyrix " +
                          options + " --profile " + dir.path + "/profile.db > " + log + " 2>&1";
  const int status = std::system(cmd.c_str());
  Outcome o;
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(log);
  o.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return o;
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const auto at = s.find(from);
  return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

TEST(VerifyReplay, HoldsARecordedRunToItsClaims) {
  zxtest::TempDir dir;
  // A climb, taps, then a dive into the ground.
  dir.write("play.txt",
            "60 key down left\n100 key up left\n120 key down w\n122 key up w\n140 key down right\n");
  const std::string rec = dir.path + "/run.txt";
  const Outcome flown = run(dir, "--headless --start run --size 1024x768 --seed 9 --frames 700 --input " +
                                     dir.path + "/play.txt --record " + rec);
  ASSERT_EQ(flown.code, 0) << flown.out;
  const std::string text = read(rec);
  ASSERT_NE(text.find("screen 1024x768"), std::string::npos) << text.substr(0, 300);
  const auto at = text.find("\ndistance ");
  ASSERT_NE(at, std::string::npos);
  const int distance = std::atoi(text.c_str() + at + 10);
  ASSERT_GT(distance, 0);

  const Outcome same = run(dir, "--headless --verify " + rec);
  EXPECT_EQ(same.code, 0) << same.out;
  EXPECT_NE(same.out.find("verify: distance " + std::to_string(distance) + "m"), std::string::npos)
      << same.out;

  struct Case {
    const char* what;
    std::string text;
    int code;
    const char* says;
  } cases[] = {
      {"a distance edited",
       replaced(text, "\ndistance " + std::to_string(distance) + "\n",
                "\ndistance " + std::to_string(distance + 1) + "\n"),
       1, "REJECTED"},
      {"coins edited", replaced(text, "\ncoins ", "\ncoins 9"), 1, "REJECTED"},
      {"a press taken out", replaced(text, "key down 27\n", "key up 27\n"), 1, "REJECTED"},
      {"a later version", replaced(text, "zephyrix-replay 1", "zephyrix-replay 9"), 2, "later version"},
      {"other content", replaced(text, "content ", "content 0"), 2, "other game content"},
      {"damaged", text.substr(0, text.size() / 3), 2, "--verify:"},
  };
  for (const Case& c : cases) {
    dir.write("edited.txt", c.text);
    const Outcome o = run(dir, "--headless --verify " + dir.path + "/edited.txt");
    EXPECT_EQ(o.code, c.code) << c.what << "\n" << o.out;
    EXPECT_NE(o.out.find(c.says), std::string::npos) << c.what << "\n" << o.out;
  }
  // Played at another screen size it would not fly the same.
  const Outcome other = run(dir, "--headless --size 1920x1080 --frames 10 --replay " + rec);
  EXPECT_EQ(other.code, 2) << other.out;
  EXPECT_NE(other.out.find("flown at 1024x768"), std::string::npos) << other.out;
  // Played as it is, it ends on the menu.
  const Outcome shown = run(dir, "--headless --frames 900 --replay " + rec);
  EXPECT_EQ(shown.code, 0) << shown.out;
}

}  // namespace
