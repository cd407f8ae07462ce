#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "engine/Audio.h"
#include "tests/support/HeapCounter.h"

namespace {

class SoundManagerTest : public TempProfile {
 protected:
  void SetUp() override {
    TempProfile::SetUp();
    zx::AudioEngine::getInstance().setDevice(&audio);
    sm = SoundManager::getInstance();
    sm->resetForTests();
  }
  void TearDown() override {
    zx::AudioEngine::getInstance().setDevice(nullptr);
    TempProfile::TearDown();
  }
  // The id the recorder returned in its last play line, 0 if none.
  unsigned lastId() const {
    for (auto it = audio.calls.rbegin(); it != audio.calls.rend(); ++it) {
      const auto arrow = it->find(" -> ");
      if (arrow != std::string::npos) return static_cast<unsigned>(std::stoul(it->substr(arrow + 4)));
    }
    return 0;
  }

  zx::RecordingAudio audio;
  SoundManager* sm = nullptr;
};

TEST_F(SoundManagerTest, SoundSettingGatesEveryPlayAndIsReadEachCall) {
  profile::set(profile::SOUND, false);
  sm->playSound(SoundManager::COIN, false);
  EXPECT_TRUE(audio.calls.empty());
  EXPECT_FALSE(sm->isPlaying(SoundManager::COIN));

  profile::set(profile::SOUND, true);
  sm->playSound(SoundManager::COIN, false);
  ASSERT_EQ(audio.calls.size(), 1u);
  EXPECT_EQ(audio.calls[0].rfind("playEffect coin.ogg loop=0", 0), 0u) << audio.calls[0];
  EXPECT_TRUE(sm->isPlaying(SoundManager::COIN));
}

TEST_F(SoundManagerTest, FileAndLoopModePerEffect) {
  struct Case {
    SoundManager::sounds sound;
    bool askLoop;
    std::string expect;  // start of the recorded line
  };
  const std::vector<Case> cases = {
      {SoundManager::WARNING, false, "playEffect warning.ogg loop=0"},
      {SoundManager::COPTERSOUND1, true, "playEffect coptersound1.ogg loop=1"},
      {SoundManager::COPTERSOUND2, true, "playEffect coptersound2.ogg loop=1"},
      {SoundManager::EXPLOSION, false, "playEffect explosion.ogg loop=0"},
      {SoundManager::COIN, false, "playEffect coin.ogg loop=0"},
      {SoundManager::CLICK, true, "playEffect click.ogg loop=0"},  // never loops
      {SoundManager::WOOSH, true, "playEffect woosh.ogg loop=1"},
      {SoundManager::BOOST, true, "playEffect boost.ogg loop=0"},  // never loops
  };
  for (const auto& c : cases) {
    audio.calls.clear();
    sm->playSound(c.sound, c.askLoop);
    ASSERT_EQ(audio.calls.size(), 1u) << c.expect;
    EXPECT_EQ(audio.calls[0].rfind(c.expect, 0), 0u) << audio.calls[0];
    EXPECT_EQ(sm->slot(c.sound).file, SoundManager::fileFor(c.sound));
    EXPECT_EQ(sm->slot(c.sound).loop, c.expect.back() == '1');
  }
}

TEST_F(SoundManagerTest, PlayingFlagOutlivesOneShotUntilStopped) {
  sm->playSound(SoundManager::WARNING, false);
  const unsigned first = lastId();
  sm->playSound(SoundManager::WARNING, false);  // overlaps; the slot keeps the newest id
  const unsigned second = lastId();
  ASSERT_NE(first, second);
  // The recorder never "finishes" a sound: the flag is the manager's own record.
  EXPECT_TRUE(sm->isPlaying(SoundManager::WARNING));
  audio.calls.clear();
  sm->stopSound(SoundManager::WARNING);
  EXPECT_EQ(audio.calls, std::vector<std::string>{"stopEffect " + std::to_string(second)});
  EXPECT_FALSE(sm->isPlaying(SoundManager::WARNING));
  // A second stop has no id left to send (it may have been reused by now).
  audio.calls.clear();
  sm->stopSound(SoundManager::WARNING);
  EXPECT_TRUE(audio.calls.empty());
}

TEST_F(SoundManagerTest, StopWithoutIdOnlyClearsAndIgnoresSoundSetting) {
  sm->stopSound(SoundManager::COPTERSOUND2);
  EXPECT_TRUE(audio.calls.empty());
  EXPECT_FALSE(sm->isPlaying(SoundManager::COPTERSOUND2));

  sm->playSound(SoundManager::COPTERSOUND2, true);
  const unsigned id = lastId();
  profile::set(profile::SOUND, false);
  sm->playSound(SoundManager::COPTERSOUND2, true);  // ignored: the slot keeps its values
  EXPECT_EQ(sm->slot(SoundManager::COPTERSOUND2).effectId, id);
  EXPECT_TRUE(sm->isPlaying(SoundManager::COPTERSOUND2));
  audio.calls.clear();
  sm->stopSound(SoundManager::COPTERSOUND2);  // stops with sound off too
  EXPECT_EQ(audio.calls, std::vector<std::string>{"stopEffect " + std::to_string(id)});
  EXPECT_FALSE(sm->isPlaying(SoundManager::COPTERSOUND2));
}

TEST_F(SoundManagerTest, OutOfRangeIdsAreIgnored) {
  for (int bad : {-1, SoundManager::kCount, 1000}) {
    const auto s = static_cast<SoundManager::sounds>(bad);
    sm->playSound(s, true);
    sm->stopSound(s);
    EXPECT_FALSE(sm->isPlaying(s)) << bad;
    EXPECT_STREQ(SoundManager::fileFor(bad), "") << bad;
  }
  EXPECT_TRUE(audio.calls.empty());
}

TEST_F(SoundManagerTest, MusicIgnoresMusicSettingAndPauseOrder) {
  profile::set(profile::MUSIC, false);
  sm->playBg();
  sm->pauseAllSounds();
  sm->resumeAllSounds();
  sm->stopBg();
  EXPECT_EQ(audio.calls, (std::vector<std::string>{
                             "playBackgroundMusic bgm.ogg loop=1", "pauseBackgroundMusic", "pauseAllEffects",
                             "resumeBackgroundMusic", "resumeAllEffects", "stopBackgroundMusic"}));
}

TEST_F(SoundManagerTest, StopAllLetsRotorLoopRestart) {
  sm->playSound(SoundManager::COPTERSOUND1, true);
  sm->stopAllSound();
  EXPECT_FALSE(sm->isPlaying(SoundManager::COPTERSOUND1));
  audio.calls.clear();
  // The rotor switch plays A only when A is not playing: it must start again.
  if (!sm->isPlaying(SoundManager::COPTERSOUND1)) sm->playSound(SoundManager::COPTERSOUND1, true);
  ASSERT_EQ(audio.calls.size(), 1u);
}

// The rotor sounds start and switch in flight; the first play of a sound
// whose file name is longer than a string's inline room must not allocate
// that name then.
TEST_F(SoundManagerTest, FirstPlaysInFlightAllocateNothing) {
  zx::SilentAudio silent;  // the recorder writes every call down; a real device does not
  zx::AudioEngine::getInstance().setDevice(&silent);
  profile::set(profile::SOUND, true);
  const long before = heapAllocations();
  for (int sound = 0; sound < SoundManager::kCount; ++sound)
    sm->playSound(SoundManager::sounds(sound), sound == SoundManager::COPTERSOUND1);
  EXPECT_EQ(heapAllocations() - before, 0);
  EXPECT_EQ(sm->slot(SoundManager::COPTERSOUND1).file, "coptersound1.ogg");
  EXPECT_TRUE(sm->isPlaying(SoundManager::COPTERSOUND1));
  zx::AudioEngine::getInstance().setDevice(&audio);
}

}  // namespace
