/*
 * Parses an XML property list by recursive descent over one string. document() skips the prolog
 * and the optional plist wrapper, then value() reads one element and calls itself for the members
 * of a dict or array. The tag and text readers share the offset pos_ and leave it just after what
 * they accepted. A failing step returns false all the way up, and parse() hands over the result
 * only on success.
 */
#include "engine/PlistReader.h"

#include <cctype>
#include <cstdlib>

namespace zx {

namespace {

// The outermost value has depth 0, so 65 nested levels are accepted and the 66th fails.
constexpr int kMaxDepth = 64;

class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}

  bool document(PlistValue& out) {
    skipMisc();
    std::string name;
    bool selfClosing = false;
    size_t save = pos_;
    if (!openTag(name, selfClosing)) return fail("expected an element");
    if (name == "plist") {
      if (selfClosing) return fail("empty plist");
      skipMisc();
      if (!value(out, 0)) return false;
      skipMisc();
      if (!closeTag("plist")) return false;
    } else {
      // openTag() has already moved past the tag, and value() must read it again to learn the
      // type.
      pos_ = save;  // a bare value without the plist wrapper
      if (!value(out, 0)) return false;
    }
    return true;
  }

  std::string error;

 private:
  bool fail(const std::string& what) {
    // The first message wins, so the callers that also fail while unwinding do not hide the
    // original cause and its offset.
    if (error.empty()) error = what + " at byte " + std::to_string(pos_);
    return false;
  }

  bool startsWith(const char* p) const { return s_.compare(pos_, std::char_traits<char>::length(p), p) == 0; }

  bool skipPast(const char* end) {
    size_t at = s_.find(end, pos_);
    if (at == std::string::npos) {
      // Without a terminator the rest of the input is used up, so the loops in skipMisc() and
      // text() still come to an end.
      pos_ = s_.size();
      return false;
    }
    pos_ = at + std::char_traits<char>::length(end);
    return true;
  }

  // Whitespace, comments, declarations and the doctype.
  void skipMisc() {
    for (;;) {
      while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      if (startsWith("<?")) {
        skipPast("?>");
      } else if (startsWith("<!--")) {
        skipPast("-->");
      } else if (startsWith("<!DOCTYPE") || startsWith("<!doctype")) {
        size_t gt = s_.find('>', pos_);
        size_t br = s_.find('[', pos_);
        // A doctype with an internal subset holds '>' characters inside its brackets, so skip to
        // the ']' before looking for the closing '>'.
        if (br != std::string::npos && br < gt) {
          pos_ = br;
          skipPast("]");
        }
        skipPast(">");
      } else {
        return;
      }
    }
  }

