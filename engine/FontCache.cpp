#include "engine/FontCache.h"

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <tuple>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace zx::text {

// One open font per (file, pixel size, outline width): outline is a font
// state and switching it flushes the glyph cache, so each gets its own.
TTF_Font* openFont(const std::string& file, int px, int outline) {
  static auto* fonts = new std::map<std::tuple<std::string, int, int>, TTF_Font*>();
  static auto* failed = new std::set<std::string>();
  auto key = std::make_tuple(file, px, outline);
  auto it = fonts->find(key);
  if (it != fonts->end()) return it->second;
  if (failed->count(file)) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (failed->insert(file).second) log("fonts unavailable: %s", TTF_GetError());
    return nullptr;
  }
  std::string path = FileUtils::getInstance().fullPathForFilename(file);
  TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), px);
  if (!font) {
    failed->insert(file);
    log("font not found or unreadable: %s", file.c_str());
    return nullptr;
  }
  if (outline > 0) TTF_SetFontOutline(font, outline);
  (*fonts)[key] = font;
  return font;
}

int textWidth(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace zx::text
