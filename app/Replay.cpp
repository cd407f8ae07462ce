/*
 * Turns a run into text and back, and decides whether a given text can be flown here. writeReplay
 * and readReplay mirror each other: a new field needs a line in both, a bit in Field and a wider
 * ALL. Reading is strict, and the first bad line ends it with a reason in `why`. checkReplay
 * parses first and then compares content ids, which are hashed from the simulation version and the
 * asset files.
 */
#include "app/Replay.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/FileUtils.h"

namespace {

// Raised with every change to the simulation that would fly the same input
// differently: forces, steps, rules, the order of random draws.
constexpr int kSimulationVersion = 1;
constexpr const char* kMagic = "zephyrix-replay";
// Far beyond any run (a 4000 m run is a few thousand of each), and a bound
// on what a damaged or hostile file can make us hold.
constexpr size_t kMostEvents = 200000;
constexpr size_t kMostTrackPoints = 200000;

// Each result is two words, which readEvent gets back as w[2] and w[3]; a change here must be made
// there too.
const char* kindWords(ReplayEvent::Kind k) {
  switch (k) {
    case ReplayEvent::Kind::KEY_DOWN:
      return "key down";
    case ReplayEvent::Kind::KEY_UP:
      return "key up";
    case ReplayEvent::Kind::TOUCH_DOWN:
      return "touch down";
    case ReplayEvent::Kind::TOUCH_MOVE:
      return "touch move";
    case ReplayEvent::Kind::TOUCH_UP:
      return "touch up";
  }
  return "";
}

// True only when the whole string is one number that fits T, so "", "12x" and an overflow fail.
// `out` may already be changed on failure: "12x" leaves 12 in it.
template <class T>
bool number(const std::string& s, T& out, int base = 10) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && end == s.data() + s.size();
}

// strtod also accepts "nan" and "inf", hence the separate finiteness test. The bound of 1e7 keeps
// the cast within float range.
bool finiteFloat(const std::string& s, float& out) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
  out = static_cast<float>(v);
  return true;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// w[0] is the word "event". An equal frame passes, since several inputs can share one, but a
// smaller one is refused. On failure `e` may be half filled and must be dropped.
bool readEvent(const std::vector<std::string>& w, uint32_t lastFrame, ReplayEvent& e) {
  if (w.size() < 4 || !number(w[1], e.frame) || e.frame < lastFrame) return false;
  const bool down = w[3] == "down", up = w[3] == "up", move = w[3] == "move";
  if (w[2] == "key" && w.size() == 5 && (down || up)) {
    int code = 0;
    if (!number(w[4], code) || code < 0 || code > 1000) return false;
    e.kind = down ? ReplayEvent::Kind::KEY_DOWN : ReplayEvent::Kind::KEY_UP;
    e.key = static_cast<zx::KeyCode>(code);
    return true;
  }
  if (w[2] == "touch" && w.size() == 6 && (down || up || move)) {
    e.kind = down ? ReplayEvent::Kind::TOUCH_DOWN
             : up ? ReplayEvent::Kind::TOUCH_UP
                  : ReplayEvent::Kind::TOUCH_MOVE;
    return finiteFloat(w[4], e.x) && finiteFloat(w[5], e.y);
  }
  return false;
}

// Splits at the first 'x': "1920x1080" gives 1920 and 1080. A second 'x' stays in the right half,
// where number refuses it. Each side must be 1 to 65536.
bool readSize(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  return x != std::string::npos && number(s.substr(0, x), w) && number(s.substr(x + 1), h) && w > 0 &&
         h > 0 && w <= 1 << 16 && h <= 1 << 16;
}

// Takes the running hash and returns the new one, so chained calls hash their data as one stream.
// The xor must come before the multiplication, or every id changes.
uint64_t fnv1a(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
  return h;
}

}  // namespace

