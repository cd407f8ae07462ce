#include "obstacles/B2dShapeParser.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "obstacles/BodySprite.h"
#include "obstacles/PlayFieldGeometry.h"

namespace {

double numberOr0(const rapidjson::Value& obj, const char* key) {
  if (!obj.IsObject()) return 0;
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsNumber()) return 0;
  return it->value.GetDouble();
}

// Parses without recursion, so no nesting depth can exhaust the stack; the
// root must be the only value in the text.
std::unique_ptr<rapidjson::Document> parseText(const char* data, size_t length) {
  auto doc = std::make_unique<rapidjson::Document>();
  doc->Parse<rapidjson::kParseIterativeFlag>(data, length);
  if (doc->HasParseError()) return nullptr;
  return doc;
}

double cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
  return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Why Box2D would refuse this outline, or null when it makes a sound polygon.
// Box2D quietly swaps an outline without a hull for a 2 m box and asserts on
// a sliver (area), so those are checked here the way it builds the polygon:
// close points welded, the convex hull of the rest, its area and the spin
// inertia left once the body's origin is moved to the centre of mass.
const char* refusal(const b2Vec2* pts, int count) {
  if (count < 3) return "fewer than 3 points";
  b2Vec2 unique[b2_maxPolygonVertices];
  int n = 0;
  const float weld = 0.5f * b2_linearSlop;
  for (int i = 0; i < count; ++i) {
    bool dup = false;
    for (int j = 0; j < n; ++j) dup = dup || b2DistanceSquared(pts[i], unique[j]) < weld * weld;
    if (!dup) unique[n++] = pts[i];
  }
  if (n < 3) return "its points coincide";
  // Convex hull (monotone chain).
  // Sorted by x, then y; an insertion sort, as there are at most
  // b2_maxPolygonVertices points (std::sort on so small a fixed array trips
  // a false array-bounds warning in GCC).
  const auto before = [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && before(unique[j], unique[j - 1]); --j) std::swap(unique[j], unique[j - 1]);
  b2Vec2 hull[2 * b2_maxPolygonVertices];
  int h = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const int floor = h;
    for (int k = 0; k < n; ++k) {
      const b2Vec2& p = unique[pass == 0 ? k : n - 1 - k];
      while (h >= floor + 2 && cross(hull[h - 2], hull[h - 1], p) <= 0) --h;
      hull[h++] = p;
    }
    --h;  // the last point starts the other chain
  }
  if (h < 3) return "its points lie on one line";
  double area = 0, cx = 0, cy = 0, inertia = 0;
  for (int i = 0; i < h; ++i) {
    const b2Vec2& a = hull[i];
    const b2Vec2& b = hull[(i + 1) % h];
    const double d = double(a.x) * b.y - double(b.x) * a.y;
    area += 0.5 * d;
    cx += (double(a.x) + b.x) * d / 6;
    cy += (double(a.y) + b.y) * d / 6;
    inertia += d *
               (double(a.x) * a.x + double(a.x) * b.x + double(b.x) * b.x + double(a.y) * a.y +
                double(a.y) * b.y + double(b.y) * b.y) /
               12;
  }
  if (area <= 1e-5) return "its area is too small";
  cx /= area;
  cy /= area;
  // Box2D keeps the inertia about the origin in floats and takes the
  // centre's share off again; far from the origin a thin piece has nothing
  // left but rounding, and Box2D asserts.
  const double aboutCentre = inertia - area * (cx * cx + cy * cy);
  if (aboutCentre <= 1e-4 * inertia) return "its spin inertia is too small for its distance from the body";
  return nullptr;
}

}  // namespace

B2dShapeParser::B2dShapeParser() {
  empty_.SetObject();
  slotRoot_[kShapeSlot] = slotRoot_[kPatternSlot] = &empty_;
}

B2dShapeParser* B2dShapeParser::getInstance() {
  static B2dShapeParser* instance = new B2dShapeParser();
  return instance;
}

void B2dShapeParser::empty(int index) {
  slotRoot_[index] = &empty_;
  parsed_[index].reset();
  ++documentVersion_[index];
}

void B2dShapeParser::forget() {
  files_.clear();
  empty(kShapeSlot);
  empty(kPatternSlot);
  patternsResolved_ = false;
}

void B2dShapeParser::resolvePatterns() {
  patternsResolved_ = true;
  parseJSONfile("obsPattern.json", 2);
}

const PatternBook& B2dShapeParser::patterns() {
  if (!patternsResolved_) resolvePatterns();
  if (bookVersion_ != documentVersion_[kPatternSlot]) {
    const rapidjson::Value* root = slotRoot_[kPatternSlot];
    book_ = root == &empty_ ? PatternBook() : PatternBook(*root);
    bookVersion_ = documentVersion_[kPatternSlot];
  }
  return book_;
}

