// The HUD's two counters are refreshed every frame of flight; they must only
// reformat their text when the figure on screen changes, so steady flight
// costs no heap allocation at all.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "UiFixture.h"
#include "engine/Director.h"
#include "overlays/HUDLayer.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

class HudCounterTest : public UiFixture {
 protected:
  void TearDown() override {
    hud.reset();
    UiFixture::TearDown();
  }
  zx::Ptr<HUDLayer> hud;
};

TEST_F(HudCounterTest, CountersFormatOnlyWhenTheShownFigureChanges) {
  hud = HUDLayer::create();
  const float W = zx::Director::getInstance().getVisibleSize().width;
  const int metre = static_cast<int>(W / 20) + 1;  // a little over one metre of travel
  struct Step {
    int travel, coins;
    const char* distanceText;
    const char* coinText;
  };
  // Each step is held for many frames, as the play field would; the travel
  // also creeps on within a metre, which must not reformat either.
  const Step steps[] = {
      {0, 0, "0m", "0"}, {3 * metre, 0, "3m", "0"}, {3 * metre, 4, "3m", "4"}, {125 * metre, 4, "125m", "4"},
      {0, 0, "0m", "0"},  // a retry starts the figures again
  };
  for (const Step& s : steps) {
    hud->updateValues(s.travel, s.coins, 1.0f / 60);
    EXPECT_EQ(hud->distanceLabel->getString(), s.distanceText);
    EXPECT_EQ(hud->coinLabel->getString(), s.coinText);
    const long before = gAllocations.load();
    for (int frame = 0; frame < 120; ++frame) hud->updateValues(s.travel + (frame % 3), s.coins, 1.0f / 60);
    EXPECT_EQ(gAllocations.load() - before, 0) << "steady flight at " << s.distanceText;
  }
}

}  // namespace
