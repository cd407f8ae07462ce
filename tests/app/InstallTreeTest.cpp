// `cmake --install` lays the game out under a prefix as a desktop expects:
// the binary, the assets beside it where it looks for them, the icon, and a
// menu entry that names both by their installed paths. The installed binary
// then starts with no --assets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/ImageIO.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The "Key=value" lines of a desktop entry.
std::map<std::string, std::string> entryKeys(const fs::path& file) {
  std::map<std::string, std::string> keys;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos && line[0] != '#' && line[0] != '[')
      keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

TEST(InstallTreeTest, PrefixHoldsTheBinaryAssetsIconAndMenuEntry) {
  zxtest::TempDir dir;
  const fs::path prefix = fs::path(dir.path) / "prefix";
  const std::string install = std::string(ZX_CMAKE_COMMAND) + " --install " ZX_BINARY_DIR " --prefix '" +
                              prefix.string() + "' > '" + dir.path + "/install.log' 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;

  const fs::path binary = prefix / "bin/zephyrix";
  const fs::path assets = prefix / "share/zephyrix/assets";
  const fs::path icon = prefix / "share/icons/hicolor/256x256/apps/zephyrix.png";
  for (const fs::path& p :
       {binary, assets / "Cop.json", assets / "obsPattern.json", assets / "fonts/Heading.ttf",
        assets / "icon.png", icon, prefix / "share/icons/hicolor/scalable/apps/zephyrix.svg"})
    EXPECT_TRUE(fs::is_regular_file(p)) << p;
  EXPECT_TRUE((fs::status(binary).permissions() & fs::perms::owner_exec) != fs::perms::none);

  zx::Image picture;
  ASSERT_TRUE(zx::loadImageFile(icon.string(), picture));
  EXPECT_EQ(picture.width, 256);
  EXPECT_EQ(picture.height, 256);

  auto keys = entryKeys(prefix / "share/applications/zephyrix.desktop");
  EXPECT_EQ(keys["Type"], "Application");
  EXPECT_EQ(keys["Name"], "Zephyrix");
  EXPECT_EQ(keys["Exec"], binary.string());
  EXPECT_EQ(keys["Icon"], icon.string());
  EXPECT_NE(keys["Categories"].find("Game;"), std::string::npos);

  // Started from elsewhere, as a menu would, it finds its assets by itself.
  const std::string run = "cd / && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" + binary.string() +
                          "' --headless --frames 5 --profile '" + dir.path + "/profile.db' > '" + dir.path +
                          "/run.log' 2>&1";
  EXPECT_EQ(std::system(run.c_str()), 0) << run;
}

}  // namespace
