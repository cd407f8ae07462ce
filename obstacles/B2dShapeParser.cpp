#include "obstacles/B2dShapeParser.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "obstacles/BodySprite.h"

namespace {

double numberOr0(const rapidjson::Value& obj, const char* key) {
  if (!obj.IsObject()) return 0;
  auto it = obj.FindMember(key);
  if (it == obj.MemberEnd() || !it->value.IsNumber()) return 0;
  return it->value.GetDouble();
}

// Box2D quietly swaps a degenerate outline for a 2 m box; an outline that
// cannot make a real polygon is skipped instead.
bool usablePolygon(const b2Vec2* pts, int count) {
  if (count < 3) return false;
  const float weld = 0.5f * b2_linearSlop;
  int unique = 0;
  for (int i = 0; i < count; ++i) {
    bool dup = false;
    for (int j = 0; j < i; ++j) {
      if (b2DistanceSquared(pts[i], pts[j]) < weld * weld) dup = true;
    }
    if (!dup) ++unique;
  }
  if (unique < 3) return false;
  float best = 0;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      for (int k = j + 1; k < count; ++k)
        best = std::max(best, std::fabs(b2Cross(pts[j] - pts[i], pts[k] - pts[i])));
  return best > 1e-6f;
}

}  // namespace

B2dShapeParser::B2dShapeParser() {
  shapeDocument.SetObject();
  patternDocument.SetObject();
}

B2dShapeParser* B2dShapeParser::getInstance() {
  static B2dShapeParser* instance = new B2dShapeParser();
  return instance;
}

int B2dShapeParser::parseJSONfile(const std::string& name, int slot) {
  auto data = zx::FileUtils::getInstance().getDataFromFile(name);
  if (!data || data->empty()) {
    (slot == 1 ? shapeDocument : patternDocument).SetObject();
    return 0;
  }
  return parse(reinterpret_cast<const char*>(data->data()), static_cast<long>(data->size()), slot);
}

int B2dShapeParser::parse(const char* data, long length, int slot) {
  rapidjson::Document& doc = slot == 1 ? shapeDocument : patternDocument;
  if (!data || length <= 0) {
    doc.SetObject();
    return 0;
  }
  std::string text(data, static_cast<size_t>(length));
  doc.Parse(text.c_str());
  if (doc.HasParseError()) {
    doc.SetObject();
    return 0;
  }
  return 1;
}

FixtureDefList B2dShapeParser::fixtureFromJSON(const std::string& name, zx::Node* sprite, float density,
                                               float restitution) {
  FixtureDefList out;
  const double W = zx::Director::getInstance().getVisibleSize().width;
  const double w = sprite ? sprite->getContentSize().width : 0;
  if (!shapeDocument.IsObject()) return out;
  auto bodies = shapeDocument.FindMember("rigidBodies");
  if (bodies == shapeDocument.MemberEnd() || !bodies->value.IsArray()) return out;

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

  const double scale = W > 0 ? w / (W / 20.0) : 0;
  for (const auto& poly : polys->value.GetArray()) {
    if (!poly.IsArray()) continue;
    b2Vec2 pts[b2_maxPolygonVertices];
    int count = 0;
    const int n = static_cast<int>(poly.Size());
    if (n > b2_maxPolygonVertices) {
      zx::log("shape %s: polygon with %d points skipped (at most %d)", name.c_str(), n,
              b2_maxPolygonVertices);
      continue;
    }
    // The file lists points one way round; they are taken last to first.
    for (int i = n - 1; i >= 0; --i) {
      const auto& p = poly[static_cast<rapidjson::SizeType>(i)];
      pts[count++].Set(static_cast<float>((numberOr0(p, "x") - ox) * scale),
                       static_cast<float>((numberOr0(p, "y") - oy) * scale));
    }
    if (!usablePolygon(pts, count)) {
      zx::log("shape %s: degenerate polygon skipped", name.c_str());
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

std::vector<std::pair<zx::Vec2, int>> B2dShapeParser::pointsFromJSON(int index, const std::string& level) {
  std::vector<std::pair<zx::Vec2, int>> out;
  if (!patternDocument.IsObject()) return out;
  auto obstacles = patternDocument.FindMember("obstacles");
  if (obstacles == patternDocument.MemberEnd() || !obstacles->value.IsArray()) return out;
  const std::string member = std::to_string(index);
  for (const auto& entry : obstacles->value.GetArray()) {
    if (!entry.IsObject()) continue;
    auto lv = entry.FindMember("level");
    if (lv == entry.MemberEnd() || !lv->value.IsString()) continue;
    if (std::string(lv->value.GetString(), lv->value.GetStringLength()) != level) continue;
    auto pat = entry.FindMember(member.c_str());
    if (pat == entry.MemberEnd() || !pat->value.IsArray()) continue;
    for (const auto& rec : pat->value.GetArray()) {
      if (!rec.IsObject()) continue;
      int type = 0;
      auto t = rec.FindMember("type");
      if (t != rec.MemberEnd() && t->value.IsInt()) {
        type = t->value.GetInt();
      } else if (t != rec.MemberEnd() && t->value.IsNumber()) {
        type = static_cast<int>(std::clamp(t->value.GetDouble(), -1e9, 1e9));
      }
      out.push_back(
          {zx::Vec2(static_cast<float>(numberOr0(rec, "x")), static_cast<float>(numberOr0(rec, "y"))), type});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    if (a.first.x != b.first.x) return a.first.x < b.first.x;
    return a.first.y < b.first.y;
  });
  return out;
}
