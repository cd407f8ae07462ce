// Audio devices: the recorder's log that sound tests read, and the mixer
// device both with a (dummy) audio device and with none at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
#include "tests/support/TempDir.h"

using namespace zx;

namespace {

// Drives two audio devices through the same kind of calls: one is judged by the call log it keeps,
// the other by its sound ids, its playing state, the lines it logs and the samples it puts out.
// The mixer opens its device while being constructed, so each mixer test sets SDL's driver
// variables first. Its fixture points file lookup at the game's assets, collects log lines, and
// puts the driver variable back afterwards.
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
  // Ids start above zero because the mixer device returns 0 for an effect that does not play.
  EXPECT_GT(first, 0u);
  EXPECT_GT(second, first);
  // The log holds commands only: the two questions about whether music is playing leave no line,
  // and neither do the three numbers after an effect's loop flag.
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

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* d = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because a later setenv may invalidate the pointer from getenv. An unset
    // variable is kept as an empty string, which the teardown turns back into unset.
    savedDriver_ = d ? d : "";
    FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
    FileUtils::getInstance().setSearchPaths({});
    // The sink writes into this fixture, so the teardown must detach it before the fixture is
    // destroyed.
    setLogSink([this](const std::string& l) { logged.push_back(l); });
  }
  void TearDown() override {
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
  // Looped, so the sound cannot run out by itself and only the stop below can end it.
  unsigned a = mixer.playEffect("coptersound1.ogg", true, 1, 0, 1);
  ASSERT_GT(a, 0u);
  EXPECT_TRUE(mixer.isEffectPlaying(a));
  mixer.stopEffect(a);
  EXPECT_FALSE(mixer.isEffectPlaying(a));
  // The freed channel is reused: the old id must not reach the new sound.
  unsigned b = mixer.playEffect("coptersound1.ogg", true, 1, -0.5f, 0.5f);
  // Ids keep rising even when a channel is used again, which is what lets a late stop with the old
  // id miss the new sound.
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
  unsigned last = 0;
  int playing = 0;
  for (int i = 0; i < 40; ++i) {  // more than the channels: the surplus just doesn't play
    // Looping keeps each channel occupied, so the later requests really do find none free.
    unsigned id = mixer.playEffect("coin.ogg", true, 1, 0, 1);
    // 0 means the effect got no channel; it is not an id and must not enter the ordering check.
    if (id == 0) continue;
    EXPECT_GT(id, last);
    last = id;
    ++playing;
  }
  // A lower bound rather than the exact channel count, so the mixer may offer more.
  EXPECT_GE(playing, 16);
  mixer.stopAllEffects();
}

TEST_F(MixerTest, MissingSoundFileIsLoggedOnceAndPlaysNothing) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudio mixer;
  ASSERT_TRUE(mixer.isOpen());
  mixer.preloadEffect("nothere.ogg");
  // The second request for the same missing file must fail again but add no second line to the
  // log.
  EXPECT_EQ(mixer.playEffect("nothere.ogg", false, 1, 0, 1), 0u);
  mixer.playBackgroundMusic("../outside.ogg", true);
  int mentions = 0;
  // Adds 1 for each line that names the file, however often the name occurs in it.
  for (const auto& l : logged) mentions += l.find("nothere.ogg") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

// The first and last pages of an Ogg Vorbis stream at 44.1 kHz whose last
// granule says it lasts `seconds`.
std::string oggLasting(double seconds) {
  // The first page header takes 28 bytes, 27 fixed and one segment entry, and the Vorbis
  // identification packet follows. The checksums stay zero, so the result can be measured but is
  // not meant to be decoded.
  std::string first = "OggS" + std::string(24, '\0') + std::string("\x01vorbis", 7) + std::string(4, '\0') +
                      std::string(1, '\x02');  // version 0, two channels
  // The sample rate is stored low byte first: 44100 is 0xAC44, written as 44 AC 00 00.
  for (int i = 0; i < 4; ++i) first += char((44100 >> (8 * i)) & 0xff);
  first += std::string(16, '\0');
  const uint64_t samples = uint64_t(seconds * 44100);
  // The granule position sits 6 bytes into a page, after the tag, the version and the flags. For
  // 7200 s it holds 7200 * 44100 = 317520000 samples.
  std::string last = "OggS" + std::string(2, '\0');
  for (int i = 0; i < 8; ++i) last += char((samples >> (8 * i)) & 0xff);
  return first + std::string(4096, '\0') + last + std::string(16, '\0');
}

