// What each resolution class loads, and where it finds it, for the content checks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "SheetReader.h"

namespace zxcontent {

struct ResolutionLayout {
  int cls;
  double designW, designH;
  std::vector<std::string> searchPaths;
  std::vector<std::string> sheets;
};

const std::vector<ResolutionLayout>& resolutionLayouts();
const ResolutionLayout& layoutOf(int cls);

// The asset tree the build made.
std::string assetRoot();

// Full path of an asset name through the class's search paths only ("" when absent).
std::string resolve(const ResolutionLayout& layout, const std::string& name);

struct LoadedFrame {
  SheetFrame frame;
  std::string sheet;
};

struct ClassFrames {
  std::map<std::string, LoadedFrame> frames;
  std::vector<std::string> problems;  // unreadable sheets, duplicate names
};

// Loads every sheet of the class, in order, as the game does at start-up.
ClassFrames loadClassFrames(const ResolutionLayout& layout);

// Every sprite-frame name the game asks for, and every plain image file.
const std::vector<std::string>& namedFrames();
const std::vector<std::string>& namedImageFiles();

}  // namespace zxcontent