std::string writeReplay(const Replay& r) {
  std::string out;
  char line[160];
  auto put = [&](const char* fmt, auto... args) {
    // Cuts whatever exceeds 159 characters, so each put must stay short; the track goes out point
    // by point for that reason.
    std::snprintf(line, sizeof line, fmt, args...);
    out += line;
  };
  put("%s %d\n", kMagic, Replay::kVersion);
  // The id must be a single word, because the reader accepts exactly two words on this line.
  put("content %s\n", r.content.c_str());
  put("seed %016" PRIx64 "\n", r.seed);
  if (r.retry)
    out += "start retry\n";  // no arguments: a format of its own would be a non-literal one
  else
    put("start first %016" PRIx64 "\n", r.sceneSeed);
  put("copter %d\nbalance %d\n", r.copter, r.balance);
  put("screen %dx%d %dx%d\n", r.screenWidth, r.screenHeight, r.visibleWidth, r.visibleHeight);
  put("daily %d\ndistance %d\ncoins %d\nframes %u\n", r.daily, r.distance, r.coins, r.frames);
  out += "track " + std::to_string(Replay::kTrackStep);
  // Stops at the shortest of the three lists, so only complete points are written.
  for (size_t i = 0; i < r.trackX.size() && i < r.trackY.size() && i < r.trackA.size(); ++i)
    put(" %d,%d,%d", int(r.trackX[i]), int(r.trackY[i]), int(r.trackA[i]));
  out += '\n';
  for (const ReplayEvent& e : r.events) {
    const bool touch = e.kind != ReplayEvent::Kind::KEY_DOWN && e.kind != ReplayEvent::Kind::KEY_UP;
    // Nine significant digits are enough to bring a float back exactly.
    if (touch)
      put("event %u %s %.9g %.9g\n", e.frame, kindWords(e.kind), double(e.x), double(e.y));
    else
      put("event %u %s %d\n", e.frame, kindWords(e.kind), int(e.key));
  }
  out += "end\n";
  return out;
}

// Starts from an empty Replay, but a refusal leaves in `out` whatever was read until then, so use
// it only after NONE.
ReplayRefusal readReplay(const std::string& text, Replay& out, std::string& why) {
  out = Replay{};
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto refuse = [&](const std::string& what) {
    why = lineNo ? "line " + std::to_string(lineNo) + ": " + what : what;
    return ReplayRefusal::MALFORMED;
  };
  if (!std::getline(in, line)) return refuse("empty: not a replay");
  ++lineNo;
  const std::vector<std::string> head = words(line);
  int version = 0;
  if (head.size() != 2 || head[0] != kMagic || !number(head[1], version) || version < 1)
    return refuse("not a replay (it must begin \"" + std::string(kMagic) + " VERSION\")");
  // Tested before any field is read, so a later format with unfamiliar fields is reported as newer
  // and not as damaged.
  if (version > Replay::kVersion) {
    why = "written by a later version of the game (replay version " + std::to_string(version) +
          ", this game plays up to " + std::to_string(Replay::kVersion) + ")";
    return ReplayRefusal::NEWER_VERSION;
  }
  // Each field once, all of them, then the events, then "end".
  unsigned seen = 0;
  // One bit a field, collected in `seen`. ALL is the sum of the eleven bits, 2 * 1024 - 1 = 2047,
  // and must grow with a new field.
  enum Field : unsigned {
    CONTENT = 1,
    SEED = 2,
    COPTER = 4,
    BALANCE = 8,
    SCREEN = 16,
    DAILY = 32,
    DISTANCE = 64,
    COINS = 128,
    FRAMES = 256,
    TRACK = 512,
    START = 1024,
    ALL = 2047
  };
  bool ended = false;
  while (std::getline(in, line)) {
    ++lineNo;
    if (ended) {
      if (words(line).empty()) continue;
      return refuse("text after \"end\"");
    }
    const std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    // False when the field was already given, which makes the line a repeated one and refuses the
    // text.
    auto once = [&](Field f) {
      if (seen & f) return false;
      seen |= f;
      return true;
    };
    const std::string& key = w[0];
    bool ok = true;
    if (key == "event") {
      // The fields themselves may come in any order, but the first event closes them: a field
      // after it can only be a repeat.
      if (seen != ALL) return refuse("an event before every field is given");
      ReplayEvent e;
      if (out.events.size() >= kMostEvents) return refuse("too many events");
      if (!readEvent(w, out.events.empty() ? 0 : out.events.back().frame, e))
        return refuse("not an event (frames never go back): \"" + line + "\"");
      out.events.push_back(e);
      continue;
    }
    if (key == "end") {
      if (seen != ALL) return refuse("\"end\" before every field is given");
      ended = true;
      continue;
    }
    if (key == "track") {
      int step = 0;
      // The size test has to come first: for a bare "track" there is no w[1], and w.size() - 2
      // would wrap to a huge value.
      ok = once(TRACK) && w.size() >= 2 && number(w[1], step) && step == Replay::kTrackStep &&
           w.size() - 2 <= kMostTrackPoints;
      for (size_t i = 2; ok && i < w.size(); ++i) {
        const auto c1 = w[i].find(',');
        // Without a first comma c2 becomes npos too, which fails the point. "412,-30,15" has
        // commas at 3 and 7 and gives 412, -30 and 15.
        const auto c2 = c1 == std::string::npos ? c1 : w[i].find(',', c1 + 1);
        int32_t x = 0, y = 0, a = 0;
        ok = c2 != std::string::npos && number(w[i].substr(0, c1), x) &&
             number(w[i].substr(c1 + 1, c2 - c1 - 1), y) && number(w[i].substr(c2 + 1), a);
        out.trackX.push_back(x);
        out.trackY.push_back(y);
        out.trackA.push_back(a);
      }
    } else if (key == "content") {
      ok = once(CONTENT) && w.size() == 2;
      if (ok) out.content = w[1];
    } else if (key == "start") {
      // A retry leaves sceneSeed at 0; a first run must carry its own state in hexadecimal.
      ok = once(START) && ((w.size() == 2 && w[1] == "retry") ||
                           (w.size() == 3 && w[1] == "first" && number(w[2], out.sceneSeed, 16)));
      out.retry = ok && w[1] == "retry";
    } else if (key == "seed") {
      ok = once(SEED) && w.size() == 2 && number(w[1], out.seed, 16);
    } else if (key == "copter") {
      ok = once(COPTER) && w.size() == 2 && number(w[1], out.copter) && out.copter >= 0 && out.copter < 5;
    } else if (key == "balance") {
      ok = once(BALANCE) && w.size() == 2 && number(w[1], out.balance) && out.balance >= 0;
    } else if (key == "screen") {
      ok = once(SCREEN) && w.size() == 3 && readSize(w[1], out.screenWidth, out.screenHeight) &&
           readSize(w[2], out.visibleWidth, out.visibleHeight);
    } else if (key == "daily") {
      ok = once(DAILY) && w.size() == 2 && number(w[1], out.daily) && out.daily >= 0;
    } else if (key == "distance") {
      ok = once(DISTANCE) && w.size() == 2 && number(w[1], out.distance) && out.distance >= 0;
    } else if (key == "coins") {
      ok = once(COINS) && w.size() == 2 && number(w[1], out.coins) && out.coins >= 0;
    } else if (key == "frames") {
      // Unsigned, so number already refuses a minus sign.
      ok = once(FRAMES) && w.size() == 2 && number(w[1], out.frames);
    } else {
      return refuse("unknown field \"" + key + "\"");
    }
    if (!ok) return refuse("bad or repeated \"" + key + "\" line");
  }
  if (!ended) return refuse("cut short: no \"end\"");
  why.clear();
  return ReplayRefusal::NONE;
}

