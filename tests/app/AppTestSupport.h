// Shared by the app tests: a profile store in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/SettingsStore.h"
#include "tests/support/TempDir.h"

class TempProfile : public ::testing::Test {
 protected:
  void SetUp() override { profile.open(); }
  void TearDown() override { zx::SettingsStore::getInstance().close(); }
  void reopen() { profile.open(); }
  const std::string& profilePath() const { return profile.path; }

  zxtest::TempProfile profile;
  // The profile's folder, free for the other files of a test.
  const std::filesystem::path dir = profile.dir.path;
};
