// Figures that change every few frames (the flight's distance and coin
// counters) drawn from one texture made once: every character they may show
// rendered side by side, each exactly as a Label with that one character
// would draw it. Changing the text only moves quads; no texture is rebuilt
// and nothing is allocated.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace zx {

// The pixels of a strip: one cell per character, all of one height.
struct GlyphStripImage {
  struct Cell {
    char ch = 0;
    int x = 0;        // left edge in the strip, in pixels
    int width = 0;    // the cell, ink and outline included
    int advance = 0;  // how far the pen moves on
  };
  Image image;
  std::vector<Cell> cells;
  int pad = 0;  // the outline's reach beyond the pen box, each side
};

// Renders the single-byte characters of `glyphs` at px pixels with an
// outline of outlinePx (0: none). False when the font cannot be opened.
bool renderGlyphStrip(const std::string& fontFile, int px, int outlinePx, Color4B text, Color4B outline,
                      const std::string& glyphs, GlyphStripImage& out);

class GlyphStripLabel : public Node {
 public:
  static constexpr size_t kMaxChars = 23;
  // glyphs: every character the label may show; others are skipped.
  static Ptr<GlyphStripLabel> create(const std::string& glyphs, const std::string& fontFile, float fontSize);
  GlyphStripLabel();

  void setTextColor(Color4B c);
  void enableOutline(Color4B color, int width);  // width in design units
  // At most kMaxChars characters; longer text is cut.
  void setString(const char* text);
  // Writes the integer and the suffix into the label's own buffer.
  void setNumber(int value, const char* suffix = "");
  const std::string& getString() const { return text_; }
  int stripRebuilds() const { return rebuilds_; }  // for tests

  // Follows the text as a Label's would; asking brings the strip up to date.
  Size getContentSize() const override;
  void visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) override;
  void draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) override;

 private:
  void rebuildIfNeeded() const;
  void layout() const;

  std::string glyphs_;
  std::string fontFile_;
  float fontSize_ = 12;
  Color4B textColor_ = Color4B::WHITE;
  int outlineWidth_ = 0;
  Color4B outlineColor_;
  std::string text_;  // short: lives inside the string, no heap
  mutable bool dirty_ = true;
  mutable float builtScale_ = 0;
  mutable int rebuilds_ = 0;
  // Labels of one font, size and style share one strip, so counters side by
  // side draw from one texture in one go.
  struct Shared {
    GlyphStripImage strip;
    Ptr<Texture> texture;
  };
  mutable std::shared_ptr<const Shared> shared_;
  mutable Ptr<Texture> texture_;
  mutable const GlyphStripImage* strip_ = nullptr;
  // Per character of text_: its cell, or -1 when the strip lacks it.
  mutable std::array<int, 256> cellOf_{};
};

}  // namespace zx
