// The sheet preloader, decoding on its thread (the desktop) and inside poll()
// (the browser build, which has no threads): each poll hands over at most the
// images it is asked for, in order, every readable image ends up cached at
// its size, an unreadable one is given up on, and finish() caches the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/ImagePreloader.h"

using zx::ImagePreloader;

namespace {

class ImagePreloaderTest : public zxtest::OffscreenTest,
                           public ::testing::WithParamInterface<ImagePreloader::Decoding> {
 protected:
  // Three pictures of different sizes, a file that is no image, and a name
  // with no file behind it.
  std::vector<std::string> writeFixtures() {
    writePng("a.png", solid(8, 4, zx::Color4B(255, 0, 0, 255)));
    writePng("b.png", solid(16, 2, zx::Color4B(0, 255, 0, 255)));
    writeText("broken.png", "not a picture");
    writePng("c.png", solid(3, 5, zx::Color4B(0, 0, 255, 255)));
    return {"a.png", "b.png", "broken.png", "missing.png", "c.png"};
  }
  static bool cached(const std::string& name) {
    return bool(zx::TextureCache::getInstance().getTexture(name));
  }
};

TEST_P(ImagePreloaderTest, EachPollHandsOverAtMostWhatItIsAskedFor) {
  openSurface(64, 64);
  const std::vector<std::string> names = writeFixtures();
  ImagePreloader preloader(GetParam());
  preloader.start(names);
  EXPECT_FALSE(preloader.done());

  // Four images to come (the missing file is skipped); a poll of one makes
  // at most one texture, and the images arrive in the order given.
  int left = 4;
  std::vector<std::string> arrived;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (left > 0 && std::chrono::steady_clock::now() < giveUp) {
    const int now = preloader.poll(1);
    ASSERT_GE(now, left - 1) << "one poll handed over more than one image";
    left = now;
    for (const char* n : {"a.png", "b.png", "c.png"})
      if (cached(n) && std::find(arrived.begin(), arrived.end(), n) == arrived.end()) arrived.push_back(n);
  }
  ASSERT_EQ(left, 0);
  EXPECT_TRUE(preloader.done());
  EXPECT_EQ(arrived, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  const auto size = [](const char* n) {
    return zx::TextureCache::getInstance().getTexture(n)->getContentSize();
  };
  EXPECT_EQ(size("a.png"), zx::Size(8, 4));
  EXPECT_EQ(size("b.png"), zx::Size(16, 2));
  EXPECT_EQ(size("c.png"), zx::Size(3, 5));
  EXPECT_FALSE(cached("broken.png"));
  EXPECT_FALSE(cached("missing.png"));
}

TEST_P(ImagePreloaderTest, FinishCachesTheRestAndAStartAfterItBeginsAnew) {
  openSurface(64, 64);
  const std::vector<std::string> names = writeFixtures();
  ImagePreloader preloader(GetParam());
  preloader.start(names);
  preloader.poll(1);
  preloader.finish();
  EXPECT_TRUE(preloader.done());
  for (const char* n : {"a.png", "b.png", "c.png"}) EXPECT_TRUE(cached(n)) << n;

  // Cached images are not decoded again; a new one is.
  writePng("d.png", solid(2, 2, zx::Color4B(9, 9, 9, 255)));
  preloader.start({"a.png", "d.png"});
  EXPECT_FALSE(preloader.done());
  preloader.finish();
  EXPECT_TRUE(cached("d.png"));
}

// Dropping a preloader half way leaves nothing behind (the sanitizer build
// reports a thread or pixels left over).
TEST_P(ImagePreloaderTest, DroppedHalfWay) {
  openSurface(64, 64);
  const std::vector<std::string> names = writeFixtures();
  {
    ImagePreloader preloader(GetParam());
    preloader.start(names);
    preloader.poll(1);
  }
  SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(Decoding, ImagePreloaderTest,
                         ::testing::Values(ImagePreloader::Decoding::ON_THREAD,
                                           ImagePreloader::Decoding::IN_POLL),
                         [](const auto& info) {
                           return info.param == ImagePreloader::Decoding::ON_THREAD ? "OnThread" : "InPoll";
                         });

}  // namespace
