// Figures that change every few frames (the flight's distance and coin
// counters) drawn from one texture made once: every character they may show
// rendered side by side, each exactly as a Label with that one character
// would draw it. Changing the text only moves quads; no texture is rebuilt
// and nothing is allocated. A strip may hold the characters at a few sizes
// (faces), so a small mark beside a big figure draws from the same texture.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace zx {

// Characters of one size in a strip.
struct GlyphFace {
  std::string glyphs;
  float fontSize = 12;  // design units
};

// The pixels of a strip: one cell per character and face, side by side, each
// face's cells hung from the top edge and as high as that face's line.
struct GlyphStripImage {
  struct Cell {
    char ch = 0;
    int face = 0;
    int x = 0;        // left edge in the strip, in pixels
    int width = 0;    // the cell, ink and outline included
    int advance = 0;  // how far the pen moves on
  };
  Image image;
  std::vector<Cell> cells;
  std::vector<int> faceHeights;  // per face, in pixels, outline included
  int pad = 0;                   // the outline's reach beyond the pen box, each side
};

// A face to render: its characters and its size in pixels.
struct GlyphFacePixels {
  std::string glyphs;
  int px = 12;
};

// How both label kinds turn design units into pixels: a strip's character
// must come out exactly as a Label's would, so they share the scale, the
// rounding and the limits. Sizes are clamped before rounding so absurd ones
// stay defined.
float labelContentScale();
int labelPixels(float units, float scale);
int labelFontPixels(float fontSize, float scale);
int labelOutlinePixels(int width, float scale);  // 0: no outline
// A label's texture is out of date when the content scale moved since it
// was built, or when it was made before there was a renderer (no pixels on
// any device) and there is one now.
bool labelTextureOutdated(const Texture* texture, float builtScale, float scale);

// Renders the single-byte characters of each face at its size with an
// outline of outlinePx (0: none). False when the font cannot be opened.
bool renderGlyphStrip(const std::string& fontFile, const std::vector<GlyphFacePixels>& faces, int outlinePx,
                      Color4B text, Color4B outline, GlyphStripImage& out);

class GlyphStripLabel : public Node {
 public:
  static constexpr size_t kMaxChars = 23;
  // glyphs: every character the label may show; others are skipped.
  static Ptr<GlyphStripLabel> create(const std::string& glyphs, const std::string& fontFile, float fontSize);
  // Shows face `shown` of a strip holding all of `faces`: labels of one font,
  // style and list of faces draw from one texture, whichever face each shows.
  static Ptr<GlyphStripLabel> create(const std::vector<GlyphFace>& faces, size_t shown,
                                     const std::string& fontFile);
  GlyphStripLabel();

  void setTextColor(Color4B c);
  Color4B getTextColor() const { return textColor_; }
  void enableOutline(Color4B color, int width);  // width in design units
  // Keeps the strip of the present colours and outline for this label:
  // coming back to them later (a figure highlighted now and then) builds
  // nothing.
  void keepStyle();
  // At most kMaxChars characters; longer text is cut.
  void setString(const char* text);
  // Writes the integer and the suffix into the label's own buffer.
  void setNumber(int value, const char* suffix = "");
  const std::string& getString() const { return text_; }
  int stripRebuilds() const { return rebuilds_; }  // for tests
  // Whether its strip is still to find or make (at the next size query or
  // draw; the director's PaintAhead asks ahead).
  bool needsStrip() const { return dirty_; }
  const Texture* stripTexture() const { return texture_.get(); }  // for tests

  // Follows the text as a Label's would; asking brings the strip up to date.
  Size getContentSize() const override;
  void visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) override;
  void draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) override;
  bool contentBounds(Rect& out) const override;

 private:
  void rebuildIfNeeded() const;
  void layout() const;

  std::vector<GlyphFace> faces_;
  size_t shown_ = 0;
  std::string fontFile_;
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
  struct Kept {
    Color4B text, outline;
    int outlineWidth = 0;
    float scale = 0;
    std::shared_ptr<const Shared> shared;
  };
  std::vector<Kept> kept_;
  // Takes a strip of this label's faces and style.
  void adopt(const std::shared_ptr<const Shared>& strip) const;
  mutable Ptr<Texture> texture_;
  mutable const GlyphStripImage* strip_ = nullptr;
  // Per character of text_: its cell, or -1 when the strip lacks it.
  mutable std::array<int, 256> cellOf_{};
};

}  // namespace zx
