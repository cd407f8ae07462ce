#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include "app/GameServices.h"
#include "app/LocalGameServices.h"

namespace zxtest {

namespace {
LocalGameServices& desktopServices() {
  static LocalGameServices services;
  return services;
}

class TestProcess : public ::testing::Environment {
 public:
  void SetUp() override { provideDesktopServices(); }
  void TearDown() override { GameServices::setInstance(nullptr); }
};

// gtest owns the environment and sets it up before the first test.
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new TestProcess);
}  // namespace

void provideDesktopServices() {
  GameServices::setInstance(&desktopServices());
}

}  // namespace zxtest
