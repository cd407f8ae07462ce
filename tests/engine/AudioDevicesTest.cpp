// Audio devices: the recorder's log that sound tests read, and the mixer
// device both with a (dummy) audio device and with none at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MixerAudio.h"

using namespace zx;

namespace {

// Exercises two audio back ends through the same kind of calls: a recorder whose text log is
// compared as a whole, and a mixer that plays through SDL. The mixer tests pick an SDL audio
// driver through the environment before they construct the mixer, so one fixture restores that
// variable and captures log lines. They cover effect ids, channel reuse, missing files and a
// device that fails to open. The last test has SDL write the mix to a file and measures its
// loudest sample.
TEST(RecordingAudioTest, LogsEveryCallAndHandsOutIncreasingIds) {
  RecordingAudio a;
  a.preloadBackgroundMusic("bgm.ogg");
  a.preloadEffect("coin.ogg");
  a.playBackgroundMusic("bgm.ogg", true);
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  unsigned first = a.playEffect("coin.ogg", false, 1, 0, 1);
  unsigned second = a.playEffect("boost.ogg", true, 1, 0, 1);
  a.stopEffect(second);
  a.pauseAllEffects();
  a.resumeAllEffects();
  a.stopBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  EXPECT_GT(first, 0u);
  EXPECT_GT(second, first);
  // The whole log is compared, so order counts and an extra entry fails too: the
  // isBackgroundMusicPlaying() queries must leave no trace. Ids are spliced in from the returned
  // values because only their order is fixed, not their numbers.
  const std::vector<std::string> want = {"preloadBackgroundMusic bgm.ogg",
                                         "preloadEffect coin.ogg",
                                         "playBackgroundMusic bgm.ogg loop=1",
                                         "playEffect coin.ogg loop=0 -> " + std::to_string(first),
                                         "playEffect boost.ogg loop=1 -> " + std::to_string(second),
                                         "stopEffect " + std::to_string(second),
                                         "pauseAllEffects",
                                         "resumeAllEffects",
                                         "stopBackgroundMusic"};
  EXPECT_EQ(a.calls, want);
}

// Keeps the process-wide state the mixer tests change, the driver variable and the log sink, from
// leaking into later tests.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* d = std::getenv("SDL_AUDIODRIVER");
    // An unset variable and an empty one are both stored as "", and TearDown unsets the variable
    // in either case.
    savedDriver_ = d ? d : "";
    FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
    FileUtils::getInstance().setSearchPaths({});
    setLogSink([this](const std::string& l) { logged.push_back(l); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it must be detached before the fixture is destroyed.
    setLogSink(nullptr);
    if (savedDriver_.empty())
      unsetenv("SDL_AUDIODRIVER");
    else
      setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
  }
  std::vector<std::string> logged;

 private:
  std::string savedDriver_;
};

TEST_F(MixerTest, WithADeviceEffectIdsStopOnlyTheirOwnSound) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudio mixer;
  ASSERT_TRUE(mixer.isOpen());
  mixer.preloadEffect("coptersound1.ogg");
  unsigned a = mixer.playEffect("coptersound1.ogg", true, 1, 0, 1);
  ASSERT_GT(a, 0u);
  EXPECT_TRUE(mixer.isEffectPlaying(a));
  mixer.stopEffect(a);
  EXPECT_FALSE(mixer.isEffectPlaying(a));
  // The freed channel is reused: the old id must not reach the new sound.
  unsigned b = mixer.playEffect("coptersound1.ogg", true, 1, -0.5f, 0.5f);
  EXPECT_GT(b, a);
  mixer.stopEffect(a);
  EXPECT_TRUE(mixer.isEffectPlaying(b));
  // Pausing keeps sounds alive; stopping all ends them.
  mixer.pauseAllEffects();
  mixer.resumeAllEffects();
  EXPECT_TRUE(mixer.isEffectPlaying(b));
  mixer.stopAllEffects();
  EXPECT_FALSE(mixer.isEffectPlaying(b));

  mixer.playBackgroundMusic("bgm.ogg", true);
  EXPECT_TRUE(mixer.isBackgroundMusicPlaying());
  mixer.pauseBackgroundMusic();
  mixer.resumeBackgroundMusic();
  mixer.stopBackgroundMusic();
  EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
}

