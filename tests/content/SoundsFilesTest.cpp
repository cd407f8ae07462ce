// The game's sounds and fonts: every file the game plays is there, decodes,
// stays clear of full scale, loops without a seam, and the set is level.
// Decoding goes through sox, which the asset pipeline installs anyway, so the
// check does not lean on the engine it feeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Decoded {
  bool ok = false;
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;  // interleaved
  size_t frames() const { return channels ? samples.size() / channels : 0; }
  double seconds() const { return rate ? double(frames()) / rate : 0; }
};

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    if (pclose(p) != 0) return "";
  }
  return out;
}

Decoded decode(const std::string& path) {
  Decoded d;
  if (!std::ifstream(path)) return d;
  std::string q = "'" + path + "'";
  d.channels = std::atoi(run("soxi -c " + q + " 2>/dev/null").c_str());
  d.rate = std::atoi(run("soxi -r " + q + " 2>/dev/null").c_str());
  std::string raw = run("sox " + q + " -t f32 - 2>/dev/null");
  if (d.channels <= 0 || d.rate <= 0 || raw.empty()) return d;
  d.samples.resize(raw.size() / sizeof(float));
  std::copy_n(raw.data(), d.samples.size() * sizeof(float), reinterpret_cast<char*>(d.samples.data()));
  d.ok = !d.samples.empty();
  return d;
}

double toDb(double v) {
  return 20 * std::log10(std::max(v, 1e-12));
}

double peakOf(const Decoded& d) {
  double p = 0;
  for (float s : d.samples) p = std::max(p, double(std::abs(s)));
  return p;
}

// Mean-square level over the loudest window (the whole file if shorter).
double loudestDb(const Decoded& d, double window) {
  size_t n = d.frames(), w = std::min(n, size_t(window * d.rate));
  std::vector<double> power(n);
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < d.channels; ++c)
      power[i] += double(d.samples[i * d.channels + c]) * d.samples[i * d.channels + c] / d.channels;
  double sum = 0, best = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += power[i];
    if (i >= w) sum -= power[i - w];
    if (i + 1 >= w) best = std::max(best, sum / w);
  }
  return 10 * std::log10(std::max(best, 1e-24));
}

double meanDb(const Decoded& d, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i)
    for (int c = 0; c < d.channels; ++c)
      sum += double(d.samples[i * d.channels + c]) * d.samples[i * d.channels + c];
  return 10 * std::log10(std::max(sum / (count * d.channels), 1e-24));
}

struct SoundFile {
  const char* name;
  bool loop;
  double minSeconds;
};

// The one-shot effects, as the game names them: short cues that must cut
// through everything else.
const SoundFile kEffects[] = {{"explosion.ogg", false, 0.3}, {"coin.ogg", false, 0.1},
                              {"click.ogg", false, 0.02},    {"woosh.ogg", false, 0.2},
                              {"boost.ogg", false, 0.3},     {"warning.ogg", false, 0.5},
                              {"refused.ogg", false, 0.2},   {"newbest.ogg", false, 0.4}};
// The rotor loops: one of them drones through the whole flight, so they are a
// bed under the music rather than effects.
const SoundFile kRotors[] = {{"coptersound1.ogg", true, 1.0}, {"coptersound2.ogg", true, 1.0}};
const SoundFile kMusic = {"bgm.ogg", true, 30.0};

const Decoded& decoded(const char* name) {
  static std::vector<std::pair<std::string, Decoded>> cache;
  for (auto& [n, d] : cache)
    if (n == name) return d;
  cache.push_back({name, decode(std::string(ZX_ASSET_DIR) + "/" + name)});
  return cache.back().second;
}

// The jump across a loop's end must look like any step inside it; silence at
// either end would be heard as a gap.
std::string seamProblem(const Decoded& d) {
  size_t n = d.frames();
  size_t edge = std::min(n / 4, size_t(0.1 * d.rate));
  if (meanDb(d, 0, edge) < -45 || meanDb(d, n - edge, edge) < -45)
    return "fades to silence at the loop point";
  for (int c = 0; c < d.channels; ++c) {
    std::vector<float> steps(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
      steps[i] = std::abs(d.samples[(i + 1) * d.channels + c] - d.samples[i * d.channels + c]);
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    float loudStep = steps[steps.size() * 999 / 1000];
    float seam = std::abs(d.samples[c] - d.samples[(n - 1) * d.channels + c]);
    if (seam > loudStep) return "clicks at the loop point (jump " + std::to_string(seam) + ")";
  }
  return "";
}

}  // namespace

