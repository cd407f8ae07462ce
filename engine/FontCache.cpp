#include "engine/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace zx::text {

namespace {

// One font file: its bytes, read once, and one open font per (pixel size,
// outline width) made from them. Outline is a font state and switching it
// flushes the glyph cache, so each gets its own.
struct FontFile {
  std::vector<uint8_t> bytes;
  bool failed = false;
  std::map<std::pair<int, int>, TTF_Font*> open;
};

std::map<std::string, FontFile, std::less<>>& fontFiles() {
  static auto* files = new std::map<std::string, FontFile, std::less<>>();
  return *files;
}

FontFile& readFontFile(const std::string& file) {
  auto& files = fontFiles();
  auto it = files.find(file);
  if (it != files.end()) return it->second;
  FontFile& f = files[file];
  std::optional<std::vector<uint8_t>> data = FileUtils::getInstance().getDataFromFile(file);
  if (data && !data->empty()) {
    f.bytes = std::move(*data);
  } else {
    f.failed = true;
    log("font not found or unreadable: %s", file.c_str());
  }
  return f;
}

}  // namespace

void readFontFiles(const std::vector<std::string>& files) {
  for (const std::string& file : files) readFontFile(file);
}

TTF_Font* openFont(const std::string& file, int px, int outline) {
  FontFile& f = readFontFile(file);
  if (f.failed) return nullptr;
  auto it = f.open.find({px, outline});
  if (it != f.open.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    f.failed = true;
    log("fonts unavailable: %s", TTF_GetError());
    return nullptr;
  }
  // The bytes stay for the life of the process, as the fonts made from them.
  SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), int(f.bytes.size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
  if (!font) {
    f.failed = true;
    log("font not found or unreadable: %s", file.c_str());
    return nullptr;
  }
  if (outline > 0) TTF_SetFontOutline(font, outline);
  f.open[{px, outline}] = font;
  return font;
}

int textWidth(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace zx::text
