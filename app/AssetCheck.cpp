#include "app/AssetCheck.h"

#include <cstdio>

#include "engine/AssetLimits.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/PlistReader.h"

namespace {

// The fonts every screen's labels are made with.
constexpr const char* kFonts[] = {"fonts/Heading.ttf", "fonts/SubHeading.ttf", "fonts/SimpleText.ttf"};
// Body outlines of the copters and rocks, and the obstacle patterns.
constexpr const char* kData[] = {"Cop.json", "obsshape.json", "obsPattern.json"};

}  // namespace

std::vector<std::string> fontFiles() {
  return std::vector<std::string>(std::begin(kFonts), std::end(kFonts));
}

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

namespace {

std::string folderLine(const std::string& root, const ResolutionClass& rc, const char* verb,
                       const std::vector<std::string>& names) {
  std::string paths;
  for (const std::string& p : rc.searchPaths) paths += (paths.empty() ? "" : ", ") + p;
  std::string line = "asset folder \"" + root + "\" (" + rc.logLine + ": " + paths + ") " + verb;
  for (size_t i = 0; i < names.size(); ++i) line += (i ? ", " : " ") + names[i];
  return line;
}

// Why the sheet's property list cannot be used ("" when it can).
std::string sheetProblem(const zx::FileUtils& files, const std::string& name) {
  const std::string path = files.fullPathForFilename(name);
  std::string why;
  if (!zx::fileWithinLimit(path, why)) return why;
  zx::PlistValue root;
  if (!zx::PlistReader::parse(files.getStringFromFile(name), root, why)) return "not a property list: " + why;
  const zx::PlistValue* frames = root.find("frames");
  if (!frames || !frames->isDict()) return "no frames";
  return "";
}

// Why the texture cannot be used ("" when its header promises an image).
std::string textureProblem(const zx::FileUtils& files, const std::string& name) {
  const std::string path = files.fullPathForFilename(name);
  std::string why;
  if (!zx::fileWithinLimit(path, why)) return why;
  uint8_t head[32] = {};
  size_t got = 0;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  return zx::imageDecodable(head, got, why) ? "" : why;
}

}  // namespace

std::string missingAssetsLine(const std::string& root, const ResolutionClass& rc,
                              const std::vector<std::string>& missing) {
  return folderLine(root, rc, "lacks", missing);
}

std::vector<std::string> damagedAssets(const std::string& root, const ResolutionClass& rc) {
  zx::FileUtils files;
  files.setAssetRoot(root);
  files.setSearchPaths(rc.searchPaths);
  std::vector<std::string> damaged;
  for (const std::string& sheet : rc.sheets) {
    const std::string texture = sheet.substr(0, sheet.rfind('.')) + ".png";
    for (const auto& [name, why] :
         {std::pair{sheet, sheetProblem(files, sheet)}, std::pair{texture, textureProblem(files, texture)}})
      if (!why.empty()) damaged.push_back(name + " (" + why + ")");
  }
  return damaged;
}

std::string damagedAssetsLine(const std::string& root, const ResolutionClass& rc,
                              const std::vector<std::string>& damaged) {
  return folderLine(root, rc, "cannot use", damaged);
}
