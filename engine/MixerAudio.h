// The SDL_mixer audio device: music and effects by asset name, effects on
// 32 mixing channels. Without a usable audio device it stays silent (one log
// line) and still answers every call, so the game carries on. Effects take
// gain (0..1) and pan (-1 left .. 1 right); pitch is not supported and ignored.
#pragma once

#include <memory>
#include <string>

#include "engine/Audio.h"

namespace zx {

class MixerAudio : public AudioDevice {
 public:
  MixerAudio();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  // True when an audio device was opened.
  bool isOpen() const;

  void preloadBackgroundMusic(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  bool isBackgroundMusicPlaying() const override;
  void preloadEffect(const std::string& file) override;
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;

  // Whether the effect with this id is still sounding (tests, diagnostics).
  bool isEffectPlaying(unsigned id) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zx
