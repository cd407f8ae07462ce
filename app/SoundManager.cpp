#include "app/SoundManager.h"

#include "app/ProfileKeys.h"
#include "engine/Audio.h"

namespace {
constexpr const char* kFiles[SoundManager::kCount] = {
    "warning.ogg", "coptersound1.ogg", "coptersound2.ogg", "explosion.ogg", "coin.ogg",
    "click.ogg",   "woosh.ogg",        "boost.ogg",        "refused.ogg",   "newbest.ogg"};
constexpr const char* kMusic = "bgm.ogg";

bool inRange(int sound) {
  return sound >= 0 && sound < SoundManager::kCount;
}
zx::AudioDevice& audio() {
  return zx::AudioEngine::getInstance().device();
}
}  // namespace

// Each slot holds its file's name from the start: a name longer than the
// string's inline room would otherwise be allocated by the first play, in
// the middle of a flight.
SoundManager::SoundManager() {
  nameSlots();
}

void SoundManager::nameSlots() {
  for (int i = 0; i < kCount; ++i) slots_[size_t(i)].file = kFiles[i];
}

SoundManager* SoundManager::getInstance() {
  static SoundManager* instance = new SoundManager();  // lives until the process ends
  return instance;
}

const char* SoundManager::fileFor(int sound) {
  return inRange(sound) ? kFiles[sound] : "";
}

void SoundManager::preloadAll() {
  audio().preloadBackgroundMusic(kMusic);
  for (const char* file : kFiles) audio().preloadEffect(file);
}

void SoundManager::playSound(sounds sound, bool loop) {
  // Read at every call so a switch in settings or pause applies at once.
  if (!profile::get(profile::SOUND)) return;
  if (!inRange(sound)) return;
  Slot& s = slots_[sound];
  s.loop = (sound == CLICK || sound == BOOST) ? false : loop;
  s.playing = true;
  s.effectId = audio().playEffect(s.file, s.loop, 1.0f, 0.0f, 1.0f);
  s.hasId = s.effectId != 0;
}

void SoundManager::stopSound(sounds sound) {
  if (!inRange(sound)) return;
  Slot& s = slots_[sound];
  if (s.hasId) audio().stopEffect(s.effectId);
  // Forget the id: a later stop must not silence an effect that reused it.
  s.hasId = false;
  s.playing = false;
}

bool SoundManager::isPlaying(sounds sound) const {
  return inRange(sound) && slots_[sound].playing;
}

void SoundManager::playBg() {
  audio().playBackgroundMusic(kMusic, true);
}

void SoundManager::stopBg() {
  audio().stopBackgroundMusic();
}

void SoundManager::pauseAllSounds() {
  audio().pauseBackgroundMusic();
  audio().pauseAllEffects();
}

void SoundManager::resumeAllSounds() {
  audio().resumeBackgroundMusic();
  audio().resumeAllEffects();
}

void SoundManager::stopAllSound() {
  audio().stopAllEffects();
  // Nothing sounds any more; a stale flag would keep a rotor loop from restarting.
  for (Slot& s : slots_) {
    s.playing = false;
    s.hasId = false;
  }
}

void SoundManager::resetForTests() {
  slots_ = {};
  nameSlots();
}
