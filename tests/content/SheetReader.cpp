/*
 * Reads a sprite-sheet property list in two stages: Parser turns the raw text into a tree of Value
 * nodes, and readSheet then picks the frames and metadata dictionaries out of that tree and
 * converts their texts with numbersIn. Failures travel back as false or nullopt with a reason in
 * the caller's error string, and one bad frame rejects the whole sheet. PNG sizes take a separate
 * path that looks at nothing beyond the first 24 bytes of the data.
 */
#include "SheetReader.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zxcontent {
namespace {

// A property-list value: a dictionary (keys in order), an array or a scalar text.
struct Value {
  std::string tag;  // "dict", "array", "string", "integer", "real", "true", "false"
  std::string text;
  std::vector<std::pair<std::string, Value>> dict;
  std::vector<Value> array;
  // Linear search in file order, so the first of two equal keys wins. Values that are not
  // dictionaries have an empty dict and give null. The pointer refers into this Value and lasts
  // only as long as its dict is left unchanged.
  const Value* find(const std::string& key) const {
    for (const auto& [k, v] : dict)
      if (k == key) return &v;
    return nullptr;
  }
};

// A recursive-descent reader with one cursor, pos_, which never passes the end of s_. Each
// successful read leaves it just behind what was consumed, and the next read relies on that.
class Parser {
 public:
  explicit Parser(std::string s) : s_(std::move(s)) {}

  // Stops after the root value, so the closing </plist> and whatever follows it are not examined.
  // An empty text falls out of the loop and fails in readTag with "expected a tag at byte 0".
  bool parseDocument(Value& out, std::string& error) {
    // skip the prolog, the doctype and the <plist> element
    for (;;) {
      skipSpace();
      if (s_.compare(pos_, 2, "<?") == 0 || s_.compare(pos_, 2, "<!") == 0) {
        size_t e = s_.find('>', pos_);
        if (e == std::string::npos) return fail(error, "unterminated prolog");
        pos_ = e + 1;
      } else if (s_.compare(pos_, 6, "<plist") == 0) {
        size_t e = s_.find('>', pos_);
        if (e == std::string::npos) return fail(error, "unterminated <plist>");
        pos_ = e + 1;
      } else {
        break;
      }
    }
    return parseValue(out, error);
  }

 private:
  // Returns false so that callers can report and leave in one statement. The offset is the
  // cursor's place at the moment of the call.
  bool fail(std::string& error, const std::string& why) {
    error = why + " at byte " + std::to_string(pos_);
    return false;
  }
  void skipSpace() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Consumes one tag and drops its attributes: "<key>" gives name key, "</dict>" gives dict with
  // closing set, and "<true/>" gives true with empty set.
  bool readTag(std::string& name, bool& closing, bool& empty, std::string& error) {
    skipSpace();
    if (pos_ >= s_.size() || s_[pos_] != '<') return fail(error, "expected a tag");
    size_t e = s_.find('>', pos_);
    if (e == std::string::npos) return fail(error, "unterminated tag");
    std::string inner = s_.substr(pos_ + 1, e - pos_ - 1);
    pos_ = e + 1;
    closing = !inner.empty() && inner[0] == '/';
    empty = !inner.empty() && inner.back() == '/';
    if (closing) inner.erase(0, 1);
    if (empty) inner.pop_back();
    name = inner.substr(0, inner.find_first_of(" \t\r\n"));
    return true;
  }
  // Expects the cursor just behind the opening tag and takes the raw text up to the first matching
  // closing tag, spaces included.
  bool readText(const std::string& tag, std::string& text, std::string& error) {
    std::string close = "</" + tag + ">";
    size_t e = s_.find(close, pos_);
    if (e == std::string::npos) return fail(error, "missing " + close);
    text = s_.substr(pos_, e - pos_);
    pos_ = e + close.size();
    return true;
  }
  // Fills a fresh Value, calling itself for children; entries are appended, so a reused Value
  // would keep its old ones.
  bool parseValue(Value& v, std::string& error) {
    std::string name;
    bool closing = false, empty = false;
    if (!readTag(name, closing, empty, error)) return false;
    if (closing) return fail(error, "unexpected </" + name + ">");
    v.tag = name;
    // An empty element such as <true/> or <dict/> is complete here; looking for its closing tag
    // would run into later elements.
    if (empty) return true;
    if (name == "dict") {
      for (;;) {
        size_t save = pos_;
        std::string t;
        bool c = false, em = false;
        if (!readTag(t, c, em, error)) return false;
        if (c && t == "dict") return true;
        if (t != "key") {
          // Steps back so the reported byte is where the unexpected tag was looked for, not behind
          // it.
          pos_ = save;
          return fail(error, "expected <key> in <dict>");
        }
        std::string key;
        if (!readText("key", key, error)) return false;
        Value child;
        if (!parseValue(child, error)) return false;
        v.dict.push_back({key, std::move(child)});
      }
    }
    if (name == "array") {
      for (;;) {
        size_t save = pos_;
        std::string t;
        bool c = false, em = false;
        if (!readTag(t, c, em, error)) return false;
        if (c && t == "array") return true;
        // The tag just read was only a peek for </array>; parseValue must read it again as the
        // start of the element.
        pos_ = save;
        Value child;
        if (!parseValue(child, error)) return false;
        v.array.push_back(std::move(child));
      }
    }
    return readText(name, v.text, error);
  }

