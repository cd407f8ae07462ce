// Audio devices: the recorder's log that sound tests read, and the mixer
// device both with a (dummy) audio device and with none at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MixerAudio.h"

using namespace zx;

namespace {

// Checks two audio backends through the same kind of calls. The recorder turns calls into text
// lines, and its test compares that list with the expected one. The mixer tests pick an SDL driver
// through an environment variable, construct the mixer, then ask it what is playing. Effect ids
// tie the calls together: playEffect returns one, and stopEffect and isEffectPlaying take it back.
// An id of 0 means nothing was started.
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
  const std::vector<std::string> want = {"preloadBackgroundMusic bgm.ogg",
                                         "preloadEffect coin.ogg",
                                         "playBackgroundMusic bgm.ogg loop=1",
                                         "playEffect coin.ogg loop=0 -> " + std::to_string(first),
                                         "playEffect boost.ogg loop=1 -> " + std::to_string(second),
                                         "stopEffect " + std::to_string(second),
                                         "pauseAllEffects",
                                         "resumeAllEffects",
                                         "stopBackgroundMusic"};
  // Whole-vector comparison, so a missing, extra or reordered line fails. The play queries made
  // above must leave no line in the log.
  EXPECT_EQ(a.calls, want);
}

// Shared setup for the mixer tests. It remembers the driver variable that the tests overwrite,
// points file lookup at the test assets, and collects log lines so tests can count them.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* d = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the pointer from getenv may stop being valid once a test calls
    // setenv. Unset is stored as an empty string.
    savedDriver_ = d ? d : "";
    FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
    FileUtils::getInstance().setSearchPaths({});
    // The sink captures this, so TearDown has to remove it before the fixture is destroyed.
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
  // Set before the mixer is constructed, because isOpen is checked right after construction. The
  // dummy driver needs no sound hardware.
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
  // Ids keep growing even when an earlier sound has ended, which is what lets a stale id be told
  // from a current one.
  EXPECT_GT(b, a);
  mixer.stopEffect(a);
  EXPECT_TRUE(mixer.isEffectPlaying(b));
  // Pausing keeps sounds alive; stopping all ends them.
  mixer.pauseAllEffects();
  mixer.resumeAllEffects();
  EXPECT_TRUE(mixer.isEffectPlaying(b));
  mixer.stopAllEffects();
  EXPECT_FALSE(mixer.isEffectPlaying(b));

  // Music is tracked apart from effects: it starts after stopAllEffects and has its own pause,
  // resume and stop.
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
    unsigned id = mixer.playEffect("coin.ogg", true, 1, 0, 1);
    if (id == 0) continue;
    // Compared with the last id that played, since refused requests return 0 and are skipped
    // above.
    EXPECT_GT(id, last);
    last = id;
    ++playing;
  }
  // Looping keeps earlier sounds from ending and freeing a channel, so this counts simultaneous
  // sounds: at least 16 of the 40 requests must get an id.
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
  int mentions = 0;
  // Each matching line adds 1, so the failed preload and the failed play together may log the name
  // only once.
  for (const auto& l : logged) mentions += l.find("nothere.ogg") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

TEST_F(MixerTest, WithoutAnAudioDeviceEverythingIsSilentAndSafe) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  MixerAudio mixer;
  EXPECT_FALSE(mixer.isOpen());
  // An assertion that ends the test on failure, because the next line indexes the first entry.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("sound is off"), std::string::npos);
  mixer.preloadBackgroundMusic("bgm.ogg");
  mixer.preloadEffect("coin.ogg");
  mixer.playBackgroundMusic("bgm.ogg", true);
  EXPECT_TRUE(mixer.isBackgroundMusicPlaying());  // the game's wish is kept
  unsigned a = mixer.playEffect("coin.ogg", false, 1, 0, 1);
  unsigned b = mixer.playEffect("coin.ogg", true, 1, 0, 1);
  // Without a device ids are still nonzero and increasing, so callers need no special case.
  EXPECT_GT(a, 0u);
  EXPECT_GT(b, a);
  mixer.stopEffect(b);
  mixer.pauseAllEffects();
  mixer.resumeAllEffects();
  mixer.stopAllEffects();
  mixer.stopBackgroundMusic();
  EXPECT_FALSE(mixer.isBackgroundMusicPlaying());
  // Still the single line from construction: none of the calls above may log again.
  EXPECT_EQ(logged.size(), 1u);
}

}  // namespace
