/*
 * Holds the per-class tables of sheets, search folders and design sizes, and turns them into
 * loaded frames for the content checks. A check takes a layout, loadClassFrames finds each of its
 * sheets through resolve and parses it with readSheet, and the result is one map of frames by name
 * plus a list of problems. The tables and name lists are function-local statics built on first
 * use, so references to them stay valid for the rest of the run.
 */
#include "ClassAssets.h"

#include <set>

namespace zxcontent {

const std::vector<ResolutionLayout>& resolutionLayouts() {
  static const std::vector<std::string> common = {"commonexplosionsheet.plist", "commonsheet1.plist",
                                                  "commonsheet2.plist", "titlesheet.plist"};
  static const std::vector<ResolutionLayout> layouts = [] {
    std::vector<ResolutionLayout> l;
    l.push_back({1,
                 2560,
                 1440,
                 {"firstRes", "common"},
                 {"classicsheet.plist", "hawkfirstressheet.plist", "obsheetfirstres.plist",
                  "rotorcar1sheet.plist", "zephyrixsheet.plist", "thebirdfirstressheet.plist"}});
    l.push_back({2,
                 960,
                 540,
                 {"secondRes"},
                 {"classicsheet.plist", "expolsionsheet.plist", "menusheet.plist", "metalhawksheet.plist",
                  "obsheet.plist", "rotorcar.plist", "spritesheet2.plist", "thebirdsheet.plist",
                  "titlesheet.plist"}});
    l.push_back({3,
                 2048,
                 1536,
                 {"thirdRes", "common"},
                 {"classic3sheet.plist", "hawk3sheet.plist", "thirdressheet1.plist", "rotorcar3sheet.plist",
                  "zephyrix3sheet.plist", "thebird3sheet.plist"}});
    // These are vector positions, not class numbers: 0 and 2 are classes 1 and 3, the two whose
    // search paths include "common". Class 2 searches only "secondRes" and lists its own
    // "titlesheet.plist". Inserting or reordering layouts above means changing these positions
    // too.
    for (int i : {0, 2}) l[i].sheets.insert(l[i].sheets.end(), common.begin(), common.end());
    return l;
  }();
  return layouts;
}

const ResolutionLayout& layoutOf(int cls) {
  for (const auto& l : resolutionLayouts())
    if (l.cls == cls) return l;
  // An unknown class number gets the class 1 layout instead of an error, so a mistyped number goes
  // unnoticed here.
  return resolutionLayouts().front();
}

std::string assetRoot() {
  return ZX_ASSET_DIR;
}

std::string resolve(const ResolutionLayout& layout, const std::string& name) {
  // The first folder holding the name wins, so for class 1 a file in "firstRes" hides one of the
  // same name in "common".
  for (const auto& dir : layout.searchPaths) {
    std::string p = assetRoot() + "/" + dir + "/" + name;
    if (fileExists(p)) return p;
  }
  return "";
}

ClassFrames loadClassFrames(const ResolutionLayout& layout) {
  ClassFrames out;
  for (const auto& sheetName : layout.sheets) {
    std::string path = resolve(layout, sheetName);
    if (path.empty()) {
      // A bad sheet is noted and skipped, so one call reports the trouble in all the sheets.
      out.problems.push_back(sheetName + ": not found in the class's folders");
      continue;
    }
    std::string error;
    auto sheet = readSheet(path, error);
    if (!sheet) {
      out.problems.push_back(sheetName + ": " + error);
      continue;
    }
    for (const auto& [name, frame] : sheet->frames) {
      // emplace leaves an existing entry alone, so the frame from the earlier sheet is kept and
      // the message names that sheet first, then the newcomer. The full path is stored so that a
      // check can read the sheet again.
      auto [it, fresh] = out.frames.emplace(name, LoadedFrame{frame, path});
      if (!fresh) out.problems.push_back(name + " is in both " + it->second.sheet + " and " + path);
    }
  }
  return out;
}

const std::vector<std::string>& namedFrames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    // Model first, then animation frame: "copter11.png" to "copter53.png", 15 names.
    for (int m = 1; m <= 5; ++m)
      for (int f = 1; f <= 3; ++f) n.push_back("copter" + std::to_string(m) + std::to_string(f) + ".png");
    for (int i = 1; i <= 7; ++i) n.push_back("exp" + std::to_string(i) + ".png");
    for (int i = 1; i <= 3; ++i) n.push_back("fireball" + std::to_string(i) + ".png");
    for (int i = 1; i <= 6; ++i) n.push_back("hudplate" + std::to_string(i) + ".png");
    for (const char* s :
         {"norrock.png",   "spinrock.png",  "volrock.png",  "grndrock.png", "gravfield.png", "farnrock.png",
          "farvrock.png",  "farsrock.png",  "cloud.png",    "planet.png",   "coin.png",      "shieldcoin.png",
          "boostcoin.png", "shootcoin.png", "coinsx2.png",  "shield.png",   "boost.png",     "shooting.png",
          "warning.png",   "buttonbg.png",  "pause.png",    "up.png",       "play.png",      "store.png",
          "settings.png",  "ach.png",       "credits.png",  "stats.png",    "home.png",      "retry.png",
          "cost.png",      "music.png",     "soundon.png",  "off.png",      "swap.png",      "flash.png",
          "side.png",      "nameboard.png", "zephyrix.png", "tarnwild.png", "sparkle.png"})
      n.push_back(s);
    return n;
  }();
  return names;
}

const std::vector<std::string>& namedImageFiles() {
  static const std::vector<std::string> names = {"splashscreen.png", "dummy.png",   "grnd.png",
                                                 "gigrock.png",      "layerbg.png", "magCoin.png"};
  return names;
}

}  // namespace zxcontent