  std::string s_;
  size_t pos_ = 0;
};

// A file that cannot be opened gives an empty string, which pngSize then rejects as too short.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

std::vector<double> numbersIn(const std::string& text) {
  std::vector<double> out;
  const char* p = text.c_str();
  while (*p) {
    // Only characters that can begin a number reach strtod, which would otherwise also accept a
    // bare word such as nan. A lone "-" converts to nothing and is stepped over below.
    if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+' || *p == '.') {
      char* end = nullptr;
      double v = std::strtod(p, &end);
      if (end != p) {
        out.push_back(v);
        p = end;
        continue;
      }
    }
    ++p;
  }
  return out;
}

// False for directories, and true for a symbolic link that leads to a regular file.
bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::pair<int, int>> pngSize(const std::string& path) {
  std::string data = readAll(path);
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes cover the 8-byte signature, the chunk length and type, and then the width at 16 and
  // the height at 20.
  if (data.size() < 24) return std::nullopt;
  for (int i = 0; i < 8; ++i)
    if (static_cast<unsigned char>(data[i]) != sig[i]) return std::nullopt;
  if (data.compare(12, 4, "IHDR") != 0) return std::nullopt;
  // Big-endian: bytes 00 00 01 80 give 384. Without the unsigned casts, a byte of 0x80 or more
  // could be sign-extended and overwrite the higher bytes with ones.
  auto be32 = [&](size_t at) {
    return int((static_cast<unsigned char>(data[at]) << 24) |
               (static_cast<unsigned char>(data[at + 1]) << 16) |
               (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]));
  };
  return std::make_pair(be32(16), be32(20));
}

// The error string must be empty on entry, because the frame loop takes any text in it as a
// failure.
std::optional<Sheet> readSheet(const std::string& path, std::string& error) {
  if (!fileExists(path)) {
    error = "missing";
    return std::nullopt;
  }
  Value root;
  if (!Parser(readAll(path)).parseDocument(root, error)) return std::nullopt;
  if (root.tag != "dict") {
    error = "root is not a dictionary";
    return std::nullopt;
  }
  Sheet sheet;
  sheet.path = path;
  const Value* frames = root.find("frames");
  const Value* meta = root.find("metadata");
  if (!frames || frames->tag != "dict" || !meta || meta->tag != "dict") {
    error = "no frames or metadata dictionary";
    return std::nullopt;
  }
  // These metadata entries are optional: a missing one leaves the Sheet default, and a size
  // without exactly two numbers stays 0 by 0.
  if (const Value* f = meta->find("format")) sheet.format = std::atoi(f->text.c_str());
  if (const Value* t = meta->find("textureFileName")) sheet.textureFile = t->text;
  if (const Value* s = meta->find("size")) {
    auto n = numbersIn(s->text);
    if (n.size() == 2) sheet.sizeW = n[0], sheet.sizeH = n[1];
  }
  for (const auto& [name, d] : frames->dict) {
    SheetFrame f;
    // Gives exactly count numbers, padding with zeros, so the indexing below stays in range.
    // Problems are only noted in error; a later one in the same frame replaces an earlier one.
    auto get = [&](const char* key, size_t count) {
      const Value* v = d.find(key);
      auto n = v ? numbersIn(v->text) : std::vector<double>{};
      if (n.size() != count) error = name + ": bad or missing " + key;
      n.resize(count, 0);
      return n;
    };
    auto r = get("frame", 4);
    auto o = get("offset", 2);
    auto c = get("sourceColorRect", 4);
    auto s = get("sourceSize", 2);
    const Value* rot = d.find("rotated");
    if (!rot || (rot->tag != "true" && rot->tag != "false")) error = name + ": bad or missing rotated";
    if (!error.empty()) return std::nullopt;
    f.x = r[0], f.y = r[1], f.w = r[2], f.h = r[3];
    f.rotated = rot->tag == "true";
    f.offsetX = o[0], f.offsetY = o[1];
    f.colourX = c[0], f.colourY = c[1], f.colourW = c[2], f.colourH = c[3];
    f.sourceW = s[0], f.sourceH = s[1];
    // Should a frame name occur twice, the later entry replaces the earlier, unlike Value::find,
    // where the first wins.
    sheet.frames[name] = f;
  }
  return sheet;
}

}  // namespace zxcontent