TEST(SoundFiles, EachDecodesStaysClearOfFullScaleAndLoopsCleanly) {
  std::vector<SoundFile> all(std::begin(kEffects), std::end(kEffects));
  all.insert(all.end(), std::begin(kRotors), std::end(kRotors));
  all.push_back(kMusic);
  for (const auto& f : all) {
    const Decoded& d = decoded(f.name);
    ASSERT_TRUE(d.ok) << f.name << " is missing or does not decode";
    EXPECT_GE(d.seconds(), f.minSeconds) << f.name;
    EXPECT_LT(toDb(peakOf(d)), -1.0) << f.name << " peaks at or near full scale";
    if (f.loop) {
      EXPECT_EQ(seamProblem(d), "") << f.name;
    }
  }
}

// The mix at the default settings, where every sound plays at full gain: the
// effects on top and even, the music under them, the rotor drone well under
// the music (a constant loop at the music's level buries the tune).
TEST(SoundFiles, EffectsSitOnTopTheMusicUnderThemAndTheRotorUnderTheMusic) {
  std::vector<double> levels;
  for (const auto& f : kEffects) {
    const Decoded& d = decoded(f.name);
    ASSERT_TRUE(d.ok) << f.name;
    levels.push_back(loudestDb(d, 0.1));
  }
  std::vector<double> sorted = levels;
  std::sort(sorted.begin(), sorted.end());
  const double median = (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
  for (size_t i = 0; i < levels.size(); ++i)
    EXPECT_NEAR(levels[i], median, 4.5) << kEffects[i].name << " stands out from the other effects";
  const Decoded& music = decoded(kMusic.name);
  ASSERT_TRUE(music.ok);
  const double musicDb = meanDb(music, 0, music.frames());
  EXPECT_LT(musicDb, median - 4.0) << "the music would drown the effects";
  for (const auto& f : kRotors) {
    const Decoded& d = decoded(f.name);
    ASSERT_TRUE(d.ok) << f.name;
    EXPECT_LT(meanDb(d, 0, d.frames()), musicDb - 5.0) << f.name << " would drown the music";
    // The loudest moment of the drone too, blade slaps included.
    EXPECT_LT(loudestDb(d, 0.1), musicDb - 3.0) << f.name << " peaks over the music";
  }
}

// The loop check must catch a loop cut in the wrong place.
TEST(SoundFiles, SeamCheckCatchesABadCut) {
  Decoded d;
  d.ok = true, d.channels = 1, d.rate = 8000;
  for (int i = 0; i < 8000; ++i) d.samples.push_back(0.5f * std::sin(2 * M_PI * 100 * i / 8000.0));
  EXPECT_EQ(seamProblem(d), "") << "a whole number of cycles";
  d.samples.resize(8000 - 20);  // cut a quarter cycle short
  EXPECT_NE(seamProblem(d), "");
  d.samples.resize(8000);
  std::fill(d.samples.end() - 1200, d.samples.end(), 0.0f);  // a silent tail
  EXPECT_NE(seamProblem(d), "");
}

TEST(FontFiles, AreThereAndAreFonts) {
  for (const char* name : {"fonts/Heading.ttf", "fonts/SubHeading.ttf", "fonts/SimpleText.ttf"}) {
    std::ifstream in(std::string(ZX_ASSET_DIR) + "/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name << " is missing";
    char tag[4] = {};
    in.read(tag, 4);
    std::string t(tag, 4);
    // TrueType outlines, or OpenType with compact outlines (both load through FreeType).
    EXPECT_TRUE(t == std::string("\0\1\0\0", 4) || t == "OTTO" || t == "true")
        << name << " is not a font file";
  }
}
