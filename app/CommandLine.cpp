/*
 * Turns the argument list into a LaunchOptions in one pass from left to right, then refuses
 * combinations that contradict each other. The helpers above the parser check a single value each
 * and write their result only when it is valid, so a refused value leaves the default standing.
 * File paths, scene names and the autopilot skill are stored as plain text: nothing here opens a
 * file or looks a name up. The first problem ends the parse with a reason in `error`.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "app/DailyFlight.h"

namespace {

// Whole-string unsigned decimal within [lo, hi].
bool parseNumber(const std::string& s, uint64_t lo, uint64_t hi, uint64_t& out) {
  // `out` keeps its old value on every refusal. Blanks are refused as well, since from_chars skips
  // no leading space.
  if (s.empty() || s[0] == '+' || s[0] == '-') return false;
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // `ec` catches text without digits and numbers too big for 64 bits; the `end` test catches
  // trailing characters, so "12x" fails although from_chars reads 12 from it.
  if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// The surface is bounded to what a real screen is: below 16 pixels a side
// nothing is visible, an 8K screen is the largest made, and no screen is
// longer than four times its width (the widest ultrawide is 32:9). A
// surface of another shape would make the play field, and the memory it
// takes, grow without a screen to show it.
constexpr uint64_t kMinSide = 16, kMaxSide = 7680, kMaxAspect = 4;

// Splits at the first lower-case 'x'. A second one stays in the height text and fails there:
// "640x480x2" leaves "480x2", which is no whole number.
bool parseSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  uint64_t a = 0, b = 0;
  if (!parseNumber(s.substr(0, x), kMinSide, kMaxSide, a) ||
      !parseNumber(s.substr(x + 1), kMinSide, kMaxSide, b))
    return false;
  // Comparing longer with shorter treats portrait and landscape alike: 3840x1080 passes (3840
  // against 4320), 1280x300 fails (1280 against 1200). Both sides are at most 7680 here, so the
  // product cannot overflow.
  if (std::max(a, b) > kMaxAspect * std::min(a, b)) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

bool endsWithPng(const std::string& s) {
  // A bare ".png" has no name before the extension and is refused; the length test also keeps the
  // substr start below from wrapping.
  if (s.size() <= 4) return false;
  std::string tail = s.substr(s.size() - 4);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

}  // namespace

// One string literal joined from its pieces, so the caller has nothing to free. The size limits
// are written out by hand here and in the --size error; change them together with kMinSide,
// kMaxSide and kMaxAspect.
const char* usageText() {
  return "usage: zephyrix [options]\n"
         "\n"
         "  --help                  this text\n"
         "  --headless              no window and no audio device; fixed 1/60 s frames, as fast as possible\n"
         "  --size WxH              device surface in pixels (default 1280x720); picks the resolution "
         "class;\n"
         "                          each side 16..7680, the longer at most 4 times the shorter\n"
         "  --frames N              quit cleanly after N frames\n"
         "  --seed S                seed of the random source (default 1 headless, the clock in a window)\n"
         "  --profile PATH          the profile store file (default $XDG_DATA_HOME/zephyrix/profile.db,\n"
         "                          else ~/.local/share/zephyrix/profile.db)\n"
         "  --screenshot F:FILE.png render frame F to a PNG; repeatable\n"
         "  --input FILE            timed input script, one event a line, '#' comments:\n"
         "                            FRAME key down|up KEY   (left right up down w s space p escape\n"
         "                                                     enter f3 f11)\n"
         "                            FRAME touch down|move|up X Y   (X, Y: 0..1 of the visible area,\n"
         "                                                            from its lower-left corner)\n"
         "  --trace FILE            one JSON object per frame (frame, scene, game state, profile writes)\n"
         "  --start SCENE           first scene instead of the splash: menu, play (as the menu\n"
         "                          opens it, intro first), run (straight into a run), store,\n"
         "                          settings, stats, credits, demo (the attract mode's run)\n"
         "  --autopilot[=SKILL]     the autopilot flies every run (and taps retry after a crash),\n"
         "                          the practice flight too; SKILL expert (the default), good\n"
         "                          or casual: how quickly and how far ahead it reacts, how often\n"
         "                          it presses late or wrong\n"
         "  --assets DIR            asset folder (default <binary dir>/assets, else\n"
         "                          <binary dir>/../share/zephyrix/assets)\n"
         "  --day YYYYMMDD          the day's flight of that date (UTC) instead of today's\n"
         "  --record FILE           every run end writes the run flown into FILE (a replay)\n"
         "  --replay FILE           plays the replay FILE (at its own screen size), then the menu\n"
         "  --verify FILE           plays the replay FILE without a window, prints the distance\n"
         "                          and coins it reaches; exit 1 when they differ from its claims\n"
         "\n"
         "Keys: arrows fly (left climbs, right dives) and browse the store, where Enter buys\n"
         "or flies; mouse = touch, Escape = back, F3 physics outlines, F11 fullscreen.\n"
         "\n"
         "Exit status: 0; 2 for a bad command line or a missing or damaged asset; 1 when a\n"
         "screenshot or the trace asked for could not be written.\n";
}

// On false, `out` still holds whatever the earlier arguments set, so it should not be used. A
// repeated option overwrites its earlier value, except that screenshots add up and a second replay
// is refused. --help does not stop the pass: a bad option after it still fails.
bool parseCommandLine(const std::vector<std::string>& args, LaunchOptions& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Moves the loop's own index, so the value is not read as an option next. Whatever follows
      // is taken, even text starting with dashes. `a` was bound before the step and still names
      // the option.
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--headless") {
      out.app.headless = true;
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!parseSize(v, out.app.width, out.app.height)) {
        error =
            "--size wants WxH in pixels (each side 16..7680, the longer at most 4 times the shorter), not "
            "\"" +
            v + "\"";
        return false;
      }
      // Width and height have defaults, so only this flag tells a given size from an untouched
      // one.
      out.hasSize = true;
    } else if (a == "--frames") {
      uint64_t n = 0;
      if (!value(v)) return false;
      // The INT64_MAX bound makes the cast to a signed count below lossless.
      if (!parseNumber(v, 0, INT64_MAX, n)) {
        error = "--frames wants a frame count, not \"" + v + "\"";
        return false;
      }
      out.app.frames = static_cast<int64_t>(n);
    } else if (a == "--seed") {
      uint64_t n = 0;
      if (!value(v)) return false;
      if (!parseNumber(v, 0, UINT32_MAX, n)) {
        error = "--seed wants a number 0..4294967295, not \"" + v + "\"";
        return false;
      }
      // Zero is a valid seed, so the flag, not the value, says that one was given.
      out.hasSeed = true;
      out.seed = static_cast<uint32_t>(n);
    } else if (a == "--profile") {
      if (!value(out.profilePath)) return false;
      // An empty path stands for the store's default in LaunchOptions, so an explicit empty one is
      // refused rather than silently meaning that.
      if (out.profilePath.empty()) {
        error = "--profile wants a file path";
        return false;
      }
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      const auto colon = v.find(':');
      uint64_t frame = 0;
      // Only the first colon separates, so the file name may hold more: "60:a:b.png" is frame 60
      // into "a:b.png".
      if (colon == std::string::npos || !parseNumber(v.substr(0, colon), 0, INT64_MAX, frame) ||
          !endsWithPng(v.substr(colon + 1))) {
        error = "--screenshot wants FRAME:FILE.png, not \"" + v + "\"";
        return false;
      }
      out.app.screenshots.emplace_back(frame, v.substr(colon + 1));
    } else if (a == "--input") {
      if (!value(out.inputFile)) return false;
    } else if (a == "--trace") {
      if (!value(out.traceFile)) return false;
    } else if (a == "--start") {
      if (!value(out.startScene)) return false;
    } else if (a == "--autopilot") {
      // Leaves the skill alone: "expert" unless an --autopilot=SKILL came earlier.
      out.autopilot = true;
    } else if (a.rfind("--autopilot=", 0) == 0) {
      out.autopilot = true;
      out.autopilotSkill = a.substr(std::string("--autopilot=").size());
      // Only an empty skill is refused here; an unknown name passes through as text.
      if (out.autopilotSkill.empty()) {
        error = "--autopilot= wants a skill: expert, good or casual";
        return false;
      }
    } else if (a == "--assets") {
      if (!value(out.assetDir)) return false;
    } else if (a == "--day") {
      uint64_t n = 0;
      if (!value(v)) return false;
      // The range test runs first and keeps the number small enough for the int cast; isDate then
      // refuses days the calendar lacks, such as 20230229.
      if (!parseNumber(v, 19700101, 99991231, n) || !daily::isDate(static_cast<int>(n))) {
        error = "--day wants a date YYYYMMDD, not \"" + v + "\"";
        return false;
      }
      out.day = static_cast<int>(n);
    } else if (a == "--record") {
      if (!value(out.recordFile)) return false;
    } else if (a == "--replay" || a == "--verify") {
      // --replay and --verify share one field, and its being filled marks that either was given.
      if (!out.replayFile.empty()) {
        error = "one --replay or --verify at a time";
        return false;
      }
      if (!value(out.replayFile)) return false;
      out.verify = a == "--verify";
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  // Checked after the loop so that the order of the options makes no difference.
  if (!out.replayFile.empty() && out.autopilot) {
    error = "--autopilot cannot fly a replay: it plays its own input";
    return false;
  }
  if (!out.replayFile.empty() && !out.startScene.empty()) {
    error = "--start and --replay/--verify both choose the first scene";
    return false;
  }
  return true;
}
