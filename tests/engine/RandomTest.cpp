// The game's one random source: a seed fixes every draw, and the draws cover
// their range evenly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Random.h"

using namespace zx;

namespace {

std::vector<int32_t> draws(uint32_t seed, int n) {
  seedRandom(seed);
  std::vector<int32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(rand31());
  return out;
}

TEST(RandomTest, SameSeedSameSequenceOtherSeedOtherSequence) {
  EXPECT_EQ(draws(1, 1000), draws(1, 1000));
  EXPECT_EQ(draws(0, 1000), draws(0, 1000));
  EXPECT_NE(draws(1, 1000), draws(2, 1000));
  EXPECT_NE(draws(0, 1000), draws(1, 1000));
  // Reseeding mid-run restarts the sequence.
  seedRandom(77);
  const int32_t first = rand31();
  rand31();
  seedRandom(77);
  EXPECT_EQ(rand31(), first);
}

TEST(RandomTest, DrawsStayInRangeAndSpreadEvenly) {
  seedRandom(12345);
  constexpr int kN = 200000;
  int buckets[10] = {};
  int odd = 0, highBit = 0;
  double sum = 0;
  for (int i = 0; i < kN; ++i) {
    const int32_t r = rand31();
    ASSERT_GE(r, 0);
    odd += r & 1;
    highBit += (r >> 30) & 1;
    const float u = random01();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    sum += u;
    ++buckets[int(u * 10)];
  }
  EXPECT_NEAR(sum / kN, 0.5, 0.005);
  for (int b : buckets) EXPECT_NEAR(b, kN / 10, kN / 100);
  // Weak generators repeat a pattern in their low bits; ours must not.
  EXPECT_NEAR(odd, kN / 2, kN / 100);
  EXPECT_NEAR(highBit, kN / 2, kN / 100);
}

TEST(RandomTest, IntegerChoicesBySeedAreReproducible) {
  // The game picks "truncate(random01() * count)": every choice is reachable.
  seedRandom(9);
  std::vector<int> seen(7, 0);
  for (int i = 0; i < 7000; ++i) ++seen[size_t(random01() * 7)];
  for (int s : seen) EXPECT_GT(s, 800);
}

// A stream of its own (a simulated player's slips) is fixed by the game's seed
// and its salt, and drawing from it leaves the game's sequence as it was.
TEST(RandomTest, OwnStreamsFollowTheSeedAndLeaveTheGameSequenceAlone) {
  auto stream = [](uint32_t seed, uint32_t salt) {
    seedRandom(seed);
    RandomStream s(salt);
    std::vector<int32_t> out;
    for (int i = 0; i < 100; ++i) out.push_back(s.rand31());
    return out;
  };
  EXPECT_EQ(stream(5, 1), stream(5, 1));
  EXPECT_NE(stream(5, 1), stream(6, 1));
  EXPECT_NE(stream(5, 1), stream(5, 2));
  EXPECT_NE(stream(5, 1), draws(5, 100));

  const std::vector<int32_t> alone = draws(8, 50);
  seedRandom(8);
  RandomStream own(3);
  std::vector<int32_t> mixed;
  for (int i = 0; i < 50; ++i) {
    mixed.push_back(rand31());
    own.rand31();
    EXPECT_LT(own.random01(), 1.0f);
  }
  EXPECT_EQ(mixed, alone);
}

}  // namespace
