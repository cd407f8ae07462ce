// Music and sound effects by asset file name. The device behind it is the
// backend's (SDL_mixer, silent, or a recorder for tests); with no audio
// device the game runs silently.
#pragma once

#include <string>
#include <vector>

#include "engine/Ptr.h"

namespace zx {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void preloadBackgroundMusic(const std::string& file) = 0;
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;  // keeps it loaded
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;
  virtual void preloadEffect(const std::string& file) = 0;
  // Returns an id (> 0) for stopEffect; 0 when nothing could play.
  virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void stopAllEffects() = 0;
};

// Plays nothing, answers every call.
class SilentAudio : public AudioDevice {
 public:
  void preloadBackgroundMusic(const std::string&) override {}
  void playBackgroundMusic(const std::string&, bool) override { music_ = true; }
  void stopBackgroundMusic() override { music_ = false; }
  void pauseBackgroundMusic() override {}
  void resumeBackgroundMusic() override {}
  bool isBackgroundMusicPlaying() const override { return music_; }
  void preloadEffect(const std::string&) override {}
  unsigned playEffect(const std::string&, bool, float, float, float) override { return ++next_; }
  void stopEffect(unsigned) override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void stopAllEffects() override {}

 private:
  bool music_ = false;
  unsigned next_ = 0;
};

// Records every call as a text line ("playEffect coin.ogg loop=0 -> 3"), for tests.
class RecordingAudio : public SilentAudio {
 public:
  void preloadBackgroundMusic(const std::string& f) override;
  void playBackgroundMusic(const std::string& f, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  void preloadEffect(const std::string& f) override;
  unsigned playEffect(const std::string& f, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  std::vector<std::string> calls;
};

// The game's door to the current audio device.
class AudioEngine {
 public:
  static AudioEngine& getInstance();
  void setDevice(AudioDevice* device);  // not owned; null = silent
  AudioDevice& device();

 private:
  AudioDevice* device_ = nullptr;
  SilentAudio silent_;
};

}  // namespace zx
