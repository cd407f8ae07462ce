// One value of an XML property list: a dictionary (keys in file order), an
// array, or a scalar kept as its text.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace zx {

struct PlistEntry;

struct PlistValue {
  enum class Type { NONE, DICT, ARRAY, STRING, INTEGER, REAL, BOOL, DATA, DATE };
  Type type = Type::NONE;
  std::string text;  // scalars: the element's text, entities decoded
  bool boolean = false;
  std::vector<PlistEntry>
      dict;  // an entry type of our own: a std::pair of this incomplete type does not compile with clang
  std::vector<PlistValue> array;

  bool isDict() const { return type == Type::DICT; }
  // Null when this is not a dictionary or has no such key.
  const PlistValue* find(const std::string& key) const;
  // Booleans also read from integer and string forms ("1", "true").
  bool asBool() const {
    if (type == Type::BOOL) return boolean;
    return text == "true" || text == "YES" || (!text.empty() && std::atoi(text.c_str()) != 0);
  }
  int asInt() const { return type == Type::BOOL ? int(boolean) : std::atoi(text.c_str()); }
};

// One key of a dictionary with its value.
struct PlistEntry {
  std::string key;
  PlistValue value;
};

inline const PlistValue* PlistValue::find(const std::string& key) const {
  if (type != Type::DICT) return nullptr;
  for (const auto& [k, v] : dict) {
    if (k == key) return &v;
  }
  return nullptr;
}

}  // namespace zx