int B2dShapeParser::parseJSONfile(const std::string& name, int slot) {
  const int index = slotIndex(slot);
  const std::string full = zx::FileUtils::getInstance().fullPathForFilename(name);
  struct stat st {};
  if (full.empty() || ::stat(full.c_str(), &st) != 0) {
    empty(index);
    return 0;
  }
  const int64_t modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  LoadedFile& file = files_[name];
  const bool changed =
      file.fullPath != full || file.size != int64_t(st.st_size) || file.modifiedNs != modified;
  if (changed) {
    // New or changed on disk: parse it (once) and let the previous one go.
    auto data = zx::FileUtils::getInstance().getDataFromFile(name);
    file.fullPath = full;
    file.size = int64_t(st.st_size);
    file.modifiedNs = modified;
    file.document = data && !data->empty()
                        ? parseText(reinterpret_cast<const char*>(data->data()), data->size())
                        : nullptr;
    if (!file.document) zx::log("%s: not a JSON document; its bodies or patterns are missing", name.c_str());
  }
  if (!file.document) {
    empty(index);
    return 0;
  }
  parsed_[index].reset();
  if (changed || slotRoot_[index] != file.document.get()) ++documentVersion_[index];
  slotRoot_[index] = file.document.get();
  return 1;
}

int B2dShapeParser::parse(const char* data, long length, int slot) {
  const int index = slotIndex(slot);
  empty(index);
  if (!data || length <= 0) return 0;
  parsed_[index] = parseText(data, static_cast<size_t>(length));
  if (!parsed_[index]) return 0;
  slotRoot_[index] = parsed_[index].get();
  ++documentVersion_[index];
  if (index == kPatternSlot) patternsResolved_ = true;  // these bytes are the patterns now
  return 1;
}

FixtureDefList B2dShapeParser::fixtureFromJSON(const std::string& name, zx::Node* sprite, float density,
                                               float restitution) {
  FixtureDefList out;
  const double ptm = PlayFieldGeometry::current().ptm;
  const double w = sprite ? sprite->getContentSize().width : 0;
  const rapidjson::Value& root = shapeDocument();
  if (!root.IsObject()) return out;
  auto bodies = root.FindMember("rigidBodies");
  if (bodies == root.MemberEnd() || !bodies->value.IsArray()) return out;

  const rapidjson::Value* body = nullptr;
  for (const auto& entry : bodies->value.GetArray()) {
    if (!entry.IsObject()) continue;
    auto n = entry.FindMember("name");
    if (n == entry.MemberEnd() || !n->value.IsString()) continue;
    if (std::string(n->value.GetString(), n->value.GetStringLength()) == name) {
      body = &entry;
      break;
    }
  }
  if (!body) return out;

  double ox = 0, oy = 0;
  auto orig = body->FindMember("origin");
  if (orig != body->MemberEnd()) {
    ox = numberOr0(orig->value, "x");
    oy = numberOr0(orig->value, "y");
  }
  auto polys = body->FindMember("polygons");
  if (polys == body->MemberEnd() || !polys->value.IsArray()) return out;

  const double scale = ptm > 0 ? w / ptm : 0;
  int index = -1;
  for (const auto& poly : polys->value.GetArray()) {
    ++index;
    if (!poly.IsArray()) continue;
    b2Vec2 pts[b2_maxPolygonVertices];
    int count = 0;
    const int n = static_cast<int>(poly.Size());
    if (n > b2_maxPolygonVertices) {
      zx::log("shape %s: polygon %d with %d points skipped (at most %d)", name.c_str(), index, n,
              b2_maxPolygonVertices);
      continue;
    }
    // The file lists points one way round; they are taken last to first.
    const char* bad = nullptr;
    for (int i = n - 1; i >= 0 && !bad; --i) {
      const auto& p = poly[static_cast<rapidjson::SizeType>(i)];
      const double x = (numberOr0(p, "x") - ox) * scale, y = (numberOr0(p, "y") - oy) * scale;
      if (!std::isfinite(x) || !std::isfinite(y))
        bad = "a point is not a finite number";
      else if (std::fabs(x) > kMaxPointDistance || std::fabs(y) > kMaxPointDistance)
        bad = "a point lies more than 50 m from the body";
      else
        pts[count++].Set(static_cast<float>(x), static_cast<float>(y));
    }
    if (!bad) bad = refusal(pts, count);
    if (bad) {
      zx::log("shape %s: polygon %d skipped: %s", name.c_str(), index, bad);
      continue;
    }
    auto shape = std::make_unique<b2PolygonShape>();
    shape->Set(pts, count);
    b2FixtureDef def;
    def.shape = shape.get();
    def.userData.pointer = spriteUserData(sprite);
    def.friction = 0.2f;
    def.restitution = restitution;
    def.density = density;
    def.isSensor = false;
    def.filter.categoryBits = category::DEFAULT;
    def.filter.maskBits = category::DEFAULT_MASK;
    def.filter.groupIndex = 0;
    out.shapes.push_back(std::move(shape));
    out.defs.push_back(def);
  }
  return out;
}

const PatternBook::Points& B2dShapeParser::pointsFromJSON(int index, const std::string& level) {
  return patterns().points(level, index);
}