  bool openTag(std::string& name, bool& selfClosing) {
    // Fails without a message, leaving the wording to the caller, who knows what was expected
    // here.
    if (pos_ >= s_.size() || s_[pos_] != '<' || startsWith("</")) return false;
    ++pos_;
    size_t start = pos_;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
      ++pos_;
    name = s_.substr(start, pos_ - start);
    // Attributes are ignored; a quoted '>' must not end the tag.
    char quote = 0;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
      ++pos_;
    }
    if (pos_ >= s_.size() || name.empty()) return fail("unterminated tag");
    // For <true/> the name stops at the slash, the scan stops at '>', and the character before it
    // is the slash.
    selfClosing = s_[pos_ - 1] == '/';
    ++pos_;
    return true;
  }

  bool closeTag(const std::string& name) {
    std::string expect = "</" + name;
    if (!startsWith(expect.c_str())) return fail("expected </" + name + ">");
    pos_ += expect.size();
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    // This also catches longer names: </dictionary> passes the prefix test for dict but has no '>'
    // after it.
    if (pos_ >= s_.size() || s_[pos_] != '>') return fail("bad closing tag");
    ++pos_;
    return true;
  }

  static void appendUtf8(std::string& out, unsigned long cp) {
    // Zero and values beyond the Unicode range add nothing to the text and are not reported as
    // errors.
    if (cp == 0 || cp > 0x10FFFF) return;
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      // Two bytes, for example 0xE9: the top bits give 0xC3 and the low six give 0xA9.
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }

  // Character data up to the next tag, with entities and CDATA decoded.
  bool text(std::string& out) {
    out.clear();
    while (pos_ < s_.size()) {
      if (startsWith("<![CDATA[")) {
        pos_ += 9;
        size_t end = s_.find("]]>", pos_);
        if (end == std::string::npos) return fail("unterminated CDATA");
        out.append(s_, pos_, end - pos_);
        pos_ = end + 3;
        continue;
      }
      if (startsWith("<!--")) {
        skipPast("-->");
        continue;
      }
      char c = s_[pos_];
      // Stops on the '<' without consuming it, so closeTag() can check it. A nested element inside
      // a scalar therefore fails there.
      if (c == '<') return true;
      if (c == '&') {
        size_t semi = s_.find(';', pos_);
        // At most 9 characters may stand between '&' and ';', so a bare '&' does not pair with a
        // semicolon far away.
        if (semi == std::string::npos || semi - pos_ > 10) return fail("bad entity");
        std::string ent = s_.substr(pos_ + 1, semi - pos_ - 1);
        if (ent == "amp")
          out += '&';
        else if (ent == "lt")
          out += '<';
        else if (ent == "gt")
          out += '>';
        else if (ent == "quot")
          out += '"';
        else if (ent == "apos")
          out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
          // Both number forms are read: &#x41; skips two characters and &#65; skips one, and each
          // gives 'A'.
          bool hex = ent[1] == 'x' || ent[1] == 'X';
          appendUtf8(out, std::strtoul(ent.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10));
        } else {
          return fail("unknown entity &" + ent + ";");
        }
        pos_ = semi + 1;
        continue;
      }
      out += c;
      ++pos_;
    }
    return fail("unexpected end inside text");
  }

  bool value(PlistValue& out, int depth) {
    if (depth > kMaxDepth) return fail("nesting too deep");
    std::string name;
    bool selfClosing = false;
    if (!openTag(name, selfClosing)) return fail("expected a value");
    // Drops whatever the caller's object held, so no field of an earlier value survives.
    out = PlistValue();
    if (name == "true" || name == "false") {
      out.type = PlistValue::Type::BOOL;
      out.boolean = name == "true";
      out.text = name;
      if (!selfClosing) {
        std::string ignored;
        // The element name alone decides the value; content is read only to reach the closing tag.
        if (!text(ignored) || !closeTag(name)) return false;
      }
      return true;
    }
    if (name == "dict") {
      out.type = PlistValue::Type::DICT;
      if (selfClosing) return true;
      for (;;) {
        skipMisc();
        // Any end tag finishes the loop, but closeTag() accepts only the one that matches this
        // container.
        if (startsWith("</")) return closeTag("dict");
        std::string keyTag;
        bool keyEmpty = false;
        if (!openTag(keyTag, keyEmpty) || keyTag != "key") return fail("expected <key> in dict");
        std::string key;
        // A self-closed <key/> has no text or end tag to read and gives an empty key.
        if (!keyEmpty && (!text(key) || !closeTag("key"))) return false;
        skipMisc();
        PlistValue v;
        if (!value(v, depth + 1)) return false;
        // Duplicate keys are all kept in file order, and PlistValue::find() returns the first.
        out.dict.push_back({std::move(key), std::move(v)});
      }
    }
    if (name == "array") {
      out.type = PlistValue::Type::ARRAY;
      if (selfClosing) return true;
      for (;;) {
        skipMisc();
        if (startsWith("</")) return closeTag("array");
        PlistValue v;
        if (!value(v, depth + 1)) return false;
        out.array.push_back(std::move(v));
      }
    }
    if (name == "string")
      out.type = PlistValue::Type::STRING;
    else if (name == "integer")
      out.type = PlistValue::Type::INTEGER;
    else if (name == "real")
      out.type = PlistValue::Type::REAL;
    else if (name == "data")
      out.type = PlistValue::Type::DATA;
    else if (name == "date")
      out.type = PlistValue::Type::DATE;
    else
      return fail("unknown element <" + name + ">");
    // <string/> keeps its type and has empty text.
    if (selfClosing) return true;
    return text(out.text) && closeTag(name);
  }

  // A reference, so the string must outlive the parser; parse() uses both within one call.
  const std::string& s_;
  size_t pos_ = 0;
};

}  // namespace

bool PlistReader::parse(const std::string& xml, PlistValue& out, std::string& error) {
  Parser p(xml);
  // Parsed into a local so that a failure halfway leaves the caller's out untouched.
  PlistValue v;
  if (!p.document(v)) {
    error = p.error.empty() ? "not a property list" : p.error;
    return false;
  }
  out = std::move(v);
  error.clear();
  return true;
}

}  // namespace zx
