// Text from a TrueType font. The texture is rebuilt only when the text or the
// style changes (lazily, at the next draw or size query).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"

namespace zx {

class Texture;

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
  // Makes now, in the label's present style, the texture of every text it
  // will show (the practice's dialogs, a panel's captions): switching to one
  // later takes its texture as made. A change of style or screen scale
  // forgets them (they are made again as shown).
  void prepare(const std::vector<std::string_view>& texts);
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

  // Content size follows the text; querying it brings the texture up to date.
  Size getContentSize() const override;
  int textureRebuilds() const { return rebuilds_; }  // for tests

  void visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) override;
  void draw(Renderer& renderer, const Affine& nodeToWorld, float opacity) override;
  bool contentBounds(Rect& out) const override;

 private:
  void rebuildIfDirty() const;
  void build() const;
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
  mutable bool dirty_ = true;
  mutable int rebuilds_ = 0;
  mutable float builtScale_ = 0;  // content scale the texture was made for
  mutable Ptr<Texture> texture_;
  struct Prepared {
    std::string text;
    Ptr<Texture> texture;
    Size size;
  };
  mutable std::vector<Prepared> prepared_;
  float preparedScale_ = 0;  // content scale the prepared textures were made for
};

}  // namespace zx
