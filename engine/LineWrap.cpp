#include "engine/LineWrap.h"

namespace zx::text {

namespace {

size_t utf8Next(const std::string& s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

}  // namespace

// Breaks one paragraph into lines no wider than maxW pixels: at spaces,
// and inside a word only when the word alone is too wide.
void wrapParagraph(TTF_Font* font, const std::string& para, int maxW, std::vector<std::string>& out) {
  if (maxW <= 0 || textWidth(font, para) <= maxW) {
    out.push_back(para);
    return;
  }
  std::string line;
  size_t i = 0;
  while (i < para.size()) {
    size_t sp = para.find(' ', i);
    std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
    i = sp == std::string::npos ? para.size() : sp + 1;
    std::string candidate = line.empty() ? word : line + " " + word;
    if (textWidth(font, candidate) <= maxW) {
      line = candidate;
      continue;
    }
    if (!line.empty()) out.push_back(line);
    line.clear();
    // The word alone may still be too wide: cut it by characters.
    while (textWidth(font, word) > maxW) {
      size_t cut = 0, next = utf8Next(word, 0);
      while (next <= word.size() && textWidth(font, word.substr(0, next)) <= maxW) {
        cut = next;
        if (next >= word.size()) break;
        next = utf8Next(word, next);
      }
      if (cut == 0) cut = utf8Next(word, 0);  // at least one character per line
      out.push_back(word.substr(0, cut));
      word = word.substr(cut);
    }
    line = word;
  }
  if (!line.empty()) out.push_back(line);
}

}  // namespace zx::text
