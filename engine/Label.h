// Text from a TrueType font. The text is laid out when its size is asked
// for, and painted into a texture at the first draw after a change (or
// ahead, by paint(), while an earlier picture still shows): nothing is
// painted twice for the same text and style.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"

namespace zx {

class Texture;
struct Image;
namespace text {
struct Coverage;
}

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
 public:
  // fontSize in design units. A zero box size means the label is exactly as
  // large as its text; otherwise text wraps to the box width and is aligned
  // inside the box.
  static Ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                  Size dimensions = Size(0, 0), TextHAlignment hAlign = TextHAlignment::LEFT,
                                  TextVAlignment vAlign = TextVAlignment::TOP);
  Label();
  ~Label() override;

  // Reads these font files now, at start-up: no label reads a file later
  // (each size is then made from the bytes read).
  static void readFonts(const std::vector<std::string>& fontFiles);

  // Showing a text made ahead with `prepare` builds nothing.
  void setString(std::string_view text);
  // Has the texture of every text it will show (the practice's dialogs, a
  // panel's captions) made ahead, in the label's style at the time: by the
  // director's PaintAhead in the frames after its scene comes in, else with
  // the label's first draw. Switching to one later takes its texture as
  // made. A change of style or screen scale forgets them (they are made
  // again as shown).
  void prepare(const std::vector<std::string_view>& texts);
  // Makes the next of the texts still to make ahead.
  void prepareOne();
  bool preparing() const { return !toPrepare_.empty(); }
  const std::string& getString() const { return text_; }
  void setTextColor(Color4B c);
  Color4B getTextColor() const { return textColor_; }
  void enableOutline(Color4B color, int width);  // width in design units
  void enableGlow(Color4B color);
  void disableEffects();
  void setDimensions(float width, float height);
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setSystemFontSize(float size);
  float getFontSize() const { return fontSize_; }

  // Content size follows the text; querying it lays the text out (no pixels).
  Size getContentSize() const override;
  int textureRebuilds() const { return rebuilds_; }  // for tests
  // Whether the next draw would paint the texture first.
  bool needsPaint() const;
  // The same, told without laying the text out: false only when painted and
  // unchanged since (a new content scale or device still needs a paint).
  bool mayNeedPaint() const { return dirty_ || !painted_ || job_ != nullptr || !toPrepare_.empty(); }
  // Paints the texture now if it is out of date; returns paintCost() when it
  // painted, else 0.
  long paint() const;
  // What painting this text costs, in pixels filled (a glow counts thrice).
  long paintCost() const;
  // Paints the next part of the texture (a line's fill, outline, glow or the
  // glow's blur, or laying a line into the image; the texture comes with
  // the last): true once the texture is painted. paint() finishes the rest.
  bool paintPart() const;
  // How many parts painting takes, about alike in cost.
  int paintParts() const;

  void visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) override;
  void draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) override;
  bool contentBounds(Rect& out) const override;

 private:
  // Where the lines go, in pixels, for the text and style as they are.
  struct Layout {
    int px = 0, outline = 0, glow = 0, pad = 0, skip = 1, top = 0, width = 0, height = 0;
    std::vector<std::string> lines;
    bool drawable = false;
  };
  void layoutIfDirty() const;
  struct PaintJob;
  void layLine(Image& img, size_t line, const text::Coverage& fill, const text::Coverage* edge,
               const text::Coverage* glowHalo, int glowRadius, int spread) const;
  void finishPaint(const Image* img) const;
  void restyled();  // a style setter changed what the texture looks like

  std::string text_;
  std::string fontFile_;
  float fontSize_ = 12;
  Size dimensions_;
  TextHAlignment hAlign_ = TextHAlignment::LEFT;
  TextVAlignment vAlign_ = TextVAlignment::TOP;
  Color4B textColor_ = Color4B::WHITE;
  int outlineWidth_ = 0;
  Color4B outlineColor_;
  bool glow_ = false;
  Color4B glowColor_;
  mutable bool dirty_ = true;     // the layout is out of date
  mutable bool painted_ = false;  // the texture matches the layout
  mutable Layout layout_;
  mutable std::unique_ptr<PaintJob> job_;  // a texture painted a part at a time
  struct Prepared {
    std::string text;
    Ptr<Texture> texture;
    Size size;
  };
  mutable std::vector<Prepared> prepared_;
  std::vector<std::string> toPrepare_;  // texts still to make ahead
  float preparedScale_ = 0;             // content scale the prepared textures were made for
  mutable int rebuilds_ = 0;
  mutable float builtScale_ = 0;  // content scale the texture was made for
  mutable Ptr<Texture> texture_;
};

}  // namespace zx
