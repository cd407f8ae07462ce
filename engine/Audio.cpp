/*
 * Writes audio calls down as text lines in call order, and hands the game its current device. The
 * recorder calls the silent base class where that keeps state, the music flag and the effect
 * counter, so its answers match silent play.
 */
#include "engine/Audio.h"

#include <string>

namespace zx {

void RecordingAudio::preloadBackgroundMusic(const std::string& f) {
  calls.push_back("preloadBackgroundMusic " + f);
}

void RecordingAudio::playBackgroundMusic(const std::string& f, bool loop) {
  SilentAudio::playBackgroundMusic(f, loop);
  calls.push_back("playBackgroundMusic " + f + " loop=" + (loop ? "1" : "0"));
}

void RecordingAudio::stopBackgroundMusic() {
  SilentAudio::stopBackgroundMusic();
  calls.push_back("stopBackgroundMusic");
}

void RecordingAudio::pauseBackgroundMusic() {
  calls.push_back("pauseBackgroundMusic");
}
void RecordingAudio::resumeBackgroundMusic() {
  calls.push_back("resumeBackgroundMusic");
}
void RecordingAudio::preloadEffect(const std::string& f) {
  calls.push_back("preloadEffect " + f);
}

unsigned RecordingAudio::playEffect(const std::string& f, bool loop, float pitch, float pan, float gain) {
  // Taken first because the line ends with the id: a first call for coin.ogg gives "playEffect
  // coin.ogg loop=0 -> 1". Pitch, pan and gain are not recorded.
  unsigned id = SilentAudio::playEffect(f, loop, pitch, pan, gain);
  calls.push_back("playEffect " + f + " loop=" + (loop ? "1" : "0") + " -> " + std::to_string(id));
  return id;
}

void RecordingAudio::stopEffect(unsigned id) {
  calls.push_back("stopEffect " + std::to_string(id));
}
void RecordingAudio::pauseAllEffects() {
  calls.push_back("pauseAllEffects");
}
void RecordingAudio::resumeAllEffects() {
  calls.push_back("resumeAllEffects");
}
void RecordingAudio::stopAllEffects() {
  calls.push_back("stopAllEffects");
}

AudioEngine& AudioEngine::getInstance() {
  static AudioEngine engine;
  return engine;
}

void AudioEngine::setDevice(AudioDevice* device) {
  device_ = device;
}

AudioDevice& AudioEngine::device() {
  // Falls back to the engine's own silent device, so callers need no null check. Fetch it anew
  // after setDevice.
  return device_ ? *device_ : silent_;
}

}  // namespace zx
