// Breaking a label's text into the lines it shows.
#pragma once

#include <string>
#include <vector>

#include "engine/FontCache.h"

namespace zx::text {

// Appends the lines of one paragraph (no newline in it) no wider than maxW
// pixels; maxW <= 0 keeps it on one line.
void wrapParagraph(TTF_Font* font, const std::string& para, int maxW, std::vector<std::string>& out);

}  // namespace zx::text
