// The game's one front end for its ten effects and the music. It honours
// the "SOUND" setting, remembers each effect's last id so a loop can be
// stopped, and keeps a playing flag per effect that outlives a one-shot
// sound until stopSound (callers use it to cue a sound once per episode).
#pragma once

#include <array>
#include <string>

class SoundManager {
 public:
  // REFUSED answers a continue or purchase the coins do not cover; NEWBEST
  // celebrates a new best distance on the results panel.
  enum sounds {
    WARNING = 0,
    COPTERSOUND1,
    COPTERSOUND2,
    EXPLOSION,
    COIN,
    CLICK,
    WOOSH,
    BOOST,
    REFUSED,
    NEWBEST
  };
  static constexpr int kCount = 10;

  static SoundManager* getInstance();
  // File name of an effect ("warning.ogg" ...), "" outside 0..kCount-1.
  static const char* fileFor(int sound);

  void playSound(sounds sound, bool loop);
  void stopSound(sounds sound);
  bool isPlaying(sounds sound) const;
  // Loads every effect and the music, so nothing is decoded when first played.
  void preloadAll();
  void playBg();
  void stopBg();
  void pauseAllSounds();
  void resumeAllSounds();
  void stopAllSound();

  struct Slot {
    std::string file;
    bool loop = false;
    bool playing = false;
    unsigned effectId = 0;
    bool hasId = false;
  };
  // An empty slot for an id outside 0..kCount-1.
  const Slot& slot(int sound) const {
    static const Slot none;
    return sound >= 0 && sound < kCount ? slots_[sound] : none;
  }
  // Tests start from a fresh manager.
  void resetForTests();

 private:
  SoundManager();
  void nameSlots();
  std::array<Slot, kCount> slots_{};
};