TEST_F(MixerTest, ManyEffectsAtOnceGetDistinctIds) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudio mixer;
  ASSERT_TRUE(mixer.isOpen());
  // Id 0 means nothing was played, so starting from 0 lets the first real id pass the strictly
  // increasing check.
  unsigned last = 0;
  int playing = 0;
  // The effects loop, so none ends by itself and frees a channel while the later ones are
  // requested.
  for (int i = 0; i < 40; ++i) {  // more than the channels: the surplus just doesn't play
    unsigned id = mixer.playEffect("coin.ogg", true, 1, 0, 1);
    if (id == 0) continue;
    EXPECT_GT(id, last);
    last = id;
    ++playing;
  }
  EXPECT_GE(playing, 16);
  mixer.stopAllEffects();
}

TEST_F(MixerTest, MissingSoundFileIsLoggedOnceAndPlaysNothing) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudio mixer;
  ASSERT_TRUE(mixer.isOpen());
  mixer.preloadEffect("nothere.ogg");
  EXPECT_EQ(mixer.playEffect("nothere.ogg", false, 1, 0, 1), 0u);
  mixer.playBackgroundMusic("../outside.ogg", true);
  // Preloading and playing both ask for the same absent file, yet just one line may name it. The
  // path outside the asset root is not counted here.
  int mentions = 0;
  for (const auto& l : logged) mentions += l.find("nothere.ogg") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

TEST_F(MixerTest, WithoutAnAudioDeviceEverythingIsSilentAndSafe) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  MixerAudio mixer;
  EXPECT_FALSE(mixer.isOpen());
  // One line is logged while the mixer is constructed. The same count at the end shows that the
  // calls in between add nothing.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("sound is off"), std::string::npos);
  mixer.preloadBackgroundMusic("bgm.ogg");
  mixer.preloadEffect("coin.ogg");
  mixer.playBackgroundMusic("bgm.ogg", true);
  EXPECT_TRUE(mixer.isBackgroundMusicPlaying());  // the game's wish is kept
  unsigned a = mixer.playEffect("coin.ogg", false, 1, 0, 1);
  unsigned b = mixer.playEffect("coin.ogg", true, 1, 0, 1);
  EXPECT_GT(a, 0u);
  EXPECT_GT(b, a);
  mixer.stopEffect(b);
  mixer.pauseAllEffects();
  mixer.resumeAllEffects();
  mixer.stopAllEffects();
  mixer.stopBackgroundMusic();
  EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
  EXPECT_EQ(logged.size(), 1u);
}

struct MixCase {
  const char* name;
  float gain;
  bool audible;
};
// GoogleTest finds this overload by argument type and prints the case name instead of raw bytes.
void PrintTo(const MixCase& c, std::ostream* os) {
  *os << c.name;
}

class MixedOutput : public MixerTest, public ::testing::WithParamInterface<MixCase> {};

// The disk driver writes the real mix to a file (as fast as it can with no
// delay), so what an effect adds to the output can be measured.
TEST_P(MixedOutput, AnEffectReachesTheMixAtItsGain) {
  const MixCase& c = GetParam();
  // The process id and case name keep test processes running at the same time from sharing a file.
  const std::string file =
      ::testing::TempDir() + "zx_mix_" + std::to_string(getpid()) + "_" + c.name + ".raw";
  std::filesystem::remove(file);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  int peak = 0;
  {
    // The inner scope destroys the mixer before the file is read back.
    MixerAudio mixer;
    ASSERT_TRUE(mixer.isOpen());
    mixer.preloadEffect("coin.ogg");
    ASSERT_GT(mixer.playEffect("coin.ogg", true, 1, 0, c.gain), 0u);
    // Wait (bounded) until the mixer has written a few seconds past this point.
    const auto start = std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
    for (int i = 0; i < 1000; ++i) {
      // The margin is 4 * 44100 * 4 = 705600 bytes. After 1000 waits of 10 ms, about ten seconds,
      // the loop gives up and the peak check decides.
      if (std::filesystem::exists(file) && std::filesystem::file_size(file) > start + 4 * 44100 * 4) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    mixer.stopAllEffects();
  }
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  std::ifstream in(file, std::ios::binary);
  int16_t sample;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
    peak = std::max(peak, std::abs(int(sample)));
  std::filesystem::remove(file);
  // A 16-bit sample reaches 32768 in magnitude, so the limits of 1000 and 50 leave a wide gap
  // between heard and muted without depending on the exact waveform.
  if (c.audible) {
    EXPECT_GT(peak, 1000) << c.name;
  } else {
    EXPECT_LT(peak, 50) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Gains, MixedOutput,
                         ::testing::Values(MixCase{"full", 1.0f, true}, MixCase{"muted", 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
