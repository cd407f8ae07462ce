/*
 * Turns property-list sprite sheets into named frames that share one texture. A load resolves the
 * path, parses the list, settles the format and texture name, fetches the texture, then reads and
 * bounds-checks each entry before storing it. A load that fails on the way leaves the stored
 * frames as they were and can be tried again. Later lookups go by name, with loaded paths
 * remembered so a repeated load succeeds at once, and missed names remembered to keep the log
 * short.
 */
#include <cmath>
#include <cstdlib>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PlistReader.h"
#include "engine/SpriteFrame.h"

namespace zx {

namespace {

// Reads up to `n` numbers from text like "{{1,2},{3,4}}" or "{5,6}".
int readNumbers(const std::string& text, float* out, int n) {
  // Characters that can't start a number are stepped over, so braces, commas and spaces need no
  // parsing: "{{1,2},{3,4}}" fills 1, 2, 3, 4 and returns 4.
  int got = 0;
  const char* p = text.c_str();
  while (*p && got < n) {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
      char* end = nullptr;
      float v = std::strtof(p, &end);
      // A lone sign or dot looks like a number but strtof consumes nothing; without this step the
      // loop would never end.
      if (end == p) {
        ++p;
        continue;
      }
      out[got++] = v;
      p = end;
    } else {
      ++p;
    }
  }
  // Callers compare this count with what they need; slots past it keep their earlier values.
  return got;
}

// A missing key and text that is no number both read as 0, so a format 0 entry without a width
// fails the size check in readFrame.
float number(const PlistValue* v) {
  return v ? std::strtof(v->text.c_str(), nullptr) : 0.0f;
}

bool finite(float v) {
  return std::isfinite(v);
}

// Keeps the trailing slash so a file name can be appended directly: "ui/hud.plist" gives "ui/",
// and "hud.plist" gives an empty string.
std::string directoryOf(const std::string& assetName) {
  size_t slash = assetName.find_last_of('/');
  return slash == std::string::npos ? "" : assetName.substr(0, slash + 1);
}

// One frame entry of any supported format; false when its values are unusable.
bool readFrame(const PlistValue& d, int format, SpriteFrame& f) {
  float r[4] = {0, 0, 0, 0};
  float o[2] = {0, 0};
  float s[2] = {0, 0};
  if (format == 0) {
    r[0] = number(d.find("x"));
    r[1] = number(d.find("y"));
    r[2] = number(d.find("width"));
    r[3] = number(d.find("height"));
    o[0] = number(d.find("offsetX"));
    o[1] = number(d.find("offsetY"));
    s[0] = number(d.find("originalWidth"));
    s[1] = number(d.find("originalHeight"));
  } else {
    const bool v3 = format == 3;
    const PlistValue* rect = d.find(v3 ? "textureRect" : "frame");
    // The rectangle is the one value these formats can't do without. A missing offset stays at
    // zero, which means a centred frame.
    if (!rect || readNumbers(rect->text, r, 4) != 4) return false;
    if (const PlistValue* off = d.find(v3 ? "spriteOffset" : "offset")) readNumbers(off->text, o, 2);
    const PlistValue* src = d.find(v3 ? "spriteSourceSize" : "sourceSize");
    // Without a complete source size the frame counts as untrimmed, so half-read numbers are
    // overwritten too.
    if (!src || readNumbers(src->text, s, 2) != 2) {
      s[0] = r[2];
      s[1] = r[3];
    }
    if (format >= 2) {
      if (const PlistValue* rot = d.find(v3 ? "textureRotated" : "rotated")) f.rotated = rot->asBool();
    }
  }
  // Comparisons with NaN are false, so the range check below would let one through; it has to be
  // caught here first.
  for (float v : r)
    if (!finite(v)) return false;
  if (!finite(o[0]) || !finite(o[1]) || !finite(s[0]) || !finite(s[1])) return false;
  if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0) return false;
  // Format 0/1 sizes may be absent: the untrimmed size is then the frame's.
  if (s[0] <= 0 || s[1] <= 0) {
    s[0] = r[2];
    s[1] = r[3];
  }
  f.rect = Rect(r[0], r[1], r[2], r[3]);
  f.offset = Vec2(o[0], o[1]);
  f.originalSize = Size(std::fabs(s[0]), std::fabs(s[1]));
  return true;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
  static SpriteFrameCache cache;
  return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistAssetName) {
  FileUtils& files = FileUtils::getInstance();
  std::string path = files.fullPathForFilename(plistAssetName);
  if (path.empty()) {
    log("sprite sheet not found: %s", plistAssetName.c_str());
    return false;
  }
  // Keyed by the resolved path, so two asset names that lead to the same file load it once.
  if (sheets_.count(path)) return true;
  PlistValue root;
  std::string error;
  if (!PlistReader::parse(files.getStringFromFile(plistAssetName), root, error)) {
    log("sprite sheet %s unreadable: %s", plistAssetName.c_str(), error.c_str());
    return false;
  }
  const PlistValue* frames = root.find("frames");
  if (!frames || !frames->isDict()) {
    log("sprite sheet %s has no frames dictionary", plistAssetName.c_str());
    return false;
  }
  const PlistValue* meta = root.find("metadata");
  // A sheet without metadata, or without a format key, is read as format 0 with its separate x, y,
  // width and height keys.
  int format = 0;
  std::string textureName;
  if (meta) {
    if (const PlistValue* fmt = meta->find("format")) format = fmt->asInt();
    if (const PlistValue* t = meta->find("textureFileName")) textureName = t->text;
    if (textureName.empty()) {
      if (const PlistValue* t = meta->find("realTextureFileName")) textureName = t->text;
    }
  }
  if (format < 0 || format > 3) {
    log("sprite sheet %s: format %d not supported", plistAssetName.c_str(), format);
    return false;
  }
  if (textureName.empty()) {
    // "ui/hud.plist" becomes "ui/hud.png". With no dot at all, substr takes the whole name and the
    // extension is simply added.
    size_t dot = plistAssetName.find_last_of('.');
    textureName = plistAssetName.substr(0, dot) + ".png";
  }
  // The texture sits next to the sheet; fall back to a plain search.
  Ptr<Texture> texture;
  std::string dir = directoryOf(plistAssetName);
  // The existence check comes first because addImage logs a miss, and a miss here is no error
  // while the plain search is still to come.
  if (!dir.empty() && textureName.find('/') == std::string::npos && files.isFileExist(dir + textureName))
    texture = TextureCache::getInstance().addImage(dir + textureName);
  if (!texture) texture = TextureCache::getInstance().addImage(textureName);
  if (!texture) {
    log("sprite sheet %s: texture %s missing", plistAssetName.c_str(), textureName.c_str());
    return false;
  }
  const float tw = float(texture->getPixelsWide());
  const float th = float(texture->getPixelsHigh());
  int skipped = 0;
  for (const auto& [name, entry] : frames->dict) {
    auto frame = std::make_shared<SpriteFrame>();
    frame->texture = texture;
    if (!entry.isDict() || !readFrame(entry, format, *frame)) {
      ++skipped;
      continue;
    }
    // A rotated frame occupies its size turned by 90 degrees in the texture.
    const float w = frame->rotated ? frame->rect.size.height : frame->rect.size.width;
    // The stored rectangle keeps its unrotated size, so the sides are swapped for the bounds
    // check: a rotated 30 by 10 frame covers 10 across and 30 down.
    const float h = frame->rotated ? frame->rect.size.width : frame->rect.size.height;
    // A frame ending exactly on the texture's edge is accepted.
    if (frame->rect.origin.x + w > tw || frame->rect.origin.y + h > th) {
      ++skipped;
      continue;
    }
    // A later sheet replaces a frame of the same name; sprites already holding the old frame keep
    // it through their shared pointer.
    frames_[name] = frame;
    misses_.erase(name);
    // Aliases point to the same frame object, so a change made through one name shows under the
    // others.
    if (format == 3) {
      if (const PlistValue* aliases = entry.find("aliases")) {
        for (const PlistValue& a : aliases->array)
          if (!a.text.empty()) frames_[a.text] = frame;
      }
    }
  }
  if (skipped) log("sprite sheet %s: %d bad frames skipped", plistAssetName.c_str(), skipped);
  // Marked last, so a failed load isn't mistaken for a finished one. Skipped entries don't prevent
  // the mark.
  sheets_.insert(path);
  return true;
}

Ptr<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  if (it != frames_.end()) return it->second;
  // insert reports true just the first time a name is added, which limits the log to one line;
  // misses_ is mutable so this const lookup can record it.
  if (misses_.insert(name).second) log("sprite frame not found: %s", name.c_str());
  return nullptr;
}

bool SpriteFrameCache::hasFrame(const std::string& name) const {
  return frames_.count(name) != 0;
}

void SpriteFrameCache::addSpriteFrame(const std::string& name, const Ptr<SpriteFrame>& frame) {
  if (frame) frames_[name] = frame;
}

// The order is that of the hash map, so callers needing a stable order must sort.
std::vector<std::string> SpriteFrameCache::frameNames() const {
  std::vector<std::string> names;
  names.reserve(frames_.size());
  for (const auto& [name, frame] : frames_) names.push_back(name);
  return names;
}

void SpriteFrameCache::removeAll() {
  frames_.clear();
  // Must go together with the frames: a path left here would make the next load return true
  // without restoring anything.
  sheets_.clear();
  misses_.clear();
}

}  // namespace zx
