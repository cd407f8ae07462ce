// zephyrix: the game, in a window or headless.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AchievementUnlock.h"
#include "app/AppDelegate.h"
#include "app/AssetCheck.h"
#include "app/BestRuns.h"
#include "app/CommandLine.h"
#include "app/DailyFlight.h"
#include "app/GameServices.h"
#include "app/LocalGameServices.h"
#include "app/SceneRegistry.h"
#include "app/Trace.h"
#include "autopilot/Autopilot.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/Transition.h"
#include "overlays/ReplayScene.h"

namespace fs = std::filesystem;

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "zephyrix: %s\n\n%s", message.c_str(), usageText());
  return 2;
}

fs::path binaryDir(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0, ec);
  return self.parent_path();
}

// Next to the binary in the build tree, else under the install prefix.
std::string findAssetRoot(const char* argv0) {
  const fs::path dir = binaryDir(argv0);
  std::error_code ec;
  for (const fs::path& p : {dir / "assets", dir / ".." / "share" / "zephyrix" / "assets"})
    if (fs::is_directory(p, ec)) return fs::weakly_canonical(p, ec).string();
  return "";
}

// Reads a replay file for --replay or --verify; "" and `why` when it cannot
// be played here.
bool loadReplay(const std::string& path, Replay& out, std::string& why) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    why = "\"" + path + "\" is not a file";
    return false;
  }
  // Far above any run's replay; a bound on what a wrong file can make us read.
  constexpr uintmax_t kMostBytes = 32u << 20;
  if (fs::file_size(path, ec) > kMostBytes) {
    why = "\"" + path + "\" is too large for a replay";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    why = "cannot read \"" + path + "\"";
    return false;
  }
  std::string reason;
  if (checkReplay(text.str(), replayContentId(), out, reason) != ReplayRefusal::NONE) {
    why = path + ": " + reason;
    return false;
  }
  return true;
}

// The scene a trace line names: during a transition, the one coming in.
std::string sceneName() {
  zx::Scene* scene = zx::Director::getInstance().getRunningScene();
  if (!scene) return "";
  if (auto* t = dynamic_cast<zx::TransitionScene*>(scene);
      t && scene->getMainLayerName().empty() && t->incoming())
    return t->incoming()->getMainLayerName();
  return scene->getMainLayerName();
}

std::string knownScenes() {
  std::string s;
  for (const auto& n : SceneRegistry::names()) s += (s.empty() ? "" : ", ") + n;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  LaunchOptions opt;
  std::string error;
  if (!parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), opt, error)) return fail(error);
  if (opt.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (!opt.startScene.empty() && !SceneRegistry::has(opt.startScene))
    return fail("--start: no scene \"" + opt.startScene + "\" (known: " + knownScenes() + ")");

  std::string assets = opt.assetDir;
  if (!assets.empty()) {
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) return fail("--assets: \"" + assets + "\" is not a folder");
  } else {
    assets = findAssetRoot(argv[0]);
    if (assets.empty()) {
      zx::log(
          "assets: no asset folder next to the binary or under its prefix; images and sounds will be "
          "missing");
      assets = ".";
    }
  }
  zx::FileUtils::getInstance().setAssetRoot(assets);
  // Without its sheets, outlines, patterns or fonts the game would only show
  // blank screens: say what is missing instead. The surface size given is the
  // one the resolution class is picked from at launch.
  const ResolutionClass launchClass = pickResolutionClass(opt.app.width, opt.app.height);
  if (const std::vector<std::string> missing = missingAssets(assets, launchClass); !missing.empty()) {
    std::fprintf(stderr, "zephyrix: %s\n", missingAssetsLine(assets, launchClass, missing).c_str());
    return 2;
  }
#ifndef __EMSCRIPTEN__
  // The browser page writes the class's sheets after the first frame (until
  // then they are there but empty), so only their presence is checked there.
  if (const std::vector<std::string> damaged = damagedAssets(assets, launchClass); !damaged.empty()) {
    std::fprintf(stderr, "zephyrix: %s\n", damagedAssetsLine(assets, launchClass, damaged).c_str());
    return 2;
  }
