// The play scene as a player sees it drawn: a seeded run at 1920x1080 with
// the game's own sheets, flown by the autopilot past the first gigantic
// rocks. Every frame each sheet is drawn in as few goes as its levels allow:
// the obstacle sheet twice (the backdrop under the ground, the rocks over
// it), the pick-up sheet twice (coins under the copter; glints, shield, boost
// and the HUD's own pictures over it), flat colour twice (the sky, a fade or
// flash over the field), every other texture once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ProfileKeys.h"
#include "app/ResolutionClass.h"
#include "autopilot/Autopilot.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NullRenderDevice.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "overlays/ParentScene.h"
#include "tests/support/FindGameLayer.h"
#include "tests/support/TempDir.h"

namespace {

// Notes the texture of every draw call of a frame.
class RecordingDevice : public zx::NullRenderDevice {
 public:
  RecordingDevice() : zx::NullRenderDevice(1920, 1080) {}
  void clear(zx::Color4B c) override {
    frame.clear();
    zx::NullRenderDevice::clear(c);
  }
  void submit(uint32_t texture, const zx::Vertex* v, int count) override {
    frame.push_back(texture);
    zx::NullRenderDevice::submit(texture, v, count);
  }
  std::vector<uint32_t> frame;
};

uint32_t handleOf(const char* image) {
  const auto t = zx::TextureCache::getInstance().getTexture(image);
  return t ? t->handle() : 0;
}

TEST(DrawBatches, EachSheetDrawsInAsFewGoesAsItsLevelsAllow) {
  zxtest::TempProfile profile;
  profile.open();
  profile::set(profile::TUTORIALCOMPLETED, true);
  profile::set(profile::SOUND, false);
  profile::set(profile::MUSIC, false);
  zx::seedRandom(20261223);

  RecordingDevice device;
  zx::Renderer renderer(&device);
  auto& d = zx::Director::getInstance();
  d.reset();
  d.setRenderer(&renderer);
  d.setFrameSize(1920, 1080);
  const ResolutionClass rc = pickResolutionClass(1920, 1080);
  zx::FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
  zx::FileUtils::getInstance().setSearchPaths(rc.searchPaths);
  d.setDesignResolutionSize(rc.designWidth, rc.designHeight, zx::ResolutionPolicy::NO_BORDER);
  auto& frames = zx::SpriteFrameCache::getInstance();
  for (const auto& sheet : rc.sheets) ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet)) << sheet;

  d.runWithScene(ParentScene::createRunScene());
  d.drawFrame(1.0f / 60, true);
  GameLayer* game = zxtest::findGameLayer(d.getRunningScene());
  ASSERT_TRUE(game);
  for (int i = 0; i < 600 && !game->isUpdateScheduled(); ++i) d.drawFrame(1.0f / 60, true);
  ASSERT_TRUE(game->gameController);

  const uint32_t obstacles = handleOf("obsheetfirstres.png"), pickups = handleOf("commonsheet1.png");
  const uint32_t giant = handleOf("gigrock.png");
  ASSERT_NE(obstacles, 0u);
  ASSERT_NE(pickups, 0u);
  ASSERT_NE(giant, 0u);
  autopilot::Autopilot pilot;
  int framesWithGiant = 0, flown = 0, most = 0;
  // The whole run: its last levels hold the most gigantic rocks.
  while (flown < 24000 && game->isUpdateScheduled()) {
    pilot.tick();
    d.drawFrame(1.0f / 60, true);
    ++flown;
    std::map<uint32_t, int> goes;
    for (size_t i = 0; i < device.frame.size(); ++i)
      if (i == 0 || device.frame[i] != device.frame[i - 1]) ++goes[device.frame[i]];
    framesWithGiant += goes.count(giant) > 0;
    most = std::max(most, int(device.frame.size()));
    for (const auto& [texture, n] : goes) {
      // Flat colour too: the sky under everything, a fade or flash over it.
      const int allowed = texture == obstacles || texture == pickups || texture == 0 ? 2 : 1;
      if (n > allowed) {
        std::string order;
        for (uint32_t t : device.frame) order += std::to_string(t) + " ";
        ADD_FAILURE() << "frame " << flown << ": texture " << texture << " drawn in " << n
                      << " goes; the frame's draws: " << order;
        flown = 1 << 20;  // one frame tells enough
        break;
      }
    }
  }
  EXPECT_GT(framesWithGiant, 60) << "the run met no gigantic rock";
  EXPECT_LE(most, 10);
  d.reset();
  frames.removeAll();
  zx::TextureCache::getInstance().removeAll();
  zx::SettingsStore::getInstance().close();
}

}  // namespace
