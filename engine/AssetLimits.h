// How big each kind of file the game reads may be. Every limit stands well
// above what the game ships (in brackets), so a damaged or hostile file is
// refused with a log line before it is read whole, and the game falls back
// as for a missing one:
//   outline and pattern JSON 4 MiB (10 KB), sheet property lists 1 MiB (7 KB),
//   images 16 MiB (600 KB; and kMaxImageSide in ImageIO.h), sounds 32 MiB
//   (1.3 MB), anything else 16 MiB (fonts: 760 KB);
//   an effect sound at most 30 s long (2 s): effects are decoded whole into
//   memory, music is streamed.
#pragma once

#include <cstdint>
#include <string>

namespace zx {

// The most bytes a file of this name (by its extension) may hold.
uint64_t maxFileBytes(const std::string& name);
// False, with `why`, when the file at `path` is bigger than its kind may be
// (or cannot be looked at).
bool fileWithinLimit(const std::string& path, std::string& why);

constexpr double kMaxEffectSeconds = 30;
// The length of an Ogg Vorbis file from its first and last pages, in
// seconds; negative when the file is not one.
double oggSeconds(const std::string& path);

}  // namespace zx
