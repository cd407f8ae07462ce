/*
 * Renders characters into one transparent strip image in two passes. The first opens the fonts,
 * measures each character, keeps its fill coverage and places the cells from left to right; only
 * then is the image size known. The second draws each cell's outline and then its fill on top. The
 * result is reset on entry and again on failure, so a failed call leaves it empty.
 */
#include <SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/FontCache.h"
#include "engine/GlyphStrip.h"
#include "engine/TextCompositing.h"
#include "engine/TextCoverage.h"

namespace zx {

using text::composite;
using text::Coverage;
using text::openFont;
using text::render;
using text::textWidth;

bool renderGlyphStrip(const std::string& fontFile, const std::vector<GlyphFacePixels>& faces, int outlinePx,
                      Color4B text, Color4B outline, GlyphStripImage& out) {
  out = GlyphStripImage();
  constexpr int kGap = 2;  // clear pixels between cells, so filtering never mixes two
  struct Opened {
    TTF_Font* fill = nullptr;
    TTF_Font* outline = nullptr;
  };
  std::vector<Opened> fonts(faces.size());
  std::vector<Coverage> fills;
  int width = 0, height = 1, pad = 0;
  bool opened = !faces.empty();
  for (size_t f = 0; f < faces.size() && opened; ++f) {
    fonts[f].fill = openFont(fontFile, faces[f].px, 0);
    if (!fonts[f].fill) {
      opened = false;
      break;
    }
    fonts[f].outline = outlinePx > 0 ? openFont(fontFile, faces[f].px, outlinePx) : nullptr;
    pad = fonts[f].outline ? outlinePx : 0;
    const int faceHeight = std::max(1, TTF_FontLineSkip(fonts[f].fill)) + 2 * pad;
    out.faceHeights.push_back(faceHeight);
    height = std::max(height, faceHeight);
    for (char ch : faces[f].glyphs) {
      const std::string one(1, ch);
      GlyphStripImage::Cell cell;
      cell.ch = ch;
      cell.face = int(f);
      cell.advance = textWidth(fonts[f].fill, one);
      fills.emplace_back();
      render(fonts[f].fill, one, fills.back());  // an empty cell when the glyph will not render
      cell.x = width;
      // The wider of pen travel and ink, so a glyph that overhangs its advance is not cut: advance
      // 9, ink 11 and pad 2 make a cell of 15.
      cell.width = std::max(cell.advance, fills.back().w) + 2 * pad;
      width += cell.width + kGap;
      out.cells.push_back(cell);
    }
  }
  if (!opened || width <= 0) {
    out = GlyphStripImage();
    return false;
  }
  Image& img = out.image;
  img.width = width;
  img.height = height;
  img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 0);
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    // Alpha stays 0, but the colour is set so that filtering at the edge of the ink does not mix
    // in black.
    img.rgba[i] = text.r;
    img.rgba[i + 1] = text.g;
    img.rgba[i + 2] = text.b;
  }
  for (size_t i = 0; i < out.cells.size(); ++i) {
    const GlyphStripImage::Cell& cell = out.cells[i];
    TTF_Font* outlineFont = fonts[size_t(cell.face)].outline;
    Coverage c;
    if (outlineFont && render(outlineFont, std::string(1, cell.ch), c)) composite(img, c, cell.x, 0, outline);
    // fills runs parallel to out.cells. The shift by pad both ways centres the fill inside its
    // outline.
    if (fills[i].w > 0) composite(img, fills[i], cell.x + pad, pad, text);
  }
  out.pad = pad;
  return true;
}

}  // namespace zx
