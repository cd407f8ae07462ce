/*
 * Checks how a surface size picks its resolution class: the row id, log line, search paths, design
 * size and sprite sheets. One table of sizes runs through a parameterised test, with the sheet
 * lists kept as constants that the table rows point to. A second test makes sure that the small
 * wide class uses nothing from the common set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ResolutionClass.h"

namespace {

using Sheets = std::vector<std::string>;
// Has to stand above kFirst and kThird, which copy it: constants in one file are initialised in
// the order they are written.
const Sheets kCommon = {"commonexplosionsheet.plist", "commonsheet1.plist", "commonsheet2.plist",
                        "titlesheet.plist"};

// Takes a by value and appends to that copy. The order counts, as the lists are later compared
// element by element.
Sheets plus(Sheets a, const Sheets& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Sheets kFirst = plus({"classicsheet.plist", "hawkfirstressheet.plist", "obsheetfirstres.plist",
                            "rotorcar1sheet.plist", "zephyrixsheet.plist", "thebirdfirstressheet.plist"},
                           kCommon);
const Sheets kSecond = {"classicsheet.plist",   "expolsionsheet.plist", "menusheet.plist",
                        "metalhawksheet.plist", "obsheet.plist",        "rotorcar.plist",
                        "spritesheet2.plist",   "thebirdsheet.plist",   "titlesheet.plist"};
const Sheets kThird = plus({"classic3sheet.plist", "hawk3sheet.plist", "thirdressheet1.plist",
                            "rotorcar3sheet.plist", "zephyrix3sheet.plist", "thebird3sheet.plist"},
                           kCommon);

// The sheets pointer refers to one of the constants above, which live as long as the program.
struct Case {
  int w, h;
  int id;
  std::string line;
  Sheets paths;
  float designW, designH;
  const Sheets* sheets;
};

class PickResolutionClass : public ::testing::TestWithParam<Case> {};

TEST_P(PickResolutionClass, PicksRowPathsDesignAndSheets) {
  const Case& c = GetParam();
  const ResolutionClass rc = pickResolutionClass(c.w, c.h);
  EXPECT_EQ(rc.id, c.id);
  EXPECT_EQ(std::string(rc.logLine), c.line);
  EXPECT_EQ(rc.searchPaths, c.paths);
  EXPECT_EQ(rc.designWidth, c.designW);
  EXPECT_EQ(rc.designHeight, c.designH);
  EXPECT_EQ(rc.sheets, *c.sheets);
}

const Sheets kFirstPaths = {"firstRes", "common"};
// The ratio w / h decides first. 1920 / 1080 = 1.78 is wide and takes class 1, 854 / 480 = 1.78 is
// wide but at most 960 across and takes class 2. 1024 / 768 = 1.33 falls in the middle band, class
// 3, and 1280 / 1024 = 1.25 is below it. That last case shares id 1 with the first, so only the
// log line tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, PickResolutionClass,
    ::testing::Values(
        // The four surfaces of the start-up rules.
        Case{1920, 1080, 1, "First", kFirstPaths, 2560, 1440, &kFirst},
        Case{854, 480, 2, "Second Resolution", {"secondRes"}, 960, 540, &kSecond},
        Case{1024, 768, 3, "Third", {"thirdRes", "common"}, 2048, 1536, &kThird},
        Case{1280, 1024, 1, "Else", kFirstPaths, 2560, 1440, &kFirst},
        // r exactly 1.5 is wide, on either side of the 960 width.
        Case{1440, 960, 1, "First", kFirstPaths, 2560, 1440, &kFirst},
        Case{960, 640, 2, "Second Resolution", {"secondRes"}, 960, 540, &kSecond},
        // Just below 1.5 is no longer wide; 1.33 itself is still class 3, just below it is not.
        Case{1499, 1000, 3, "Third", {"thirdRes", "common"}, 2048, 1536, &kThird},
        Case{133, 100, 3, "Third", {"thirdRes", "common"}, 2048, 1536, &kThird},
        Case{1329, 1000, 1, "Else", kFirstPaths, 2560, 1440, &kFirst},
        // Ultra-wide phones and a narrow 21:9 one.
        Case{2520, 1080, 1, "First", kFirstPaths, 2560, 1440, &kFirst},
        Case{960, 411, 2, "Second Resolution", {"secondRes"}, 960, 540, &kSecond},
        // A degenerate surface must not divide by zero.
        Case{0, 0, 1, "Else", kFirstPaths, 2560, 1440, &kFirst}));

TEST(ResolutionClassRules, SecondClassNeverTouchesCommon) {
  for (int w : {640, 800, 854, 960}) {
    // Whole-number division rounds the height down, 854 * 9 / 16 = 480, which keeps the ratio
    // above 1.5 and each of these widths in class 2.
    const ResolutionClass rc = pickResolutionClass(w, w * 9 / 16);
    ASSERT_EQ(rc.id, 2) << w;
    for (const auto& p : rc.searchPaths) EXPECT_EQ(p.find("common"), std::string::npos);
    for (const auto& s : rc.sheets) EXPECT_EQ(s.find("common"), std::string::npos) << s;
  }
}

}  // namespace
