// The fonts labels draw with: each (file, pixel size, outline width) opened
// once and kept open for the rest of the process.
#pragma once

#include <string>

struct _TTF_Font;

namespace zx::text {

using TTF_Font = ::_TTF_Font;

// The open font, or nullptr (logged once per file) when the file cannot be
// read or fonts are unavailable.
TTF_Font* openFont(const std::string& file, int px, int outline);

// Width in pixels of `s` on one line; 0 for empty text or an error.
int textWidth(TTF_Font* font, const std::string& s);

}  // namespace zx::text
