// Shared by the app tests: a profile store in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/SettingsStore.h"

class TempProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() / (std::string("zx_app_") + info->test_suite_name() + "_" +
                                                    info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pathStorage = (dir / "profile.db").string();
    zx::SettingsStore::getInstance().open(pathStorage);
  }
  void TearDown() override {
    zx::SettingsStore::getInstance().close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void reopen() { zx::SettingsStore::getInstance().open(pathStorage); }
  const std::string& profilePath() const { return pathStorage; }

  std::filesystem::path dir;
  std::string pathStorage;
};
