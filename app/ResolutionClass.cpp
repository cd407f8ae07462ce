/*
 * Turns a surface's pixel size into a filled-in ResolutionClass, built anew at each call. The rows
 * are tested from the widest shape down and the first match returns, so each later test relies on
 * the earlier ones having failed.
 */
#include "app/ResolutionClass.h"

namespace {

const std::vector<std::string>& commonSheets() {
  static const std::vector<std::string> s = {"commonexplosionsheet.plist", "commonsheet1.plist",
                                             "commonsheet2.plist", "titlesheet.plist"};
  return s;
}

// Takes its own copy of the list and appends to it, so a class's own sheets load before the common
// ones.
std::vector<std::string> withCommon(std::vector<std::string> sheets) {
  sheets.insert(sheets.end(), commonSheets().begin(), commonSheets().end());
  return sheets;
}

ResolutionClass firstClass(const char* line) {
  return {1,
          line,
          {"firstRes", "common"},
          2560,
          1440,
          withCommon({"classicsheet.plist", "hawkfirstressheet.plist", "obsheetfirstres.plist",
                      "rotorcar1sheet.plist", "zephyrixsheet.plist", "thebirdfirstressheet.plist"})};
}

}  // namespace

ResolutionClass pickResolutionClass(int w, int h) {
  // A degenerate surface has no shape to speak of; it falls to the last row.
  const float r = (w > 0 && h > 0) ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
  if (r >= 1.5f && w > 960) return firstClass("First");
  // The width is at most 960 here: 960 x 640 gives exactly 1.5 and lands in this row, while 961 x
  // 640 is taken by the one above.
  if (r >= 1.5f) {
    // Class 2 never searches "common": its folder holds every asset itself.
    return {
        2,
        "Second Resolution",
        {"secondRes"},
        960,
        540,
        {"classicsheet.plist", "expolsionsheet.plist", "menusheet.plist", "metalhawksheet.plist",
         "obsheet.plist", "rotorcar.plist", "spritesheet2.plist", "thebirdsheet.plist", "titlesheet.plist"}};
  }
  if (static_cast<double>(r) >= 1.33) {
    return {3,
            "Third",
            {"thirdRes", "common"},
            2048,
            1536,
            withCommon({"classic3sheet.plist", "hawk3sheet.plist", "thirdressheet1.plist",
                        "rotorcar3sheet.plist", "zephyrix3sheet.plist", "thebird3sheet.plist"})};
  }
  // Squarer or upright surfaces end here, such as 1280 x 1024 (r = 1.25); only the log line
  // differs from "First".
  return firstClass("Else");
}
