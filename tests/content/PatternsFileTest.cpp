// The obstacle-pattern file: every level group the game draws from is there,
// with patterns the game can build.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "PatternGeometry.h"

using namespace zxcontent;

namespace {

// Each line is indented by two spaces and ended with a newline; an empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "  " + l + "\n";
  return out;
}

// A file holding every required group, each pattern one normal rock and one
// power-up, with `extra` entries appended.
std::string fileWith(const std::string& extra, const std::string& skipLevel = "") {
  std::string text = "{\"obstacles\": [";
  bool first = true;
  for (const auto& [level, count] : requiredLevels()) {
    if (level == skipLevel) continue;
    // A flag decides the comma, not the loop position, because skipLevel may leave out the first
    // group.
    text += first ? "" : ",";
    first = false;
    text += "{\"level\": \"" + level + "\"";
    for (int i = 0; i < count; ++i)
      text += ", \"" + std::to_string(i) +
              "\": [{\"x\": 0.5, \"y\": 0.2, \"type\": 0}, {\"x\": 0.5, \"y\": 0.7, \"type\": -1}]";
    text += "}";
  }
  // extra lands right after the last group, so it has to bring its own leading comma.
  return text + extra + "]}";
}

std::vector<std::string> problemsOf(const std::string& text) {
  std::string path = std::string(ZX_BINARY_DIR) + "/test_patterns_fixture.json";
  // The stream is a temporary that closes at the end of this statement, so the text is written out
  // before readPatterns opens the file.
  std::ofstream(path) << text;
  std::string error;
  auto book = readPatterns(path, error);
  std::remove(path.c_str());
  // A refused file becomes a single problem line carrying the reader's reason, which is what the
  // malformed record case is matched against.
  if (!book) return {"unreadable: " + error};
  return structureProblems(*book);
}

}  // namespace

// The checks themselves must see the faults they are there for.
TEST(PatternChecks, FindFaultsInASmallFile) {
  struct Case {
    const char* what;
    std::string text;
    const char* expected;  // part of a reported problem; "" for none
  };
  // The missing pattern case renames the first "4" key in the text to "9". Only hardnr2 has a
  // fifth pattern, so that is the one hit, and "9" lies beyond its count and is not checked. The
  // six rocks case adds five to the one already in hardvr "3".
  const Case cases[] = {
      {"a complete file", fileWith(""), ""},
      {"a missing group", fileWith("", "hardsr"), "level hardsr is missing"},
      {"a missing pattern", fileWith("").replace(fileWith("").find("\"4\""), 3, "\"9\""),
       "hardnr2 \"4\" is missing"},
      // Same-named entries are gathered, so these records join easynr "0".
      {"two power-ups", fileWith(",{\"level\": \"easynr\", \"0\": [{\"x\": 0.9, \"y\": 0.5, \"type\": -1}]}"),
       "easynr \"0\": 2 power-up records"},
      {"six rocks",
       fileWith(",{\"level\": \"hardvr\", \"3\": [" + std::string("{\"x\": 0.6, \"y\": 0.2, \"type\": 0},"
                                                                  "{\"x\": 0.7, \"y\": 0.2, \"type\": 0},"
                                                                  "{\"x\": 0.8, \"y\": 0.2, \"type\": 0},"
                                                                  "{\"x\": 0.9, \"y\": 0.2, \"type\": 0},"
                                                                  "{\"x\": 1.0, \"y\": 0.2, \"type\": 0}]}")),
       "hardvr \"3\": 6 rocks"},
      {"an unknown type",
       fileWith(",{\"level\": \"easygr\", \"1\": [{\"x\": 0.9, \"y\": 0.5, \"type\": 7}]}"),
       "easygr \"1\": unknown type 7"},
      {"a record without numbers",
       fileWith(",{\"level\": \"easygr\", \"1\": [{\"x\": \"far\", \"y\": 0.5, \"type\": 0}]}"),
       "malformed record"},
  };
  for (const auto& c : cases) {
    auto problems = problemsOf(c.text);
    std::string all = joined(problems);
    if (std::string(c.expected).empty())
      EXPECT_TRUE(problems.empty()) << c.what << ":\n" << all;
    else
      EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << " not reported; got:\n" << all;
  }
}

// Judges the real file by its make-up only, with no geometry. The ASSERT ends the test before an
// empty book could be dereferenced, and the final message lists all the problems at once.
TEST(PatternFile, HoldsEveryGroupTheGameDrawsFrom) {
  std::string error;
  auto book = readPatterns(std::string(ZX_ASSET_DIR) + "/obsPattern.json", error);
  ASSERT_TRUE(book) << error;
  auto problems = structureProblems(*book);
  EXPECT_TRUE(problems.empty()) << joined(problems);
}
