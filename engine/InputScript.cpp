/*
 * Reads a text of timed key and touch events into a list. InputScript::parse() cuts the text into
 * lines and strips comments, parseLine() checks the words of one line and fills one event, and the
 * small parsers below turn single words into values. The first bad line stops everything with a
 * message that holds its number, its quoted text and the reason. The caller's script is replaced
 * only when the whole text was good.
 */
#include "engine/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace zx {

namespace {
// How much of a script's text a message quotes.
constexpr size_t kQuotedBytes = 60;

// `text` as a message may show it: control and non-ASCII bytes escaped
// (\xHH), so nothing reaches the terminal as a command, and cut after
// kQuotedBytes, so a huge line makes a short message.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size() && i < kQuotedBytes; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The quote and the backslash are escaped too, so the end of the quoted text stays clear. A
    // tab comes out as \x09.
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      // Four characters and the closing null.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  out += "\"";
  if (text.size() > kQuotedBytes) out += " (cut, " + std::to_string(text.size()) + " bytes in all)";
  return out;
}

std::string lower(std::string s) {
  // tolower is undefined for a negative char, hence the cast.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Digits only, checked first because strtoull itself would take leading spaces and a sign, and
// turn "-1" into a huge number. A value too big for the type sets errno and is refused; `out` is
// then untouched.
bool parseFrame(const std::string& s, uint64_t& out) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool parseFraction(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // The whole word must be used up: "0.5x" leaves `end` at the x and is refused. The finite test
  // is needed for "nan", which is neither below 0 nor above 1 and would pass both comparisons.
  const float v = std::strtof(s.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v) || v < 0.0f || v > 1.0f) return false;
  out = v;
  return true;
}

// Expects the name in lower case already.
bool parseKey(const std::string& name, KeyCode& out) {
  static const std::pair<const char*, KeyCode> keys[] = {
      {"left", KeyCode::LEFT_ARROW},
      {"right", KeyCode::RIGHT_ARROW},
      {"up", KeyCode::UP_ARROW},
      {"down", KeyCode::DOWN_ARROW},
      {"escape", KeyCode::BACK},
      {"back", KeyCode::BACK},
      {"f3", KeyCode::F3},
      {"f11", KeyCode::F11},
      {"space", KeyCode::SPACE},
      {"enter", KeyCode::ENTER},
      {"w", KeyCode::W},
      {"s", KeyCode::S},
      {"p", KeyCode::P},
      {"pause", KeyCode::PAUSE},
  };
  for (const auto& [n, k] : keys)
    if (name == n) {
      out = k;
      return true;
    }
  return false;
}

// Parses one line without its comment; empty lines give no event.
bool parseLine(const std::string& text, bool& hasEvent, ScriptedEvent& ev, std::string& why) {
  std::istringstream in(text);
  std::vector<std::string> words;
  // Splits at any run of white space. The exact word counts below therefore refuse extra words as
  // well as missing ones.
  for (std::string w; in >> w;) words.push_back(w);
  hasEvent = !words.empty();
  if (!hasEvent) return true;
  if (!parseFrame(words[0], ev.frame)) {
    why = "the frame must be a whole number";
    return false;
  }
  if (words.size() < 2) {
    why = "expected \"key\" or \"touch\" after the frame";
    return false;
  }
  const std::string device = lower(words[1]);
  if (device == "key") {
    if (words.size() != 4) {
      why = "expected: FRAME key down|up KEY";
      return false;
    }
    const std::string phase = lower(words[2]);
    if (phase == "down")
      ev.kind = ScriptedEvent::Kind::KEY_DOWN;
    else if (phase == "up")
      ev.kind = ScriptedEvent::Kind::KEY_UP;
    else {
      why = "a key goes down or up";
      return false;
    }
    if (!parseKey(lower(words[3]), ev.key)) {
      why = "unknown key " + quoted(words[3]);
      return false;
    }
    return true;
  }
  if (device == "touch") {
    if (words.size() != 5) {
      why = "expected: FRAME touch down|move|up X Y";
      return false;
    }
    const std::string phase = lower(words[2]);
    if (phase == "down")
      ev.kind = ScriptedEvent::Kind::TOUCH_DOWN;
    else if (phase == "move")
      ev.kind = ScriptedEvent::Kind::TOUCH_MOVE;
    else if (phase == "up")
      ev.kind = ScriptedEvent::Kind::TOUCH_UP;
    else {
      why = "a touch goes down, move or up";
      return false;
    }
    if (!parseFraction(words[3], ev.fx) || !parseFraction(words[4], ev.fy)) {
      why = "X and Y must be fractions from 0 to 1";
      return false;
    }
    return true;
  }
  why = "unknown event " + quoted(words[1]);
  return false;
}
}  // namespace

bool InputScript::parse(const std::string& text, InputScript& out, std::string& error) {
  std::vector<ScriptedEvent> events;
  std::string line;
  int number = 0;
  // Line by line out of the text itself: a big script is never copied whole.
  for (size_t at = 0; at < text.size();) {
    // The last line may have no newline: find() then gives npos, and min() makes that the end of
    // the text. For "a\nb" the lines are 0..1 and 2..3. A newline at the very end adds no empty
    // line.
    const size_t end = std::min(text.find('\n', at), text.size());
    line.assign(text, at, end - at);
    at = end + 1;
    ++number;
    // Files with Windows line ends read the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string body = line.substr(0, line.find('#'));
    ScriptedEvent ev;
    bool hasEvent = false;
    std::string why;
    if (!parseLine(body, hasEvent, ev, why)) {
      error = "input script line " + std::to_string(number) + ": " + quoted(line) + ": " + why;
      return false;
    }
    // A script is read as it is played: a frame earlier than the line
    // before is a mistake in the script, not an order to guess.
    if (hasEvent && !events.empty() && ev.frame < events.back().frame) {
      error = "input script line " + std::to_string(number) + ": " + quoted(line) + ": frame " +
              std::to_string(ev.frame) + " comes after frame " + std::to_string(events.back().frame) +
              " (frames must not go backwards)";
      return false;
    }
    if (hasEvent) events.push_back(ev);
  }
  // Events on the same frame are allowed and keep their file order.
  out.events = std::move(events);
  error.clear();
  return true;
}

}  // namespace zx
