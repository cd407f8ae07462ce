#include "engine/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "engine/AssetLimits.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace zx {

namespace {

constexpr int kChannels = 32;

// The sound library under SDL prints its own lines to the error stream for
// every device it probes and misses; the game's one log line after the
// attempt says what happened, so the stream is muted while the device opens.
class QuietErrors {
 public:
  QuietErrors() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietErrors() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

struct MixerAudio::Impl {
  bool open = false;
  bool subsystem = false;
  std::unordered_map<std::string, Mix_Music*> music;
  std::unordered_map<std::string, Mix_Chunk*> effects;
  std::vector<std::string> missing;  // logged once each
  Mix_Music* current = nullptr;
  bool musicOn = false;  // what the game asked for, also when silent
  unsigned nextId = 0;
  std::vector<unsigned> channelId = std::vector<unsigned>(kChannels, 0);  // id now on each channel

  void noteMissing(const std::string& file) {
    if (std::find(missing.begin(), missing.end(), file) != missing.end()) return;
    missing.push_back(file);
    log("sound not found or unreadable: %s", file.c_str());
  }

  // A file too big for its kind, or an effect too long to decode whole
  // (effects are decoded into memory at once; music is streamed), is
  // refused: silence and a log line, as for a missing one.
  bool usable(const std::string& file, const std::string& path, bool effect) {
    std::string why;
    if (fileWithinLimit(path, why)) {
      const double seconds = effect ? oggSeconds(path) : 0;
      if (seconds <= kMaxEffectSeconds) return true;
      why = std::to_string(int(seconds)) + " s long, beyond the " + std::to_string(int(kMaxEffectSeconds)) +
            " s of an effect";
    }
    if (std::find(missing.begin(), missing.end(), file) == missing.end()) {
      missing.push_back(file);
      log("sound %s refused: %s", file.c_str(), why.c_str());
    }
    return false;
  }

  Mix_Music* loadMusic(const std::string& file) {
    auto it = music.find(file);
    if (it != music.end()) return it->second;
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    Mix_Music* m = path.empty() || !usable(file, path, false) ? nullptr : Mix_LoadMUS(path.c_str());
    if (!m) {
      noteMissing(file);
      return nullptr;
    }
    music[file] = m;
    return m;
  }

  Mix_Chunk* loadEffect(const std::string& file) {
    auto it = effects.find(file);
    if (it != effects.end()) return it->second;
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    Mix_Chunk* c = path.empty() || !usable(file, path, true) ? nullptr : Mix_LoadWAV(path.c_str());
    if (!c) {
      noteMissing(file);
      return nullptr;
    }
    effects[file] = c;
    return c;
  }

  int channelOf(unsigned id) const {
    // Unused channels hold 0, so without this test id 0 would match the first of them.
    if (id == 0) return -1;
    for (int ch = 0; ch < kChannels; ++ch)
      if (channelId[size_t(ch)] == id) return ch;
    return -1;
  }
};

MixerAudio::MixerAudio() : impl_(std::make_unique<Impl>()) {
  bool started = false, opened = false;
  {
    QuietErrors quiet;
    started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (started) {
      Mix_Init(MIX_INIT_OGG);
      opened = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    }
  }
  if (!started) {
    log("no audio device (%s): sound is off", SDL_GetError());
    return;
  }
  impl_->subsystem = true;
  if (!opened) {
    log("no audio device (%s): sound is off", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    impl_->subsystem = false;
    return;
  }
  Mix_AllocateChannels(kChannels);
  impl_->open = true;
}

MixerAudio::~MixerAudio() {
  if (impl_->open) {
    // Playback stops before the samples it reads are freed, and the samples go before the device
    // is closed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, c] : impl_->effects) Mix_FreeChunk(c);
    for (auto& [name, m] : impl_->music) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::isOpen() const {
  return impl_->open;
}

void MixerAudio::preloadBackgroundMusic(const std::string& file) {
  if (impl_->open) impl_->loadMusic(file);
}

void MixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
  // Recorded before the device check, because it is what isBackgroundMusicPlaying answers with
  // when there is no device.
  impl_->musicOn = true;
  if (!impl_->open) return;
  Mix_Music* m = impl_->loadMusic(file);
  if (!m) return;
  // For music 1 means play once, while for effects the count is of extra repeats, so there 0 means
  // once.
  if (Mix_PlayMusic(m, loop ? -1 : 1) == 0) impl_->current = m;
}

void MixerAudio::stopBackgroundMusic() {
  impl_->musicOn = false;
  if (impl_->open) Mix_HaltMusic();
}

void MixerAudio::pauseBackgroundMusic() {
  if (impl_->open) Mix_PauseMusic();
}

void MixerAudio::resumeBackgroundMusic() {
  if (impl_->open) Mix_ResumeMusic();
}

bool MixerAudio::isBackgroundMusicPlaying() const {
  if (!impl_->open) return impl_->musicOn;
  // Paused music still counts as playing.
  return Mix_PlayingMusic() != 0;
}

void MixerAudio::preloadEffect(const std::string& file) {
  if (impl_->open) impl_->loadEffect(file);
}

unsigned MixerAudio::playEffect(const std::string& file, bool loop, float, float pan, float gain) {
  if (!impl_->open) return ++impl_->nextId;  // silent: ids stay unique so stop calls are harmless
  Mix_Chunk* c = impl_->loadEffect(file);
  if (!c) return 0;
  // Gain and panning go on the free channel before it starts: set after the
  // start, the mixer thread can play a first buffer at the channel's old gain.
  const int ch = Mix_GroupAvailable(-1);
  if (ch < 0 || ch >= kChannels) return 0;  // every channel busy
  // Gain maps to 0..128, so 0.5 becomes 64.
  Mix_Volume(ch, int(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  float p = std::clamp(pan, -1.0f, 1.0f);
  if (std::fabs(p) < 0.01f) {
    Mix_SetPanning(ch, 255, 255);  // centred: no panning effect on the channel
  } else {
    // Moves level from one side to the other: pan 0.5 gives 64 left and 191 right, pan -1 gives
    // 254 and 0.
    Mix_SetPanning(ch, uint8_t(std::lround(127.0f * (1.0f - p))), uint8_t(std::lround(127.0f * (1.0f + p))));
  }
  if (Mix_PlayChannel(ch, c, loop ? -1 : 0) != ch) return 0;
  unsigned id = ++impl_->nextId;
  // Overwrites the number of whatever last used this channel, so an old id can no longer stop the
  // new sound.
  impl_->channelId[size_t(ch)] = id;
  return id;
}

void MixerAudio::stopEffect(unsigned id) {
  if (!impl_->open) return;
  int ch = impl_->channelOf(id);
  if (ch < 0) return;  // finished and its channel reused, or never played
  Mix_HaltChannel(ch);
  impl_->channelId[size_t(ch)] = 0;
}

bool MixerAudio::isEffectPlaying(unsigned id) const {
  if (!impl_->open) return false;
  int ch = impl_->channelOf(id);
  // The table entry stays when a sound ends by itself, until the channel is reused or stopped, so
  // a match alone proves nothing and the mixer is asked as well.
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void MixerAudio::pauseAllEffects() {
  if (impl_->open) Mix_Pause(-1);
}

void MixerAudio::resumeAllEffects() {
  if (impl_->open) Mix_Resume(-1);
}

void MixerAudio::stopAllEffects() {
  if (!impl_->open) return;
  Mix_HaltChannel(-1);
  std::fill(impl_->channelId.begin(), impl_->channelId.end(), 0u);
}

}  // namespace zx
