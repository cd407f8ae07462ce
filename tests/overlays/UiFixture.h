// Shared set-up for the overlay and menu tests: a design canvas, a fresh
// profile in a temporary file, a recording game-services bridge and audio
// device, the real sheets, and interface frames of fixed sizes so hit boxes
// do not depend on the art.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AchievementUnlock.h"
#include "app/GameServices.h"
#include "app/ResolutionClass.h"
#include "app/SoundManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrame.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestProcess.h"

class RecordingServices : public GameServices {
 public:
  bool signedIn = false;
  bool signInSucceeds = false;
  int signInCalls = 0, showAchievementsCalls = 0;
  int preloadFullscreen = 0, showFullscreen = 0, preloadVideo = 0, showVideo = 0;
  int bannerShown = 0, bannerHidden = 0;
  std::vector<std::string> screens, unlocked;

  bool isSignedIn() override { return signedIn; }
  void signIn() override {
    ++signInCalls;
    if (signInSucceeds) signedIn = true;
  }
  void showAchievements() override { ++showAchievementsCalls; }
  void unlockAchievement(const std::string& id) override { unlocked.push_back(id); }
  void showBannerAd() override { ++bannerShown; }
  void showBannerAd(int) override { ++bannerShown; }
  void hideBannerAd() override { ++bannerHidden; }
  void hideBannerAd(int) override { ++bannerHidden; }
  void preloadFullscreenAd() override { ++preloadFullscreen; }
  void showFullscreenAd() override { ++showFullscreen; }
  void preloadVideoAd() override { ++preloadVideo; }
  void showVideoAd() override { ++showVideo; }
  void setAnalyticsScreenName(const std::string& name) override { screens.push_back(name); }
};

// Interface frames at fixed pixel sizes (no texture: tests never draw).
struct FrameSize {
  const char* name;
  float w, h;
};
inline constexpr FrameSize kTestFrames[] = {
    {"buttonbg.png", 220, 220}, {"pause.png", 120, 120},    {"up.png", 240, 200},
    {"coin.png", 60, 60},       {"shooting.png", 160, 140}, {"play.png", 180, 180},
    {"music.png", 150, 150},    {"soundon.png", 150, 150},  {"off.png", 150, 150},
    {"cost.png", 300, 110},     {"retry.png", 170, 170},    {"home.png", 170, 170},
    {"store.png", 150, 150},    {"settings.png", 150, 150}, {"ach.png", 150, 150},
    {"credits.png", 150, 150},  {"stats.png", 150, 150},    {"zephyrix.png", 900, 200},
    {"tarnwild.png", 900, 200}, {"cloud.png", 200, 100},    {"norrock.png", 200, 200},
    {"volrock.png", 200, 200},  {"farvrock.png", 100, 100}, {"spinrock.png", 200, 200},
    {"farsrock.png", 100, 100}, {"farnrock.png", 100, 100},
};

class UiFixture : public ::testing::Test {
 protected:
  // Surface size in pixels; the design canvas is 2560 x 1440 with no borders.
  void setUpCanvas(float w, float h) {
    auto& d = zx::Director::getInstance();
    d.reset();
    d.setFrameSize(w, h);
    d.setDesignResolutionSize(2560, 1440, zx::ResolutionPolicy::NO_BORDER);
  }

  void SetUp() override {
    setUpCanvas(1920, 1080);
    zx::FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
    const ResolutionClass rc = pickResolutionClass(1920, 1080);
    zx::FileUtils::getInstance().setSearchPaths(rc.searchPaths);
    for (const std::string& sheet : rc.sheets)
      zx::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    if (useRealArt()) return finishSetUp();
    for (const FrameSize& f : kTestFrames) {
      auto frame = std::make_shared<zx::SpriteFrame>();
      frame->rect = zx::Rect(0, 0, f.w, f.h);
      frame->originalSize = zx::Size(f.w, f.h);
      zx::SpriteFrameCache::getInstance().addSpriteFrame(f.name, frame);
    }
    finishSetUp();
  }

  // The interface frames keep the art's sizes (the copter's mass comes from
  // its picture either way).
  virtual bool useRealArt() const { return false; }

  // Whatever ran before in this process (a whole binary runs in one), the
  // test meets what a fresh process would: the random source at its
  // headless seed, no achievements waiting for the trace, no written keys.
  void finishSetUp() {
    zx::seedRandom(1);
    takeAchievementsSent();
    profile.erase();
    profile.open();
    zx::SettingsStore::getInstance().clearWrittenKeys();
    services = RecordingServices();
    audio.calls.clear();
    GameServices::setInstance(&services);
    zx::AudioEngine::getInstance().setDevice(&audio);
    SoundManager::getInstance()->resetForTests();
  }

  void TearDown() override {
    zx::Director::getInstance().reset();
    zxtest::provideDesktopServices();
    zx::AudioEngine::getInstance().setDevice(nullptr);
    zx::SettingsStore::getInstance().close();
  }

  int clicks() const {
    int n = 0;
    for (const auto& c : audio.calls)
      if (c.find("playEffect click.ogg") != std::string::npos) ++n;
    return n;
  }

  static void frames(int n) {
    for (int i = 0; i < n; ++i) zx::Director::getInstance().drawFrame(1.0f / 60.0f, false);
  }

  zxtest::TempProfile profile;
  RecordingServices services;
  zx::RecordingAudio audio;
};
