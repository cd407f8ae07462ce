#include "app/AssetCheck.h"

#include "engine/FileUtils.h"

namespace {

// The fonts every screen's labels are made with.
constexpr const char* kFonts[] = {"fonts/Heading.ttf", "fonts/SubHeading.ttf", "fonts/SimpleText.ttf"};
// Body outlines of the copters and rocks, and the obstacle patterns.
constexpr const char* kData[] = {"Cop.json", "obsshape.json", "obsPattern.json"};

}  // namespace

std::vector<std::string> requiredAssets(const ResolutionClass& rc) {
  std::vector<std::string> names;
  // A sheet's texture is named like the sheet (the splash preloads it so).
  for (const std::string& sheet : rc.sheets) {
    names.push_back(sheet);
    names.push_back(sheet.substr(0, sheet.rfind('.')) + ".png");
  }
  names.insert(names.end(), std::begin(kData), std::end(kData));
  names.insert(names.end(), std::begin(kFonts), std::end(kFonts));
  return names;
}

std::vector<std::string> missingAssets(const std::string& root, const ResolutionClass& rc) {
  // The engine's own lookup, so a file counts as present exactly where the
  // game would find it.
  zx::FileUtils files;
  files.setAssetRoot(root);
  files.setSearchPaths(rc.searchPaths);
  std::vector<std::string> missing;
  for (const std::string& name : requiredAssets(rc))
    if (!files.isFileExist(name)) missing.push_back(name);
  return missing;
}

std::string missingAssetsLine(const std::string& root, const ResolutionClass& rc,
                              const std::vector<std::string>& missing) {
  std::string paths;
  for (const std::string& p : rc.searchPaths) paths += (paths.empty() ? "" : ", ") + p;
  std::string line = "asset folder \"" + root + "\" (" + rc.logLine + ": " + paths + ") lacks";
  for (size_t i = 0; i < missing.size(); ++i) line += (i ? ", " : " ") + missing[i];
  return line;
}