#endif

  Replay replay;
  if (!opt.replayFile.empty()) {
    std::string why;
    if (!loadReplay(opt.replayFile, replay, why))
      return fail((opt.verify ? "--verify: " : "--replay: ") + why);
    // A run flies the same only on the screen it was flown on.
    if (opt.hasSize && (opt.app.width != replay.screenWidth || opt.app.height != replay.screenHeight))
      return fail("--size: the replay was flown at " + std::to_string(replay.screenWidth) + "x" +
                  std::to_string(replay.screenHeight));
    opt.app.width = replay.screenWidth;
    opt.app.height = replay.screenHeight;
    if (opt.verify) opt.app.headless = true;
    bestruns::setWatch(bestruns::Watch{replay, "menu", opt.verify});
    opt.startScene = "replay";
  }
  if (opt.day != 0) daily::setToday(opt.day);
  if (!opt.recordFile.empty()) {
    const fs::path parent = fs::absolute(opt.recordFile).parent_path();
    if (::access(parent.c_str(), W_OK) != 0)
      return fail("--record: cannot write into \"" + parent.string() + "\"");
    bestruns::setRecordFile(opt.recordFile);
  }

  if (!opt.inputFile.empty()) {
    std::error_code ec;
    if (!fs::is_regular_file(opt.inputFile, ec))
      return fail("--input: \"" + opt.inputFile + "\" is not a file");
    // A script of a million events is some 20 MB; more is no script.
    constexpr uintmax_t kMaxScriptBytes = uintmax_t(64) << 20;
    const uintmax_t size = fs::file_size(opt.inputFile, ec);
    if (ec || size > kMaxScriptBytes)
      return fail("--input: \"" + opt.inputFile + "\" is larger than a script may be (64 MiB)");
    std::ifstream in(opt.inputFile, std::ios::binary);
    std::string text(size, '\0');
    if (!in || !in.read(text.data(), std::streamsize(size)))
      return fail("--input: cannot read \"" + opt.inputFile + "\"");
    std::string why;
    if (!zx::InputScript::parse(text, opt.app.input, why))
      return fail("--input: " + opt.inputFile + ": " + why);
  }
  for (const auto& [frame, path] : opt.app.screenshots) {
    // Frames are counted from 1; a run of --frames N ends after frame N.
    if (frame == 0 || (opt.app.frames >= 0 && int64_t(frame) > opt.app.frames))
      return fail("--screenshot: frame " + std::to_string(frame) + " is outside the run (frames 1 to " +
                  (opt.app.frames >= 0 ? std::to_string(opt.app.frames) : std::string("the end")) + ")");
    const fs::path parent = fs::absolute(path).parent_path();
    if (::access(parent.c_str(), W_OK) != 0)
      return fail("--screenshot: cannot write into \"" + parent.string() + "\"");
  }
  if (!opt.traceFile.empty() && !Trace::getInstance().open(opt.traceFile))
    return fail("--trace: cannot write \"" + opt.traceFile + "\"");

  // Headless runs repeat exactly unless asked otherwise.
  const uint32_t seed =
      opt.hasSeed ? opt.seed : (opt.app.headless ? 1u : static_cast<uint32_t>(std::time(nullptr)));
  zx::seedRandom(seed);

  // A file size limit (ulimit -f) fails a write as a full disk does; its
  // signal would end the game and lose what the store keeps for a retry.
  std::signal(SIGXFSZ, SIG_IGN);
  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  // A chosen path that holds something other than a profile file is the
  // caller's mistake; at the default path the game still runs, from memory.
  std::string refusal;
  if (!store.open(opt.profilePath.empty() ? zx::SettingsStore::defaultPath() : opt.profilePath, &refusal) &&
      !opt.profilePath.empty())
    return fail("--profile: " + refusal);

  // The desktop's game services, for everything below to reach through
  // GameServices::getInstance while the game runs.
  LocalGameServices services;
  GameServices::setInstance(&services);

  // The autopilot decides before the trace line of the frame is written.
  std::unique_ptr<autopilot::Autopilot> pilot;
  if (opt.autopilot) {
    const std::optional<autopilot::Skill> skill = autopilot::skillNamed(opt.autopilotSkill);
    if (!skill) return fail("--autopilot: no skill \"" + opt.autopilotSkill + "\" (expert, good or casual)");
    pilot = std::make_unique<autopilot::Autopilot>(*skill);
    pilot->install();
  }

  // Every frame, also untraced: the trace hook drains the store's record of
  // written keys, which would otherwise grow for the whole session.
  zx::Director::getInstance().addFrameHook([](uint64_t frame) {
    Trace& trace = Trace::getInstance();
    if (trace.enabled()) {
      trace.writeFrame(frame, sceneName());
    } else {
      zx::SettingsStore::getInstance().clearWrittenKeys();
      takeAchievementsSent();
    }
  });

  AppDelegate app(opt.startScene);
  int rc = zx::Application::getInstance().run(app, opt.app);
  if (opt.verify && rc == 0) {
    const ReplayScene::Outcome& got = ReplayScene::lastOutcome();
    std::printf("verify: distance %dm, coins %d, ended at frame %u%s\n", got.distance, got.coins, got.frames,
                got.ended ? "" : " (the run never ended)");
    const bool same = got.ended && got.distance == replay.distance && got.coins == replay.coins &&
                      got.frames == replay.frames;
    if (!same)
      std::printf("verify: the file claims distance %dm, coins %d, ending at frame %u: REJECTED\n",
                  replay.distance, replay.coins, replay.frames);
    else
      std::printf("verify: the claims hold\n");
    rc = same ? 0 : 1;
  }
  Trace::getInstance().close();
  store.close();
  GameServices::setInstance(nullptr);
  // What was asked for on the command line and not delivered fails the run.
  if (!Trace::getInstance().error().empty()) {
    std::fprintf(stderr, "zephyrix: --trace: %s\n", Trace::getInstance().error().c_str());
    rc = rc == 0 ? 1 : rc;
  }
  for (const std::string& shot : zx::Application::getInstance().screenshotsNotSaved()) {
    std::fprintf(stderr, "zephyrix: --screenshot: \"%s\" was not saved\n", shot.c_str());
    rc = rc == 0 ? 1 : rc;
  }
  return rc;
}
