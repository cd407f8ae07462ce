// A small, independent reader for the game's sprite-sheet descriptors and PNG headers,
// so the content checks do not trust the engine code they are meant to feed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zxcontent {

struct SheetFrame {
  double x = 0, y = 0, w = 0, h = 0;  // rect in the texture, unrotated size
  bool rotated = false;
  double offsetX = 0, offsetY = 0;
  double colourX = 0, colourY = 0, colourW = 0, colourH = 0;  // sourceColorRect
  double sourceW = 0, sourceH = 0;
};

struct Sheet {
  std::string path;
  std::string textureFile;
  int format = 0;
  double sizeW = 0, sizeH = 0;
  std::map<std::string, SheetFrame> frames;
};

// Reads an XML property-list sheet; nullopt (with a reason) when it cannot be read.
std::optional<Sheet> readSheet(const std::string& path, std::string& error);

// Width and height from a PNG file's header; nullopt when it is not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& path);

bool fileExists(const std::string& path);

// All numbers of a text such as "{{1,2},{3,4}}".
std::vector<double> numbersIn(const std::string& text);

}  // namespace zxcontent