// Effects are decoded whole into memory: one too long or too big for its
// kind is refused before it is read (a line, then silence); music streams, so
// only its size is bounded.
TEST_F(MixerTest, SoundsTooLongOrTooBigAreRefusedUnread) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  zxtest::TempDir dir;
  // The temporary stream closes at the end of its statement, so the bytes are on disk before a
  // file is resized or read.
  std::ofstream(dir.path + "/long.ogg", std::ios::binary) << oggLasting(7200);
  std::ofstream(dir.path + "/huge.ogg", std::ios::binary) << oggLasting(1);
  // Shifting 64 left by 20 gives 67108864 bytes, the number the log line must name. The header
  // still belongs to a one-second sound, so it is the size that gets it refused.
  std::filesystem::resize_file(dir.path + "/huge.ogg", uint64_t(64) << 20);  // sparse: no disk taken
  std::ofstream(dir.path + "/huge-music.ogg", std::ios::binary) << oggLasting(1);
  std::filesystem::resize_file(dir.path + "/huge-music.ogg", uint64_t(64) << 20);
  FileUtils::getInstance().setAssetRoot(dir.path);
  MixerAudio mixer;
  ASSERT_TRUE(mixer.isOpen());
  const struct {
    const char* file;
    bool effect;
    const char* says;
  } cases[] = {{"long.ogg", true, "7200 s long"},
               {"huge.ogg", true, "67108864 bytes"},
               {"huge-music.ogg", false, "67108864 bytes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Emptied for each case, so a line from an earlier file cannot satisfy this one.
    logged.clear();
    if (c.effect) {
      mixer.preloadEffect(c.file);
      EXPECT_EQ(mixer.playEffect(c.file, false, 1, 0, 1), 0u);
    } else {
      mixer.playBackgroundMusic(c.file, true);
      EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
    }
    // The refusal and its reason must stand in the same line.
    const bool said = std::any_of(logged.begin(), logged.end(), [&](const std::string& l) {
      return l.find("refused") != std::string::npos && l.find(c.says) != std::string::npos;
    });
    EXPECT_TRUE(said) << (logged.empty() ? "no line" : logged.back());
  }
  // The asset root is shared by the whole process, and the temporary directory goes away with this
  // test.
  FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
}

TEST_F(MixerTest, WithoutAnAudioDeviceEverythingIsSilentAndSafe) {
  // A driver name SDL does not know makes opening the device fail, whatever hardware the machine
  // has.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  MixerAudio mixer;
  EXPECT_FALSE(mixer.isOpen());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("sound is off"), std::string::npos);
  mixer.preloadBackgroundMusic("bgm.ogg");
  mixer.preloadEffect("coin.ogg");
  mixer.playBackgroundMusic("bgm.ogg", true);
  EXPECT_TRUE(mixer.isBackgroundMusicPlaying());  // the game's wish is kept
  unsigned a = mixer.playEffect("coin.ogg", false, 1, 0, 1);
  unsigned b = mixer.playEffect("coin.ogg", true, 1, 0, 1);
  // Effects still get rising, nonzero ids without a device, so calling code that keeps them for a
  // later stop works unchanged.
  EXPECT_GT(a, 0u);
  EXPECT_GT(b, a);
  mixer.stopEffect(b);
  mixer.pauseAllEffects();
  mixer.resumeAllEffects();
  mixer.stopAllEffects();
  mixer.stopBackgroundMusic();
  EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
  // The one line from construction is all: none of the silent calls may add another.
  EXPECT_EQ(logged.size(), 1u);
}

struct MixCase {
  // Becomes part of the test's name and of the output file's name, so it must stay a plain word;
  // GoogleTest allows only letters, digits and underscores there.
  const char* name;
  float gain;
  bool audible;
};
// GoogleTest finds this by argument lookup and prints the name in failures; without it the case
// would appear as raw bytes.
void PrintTo(const MixCase& c, std::ostream* os) {
  *os << c.name;
}

class MixedOutput : public MixerTest, public ::testing::WithParamInterface<MixCase> {};

// The disk driver writes the real mix to a file (as fast as it can with no
// delay), so what an effect adds to the output can be measured.
TEST_P(MixedOutput, AnEffectReachesTheMixAtItsGain) {
  const MixCase& c = GetParam();
  // The process id and case name keep test processes running side by side from writing to the same
  // file.
  const std::string file =
      ::testing::TempDir() + "zx_mix_" + std::to_string(getpid()) + "_" + c.name + ".raw";
  // A file left from an earlier run would distort the size that the wait below relies on.
  std::filesystem::remove(file);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  int peak = 0;
  {
    // Lives in its own block so that the device is closed, and the file complete, before the
    // samples are read.
    MixerAudio mixer;
    ASSERT_TRUE(mixer.isOpen());
    mixer.preloadEffect("coin.ogg");
    ASSERT_GT(mixer.playEffect("coin.ogg", true, 1, 0, c.gain), 0u);
    // Wait (bounded) until the mixer has written a few seconds past this point.
    const auto start = std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
    // At most 1000 waits of 10 ms, about 10 s. The awaited 4 * 44100 * 4 = 705600 bytes are four
    // seconds of 16-bit stereo at 44.1 kHz.
    for (int i = 0; i < 1000; ++i) {
      if (std::filesystem::exists(file) && std::filesystem::file_size(file) > start + 4 * 44100 * 4) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    mixer.stopAllEffects();
  }
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  std::ifstream in(file, std::ios::binary);
  int16_t sample;
  // Reads one 16-bit sample at a time; the peak is taken after widening to int, since the
  // magnitude of -32768 does not fit in 16 bits.
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
    peak = std::max(peak, std::abs(int(sample)));
  std::filesystem::remove(file);
  if (c.audible) {
    // Full scale is 32768, so an audible effect must pass about 3% of it, while the muted one may
    // leave no more than a trace under 50.
    EXPECT_GT(peak, 1000) << c.name;
  } else {
    EXPECT_LT(peak, 50) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Gains, MixedOutput,
                         ::testing::Values(MixCase{"full", 1.0f, true}, MixCase{"muted", 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
