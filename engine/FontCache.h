// The fonts labels draw with: each font file read once, and each (file,
// pixel size, outline width) opened once from its bytes and kept open for
// the rest of the process.
#pragma once

#include <string>
#include <vector>

struct _TTF_Font;

namespace zx::text {

using TTF_Font = ::_TTF_Font;

// Reads the font files now (at start-up), so no label reads one later.
void readFontFiles(const std::vector<std::string>& files);

// The open font, or nullptr (logged once per file) when the file cannot be
// read or fonts are unavailable.
TTF_Font* openFont(const std::string& file, int px, int outline);

// Width in pixels of `s` on one line; 0 for empty text or an error.
int textWidth(TTF_Font* font, const std::string& s);

}  // namespace zx::text