ReplayRefusal checkReplay(const std::string& text, const std::string& content, Replay& out,
                          std::string& why) {
  // A parse refusal wins over a content mismatch. After OTHER_CONTENT `out` still holds the whole
  // replay.
  const ReplayRefusal r = readReplay(text, out, why);
  if (r != ReplayRefusal::NONE) return r;
  if (out.content != content) {
    why = "flown on other game content or another simulation (" + out.content + ", this game is " + content +
          "): it would not play the same";
    return ReplayRefusal::OTHER_CONTENT;
  }
  return ReplayRefusal::NONE;
}

std::string replayContentIdOf(const std::vector<std::string>& files) {
  uint64_t h = 0xcbf29ce484222325ULL;
  const int sim = kSimulationVersion;
  h = fnv1a(h, &sim, sizeof sim);
  for (const std::string& f : files) {
    // Hashing each length before its bytes keeps file borders apart: "ab", "c" and "a", "bc" would
    // otherwise give the same id. The order of the files counts as well.
    const uint64_t size = f.size();
    h = fnv1a(h, &size, sizeof size);
    h = fnv1a(h, f.data(), f.size());
  }
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
  return buf;
}

const std::string& replayContentId() {
  // Read again only when the asset folder changes.
  static std::string root, id;
  // The returned reference stays valid, but its text changes once a call finds another asset root.
  const zx::FileUtils& files = zx::FileUtils::getInstance();
  if (id.empty() || root != files.getAssetRoot()) {
    root = files.getAssetRoot();
    std::vector<std::string> contents;
    // Names and order both enter the id through the contents read: changing this list makes
    // checkReplay refuse replays recorded before.
    for (const char* name : {"Cop.json", "obsshape.json", "obsPattern.json"})
      contents.push_back(files.getStringFromFile(name));
    id = replayContentIdOf(contents);
  }
  return id;
}
