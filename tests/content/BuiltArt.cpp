/*
 * Measures the class-1 art for the tests: frame sizes come from the class sheets, the gigantic
 * rock's from its own PNG, and two outline files give the spinner's reach and each copter's area.
 * builtArt() gathers it all on the first call and returns the same object afterwards. Sheet
 * frames, the gigantic rock or copter outlines that cannot be found become entries in the problems
 * list, so a caller should look there before relying on the sizes.
 */
#include "BuiltArt.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "ClassAssets.h"

namespace zxcontent {

namespace {

// A file that cannot be opened leaves the text empty, which rapidjson reports as a parse error, so
// the callers' HasParseError check covers a missing file too.
void parseAsset(const std::string& name, rapidjson::Document& doc) {
  std::ifstream in(std::string(ZX_ASSET_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  doc.Parse(text.str().c_str());
}

// Largest distance of the named body's outline from its origin, in design units.
double outlineReach(const std::string& body, double imageWidth) {
  rapidjson::Document doc;
  parseAsset("obsshape.json", doc);
  double reach = 0;
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("rigidBodies") ||
      !doc["rigidBodies"].IsArray())
    return reach;
  for (const auto& b : doc["rigidBodies"].GetArray()) {
    if (!b.IsObject() || !b.HasMember("name") || !b["name"].IsString() || body != b["name"].GetString())
      continue;
    double ox = b["origin"]["x"].GetDouble(), oy = b["origin"]["y"].GetDouble();
    for (const auto& poly : b["polygons"].GetArray())
      for (const auto& p : poly.GetArray())
        reach = std::max(reach, std::hypot(p["x"].GetDouble() - ox, p["y"].GetDouble() - oy) * imageWidth);
  }
  return reach;
}

// The area of the named body's outline (its polygons, in image widths) in
// square design units.
double outlineArea(const std::string& body, double imageWidth) {
  rapidjson::Document doc;
  parseAsset("Cop.json", doc);
  double area = 0;
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("rigidBodies") ||
      !doc["rigidBodies"].IsArray())
    return area;
  for (const auto& b : doc["rigidBodies"].GetArray()) {
    if (!b.IsObject() || !b.HasMember("name") || !b["name"].IsString() || body != b["name"].GetString())
      continue;
    for (const auto& poly : b["polygons"].GetArray()) {
      const auto& p = poly.GetArray();
      // Shoelace sum, twice the signed area: a 0.2 by 0.1 rectangle gives 0.04, so 0.02, and at an
      // image width of 100 that is 200 square units. Taking the absolute value per polygon lets
      // either winding add to the total.
      double twice = 0;
      for (rapidjson::SizeType i = 0; i < p.Size(); ++i) {
        const auto& a = p[i];
        const auto& c = p[(i + 1) % p.Size()];
        twice += a["x"].GetDouble() * c["y"].GetDouble() - c["x"].GetDouble() * a["y"].GetDouble();
      }
      area += std::abs(twice) / 2 * imageWidth * imageWidth;
    }
  }
  return area;
}

}  // namespace

const BuiltArt& builtArt() {
  static const BuiltArt art = [] {
    BuiltArt a;
    const auto& layout = layoutOf(1);
    ClassFrames frames = loadClassFrames(layout);
    a.problems = frames.problems;
    // A missing frame leaves w and h untouched, hence the zeros the locals start from.
    auto size = [&](const std::string& name, double& w, double& h) {
      auto f = frames.frames.find(name);
      if (f == frames.frames.end()) {
        a.problems.push_back(name + " is not in the class-1 sheets");
        return;
      }
      w = f->second.frame.sourceW, h = f->second.frame.sourceH;
    };
    RockSizes& s = a.sizes;
    double fieldW = 0, fieldH = 0, spinW = 0, tokenW = 0, tokenH = 0;
    size("norrock.png", s.normalW, s.normalH);
    size("volrock.png", s.volcanoW, s.volcanoH);
    size("spinrock.png", spinW, s.spinnerH);
    size("gravfield.png", fieldW, fieldH);
    size("shieldcoin.png", tokenW, tokenH);
    double coinW = 0;
    size("coin.png", coinW, s.coin);
    size("fireball1.png", s.fireballW, s.fireballH);
    s.fieldRadius = fieldW / 2;
    s.tokenHalf = std::max(tokenW, tokenH) / 2;
    // Without an outline the reach is 0 and half the width stands.
    s.spinnerRadius = std::max(spinW / 2, outlineReach("spinner", spinW));
    if (auto gig = pngSize(resolve(layout, "gigrock.png")))
      s.giganticW = gig->first, s.giganticH = gig->second;
    else
      a.problems.push_back("gigrock.png is missing for class 1");
    for (int m = 1; m <= 5; ++m) {
      CopterArt model;
      for (int f = 1; f <= 3; ++f) {
        // Fresh zeros for each frame keep a missing one from repeating the size before it.
        double w = 0, h = 0;
        size("copter" + std::to_string(m) + std::to_string(f) + ".png", w, h);
        a.copter.w = std::max(a.copter.w, w), a.copter.h = std::max(a.copter.h, h);
        model.w = std::max(model.w, w), model.h = std::max(model.h, h);
      }
      // Needs the widest of the three frames, so it follows their loop.
      model.outlineArea = outlineArea("copter" + std::to_string(m), model.w);
      if (model.outlineArea <= 0)
        a.problems.push_back("copter" + std::to_string(m) + " has no outline in Cop.json");
      // Added even after a problem, so model m stays at index m - 1.
      a.models.push_back(model);
    }
    return a;
  }();
  return art;
}

}  // namespace zxcontent
