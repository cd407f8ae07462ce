// Asset lookup through the search paths, whole-file reads, and names that
// must not reach outside the asset root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "tests/support/TempDir.h"

using namespace zx;
namespace fs = std::filesystem;

namespace {

// Builds a small asset tree in a temporary directory and checks how FileUtils resolves names
// against it. The name sheet.txt exists in two search folders and in the root, each time with
// different text, so the content read back tells which place answered. FileUtils is one shared
// instance, so SetUp saves its root and search paths before changing them and TearDown puts them
// back.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = base / "assets";
    write(root / "firstRes" / "sheet.txt", "first");
    write(root / "common" / "sheet.txt", "common");
    write(root / "common" / "shared.txt", "shared");
    write(root / "sheet.txt", "root");
    // The explicit length is needed because the data starts with a zero byte, where a plain C
    // string would end.
    write(root / "fonts" / "Heading.ttf", std::string("\0\1\2\xff", 4));
    write(base / "secret.txt", "outside");
    savedRoot = files().getAssetRoot();
    savedPaths = files().getSearchPaths();
    files().setAssetRoot(root.string());
    setLogSink([](const std::string&) {});
  }
  void TearDown() override {
    setLogSink(nullptr);
    files().setAssetRoot(savedRoot);
    files().setSearchPaths(savedPaths);
  }
  static void write(const fs::path& p, const std::string& text) {
    // An ofstream does not create missing folders, so they must exist before it opens the file.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  static FileUtils& files() { return FileUtils::getInstance(); }
  zxtest::TempDir tmp;
  // Initialised from tmp, so it must stay declared after it.
  const fs::path base = tmp.path;
  fs::path root;
  std::string savedRoot;
  std::vector<std::string> savedPaths;
};

TEST_F(FilesTest, SearchPathsAreTriedInOrderThenTheRoot) {
  const std::string font("\0\1\2\xff", 4);
  struct Case {
    std::vector<std::string> paths;
    const char* name;
    std::string expected;  // content, "" = not found
  };
  const Case cases[] = {
      {{"firstRes", "common"}, "sheet.txt", "first"},
      {{"common", "firstRes"}, "sheet.txt", "common"},
      {{"firstRes", "common"}, "shared.txt", "shared"},
      {{"firstRes"}, "shared.txt", ""},  // the list replaces, it does not add
      {{}, "sheet.txt", "root"},
      {{"secondRes"}, "sheet.txt", "root"},  // a folder that does not exist is passed over
      {{"firstRes"}, "fonts/Heading.ttf", font},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files().setSearchPaths(c.paths);
    EXPECT_EQ(files().getSearchPaths(), c.paths);
    EXPECT_EQ(files().getStringFromFile(c.name), c.expected);
    // Empty content stands for "not found" here, so no case may use a file that is really empty.
    EXPECT_EQ(files().isFileExist(c.name), !c.expected.empty());
  }
  files().setSearchPaths({"firstRes"});
  const auto bytes = files().getDataFromFile("fonts/Heading.ttf");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, (std::vector<uint8_t>{0, 1, 2, 0xff}));
  EXPECT_FALSE(files().getDataFromFile("nothing.png").has_value());
  EXPECT_FALSE(files().getDataFromFile("fonts").has_value()) << "a folder is not a file";
}

TEST_F(FilesTest, NamesCannotReachOutsideTheRoot) {
  struct Case {
    const char* name;
    bool safe;
  };
  // Two dots matter only as a whole path segment: "..secret" passes, while "fonts/.." is refused
  // although it would lead only to the root itself.
  const Case cases[] = {
      {"sheet.txt", true},       {"fonts/Heading.ttf", true},
      {"./sheet.txt", true},     {"..secret", true},
      {"a..b/c", true},          {"", false},
      {"../secret.txt", false},  {"fonts/../../secret.txt", false},
      {"fonts/..", false},       {"..", false},
      {"/etc/passwd", false},    {"fonts\\Heading.ttf", false},
      {"..\\secret.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileUtils::isSafeAssetName(c.name), c.safe);
  }
  files().setSearchPaths({"firstRes"});
  // Joined to the root, this name would give base/secret.txt, which SetUp did write, so an empty
  // result cannot come from a missing file.
  EXPECT_EQ(files().fullPathForFilename("../secret.txt"), "");
  EXPECT_FALSE(files().getDataFromFile("../secret.txt").has_value()) << "the file exists, but outside";
  EXPECT_FALSE(files().getDataFromFile((base / "secret.txt").string()).has_value());
  // A search path may not climb out either.
  files().setSearchPaths({"..", "firstRes"});
  // Only the climbing entry is dropped; the valid one after it stays.
  EXPECT_EQ(files().getSearchPaths(), std::vector<std::string>{"firstRes"});
  EXPECT_EQ(files().getStringFromFile("secret.txt"), "");
}

}  // namespace
