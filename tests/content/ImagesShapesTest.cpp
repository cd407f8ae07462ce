// Content checks for the body-shape files "Cop.json" and "obsshape.json": every body the
// game asks for is there, each polygon is one Box2D can use as it is, the outlines sit on
// their pictures, and every copter is heavy enough, and light enough, to hover on every
// screen shape.
#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "ClassAssets.h"
#include "app/ResolutionClass.h"
#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "obstacles/PlayFieldGeometry.h"

using namespace zxcontent;

namespace {

struct Pt {
  double x, y;
};

struct Body {
  Pt origin{0, 0};
  std::vector<std::vector<Pt>> polygons;
};

bool loadBody(const rapidjson::Document& doc, const std::string& name, Body& out) {
  if (!doc.IsObject() || !doc.HasMember("rigidBodies") || !doc["rigidBodies"].IsArray()) return false;
  for (const auto& b : doc["rigidBodies"].GetArray()) {
    if (!b.IsObject() || !b.HasMember("name") || !b["name"].IsString() || name != b["name"].GetString())
      continue;
    if (b.HasMember("origin") && b["origin"].IsObject()) {
      const auto& o = b["origin"];
      if (o.HasMember("x") && o["x"].IsNumber()) out.origin.x = o["x"].GetDouble();
      if (o.HasMember("y") && o["y"].IsNumber()) out.origin.y = o["y"].GetDouble();
    }
    if (!b.HasMember("polygons") || !b["polygons"].IsArray()) return true;
    for (const auto& poly : b["polygons"].GetArray()) {
      std::vector<Pt> pts;
      for (const auto& p : poly.GetArray())
        pts.push_back({p.HasMember("x") ? p["x"].GetDouble() : 0, p.HasMember("y") ? p["y"].GetDouble() : 0});
      out.polygons.push_back(pts);
    }
    return true;
  }
  return false;
}

rapidjson::Document loadJson(const std::string& file) {
  std::ifstream in(assetRoot() + "/" + file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  rapidjson::Document doc;
  doc.Parse(ss.str().c_str());
  return doc;
}

struct BodyCase {
  const char* file;
  const char* body;
  const char* image;  // the picture the outline is drawn over
  bool imageFile;     // a plain image file rather than a sheet frame
  double dx, dy;      // a ground boulder's offset from the cluster's main one (widths, heights, y up)
};

const BodyCase kBodies[] = {
    {"Cop.json", "copter1", "copter11.png", false, 0, 0},
    {"Cop.json", "copter2", "copter21.png", false, 0, 0},
    {"Cop.json", "copter3", "copter31.png", false, 0, 0},
    {"Cop.json", "copter4", "copter41.png", false, 0, 0},
    {"Cop.json", "copter5", "copter51.png", false, 0, 0},
    {"obsshape.json", "rock", "norrock.png", false, 0, 0},
    {"obsshape.json", "spinner", "spinrock.png", false, 0, 0},
    {"obsshape.json", "volcanorock", "volrock.png", false, 0, 0},
    {"obsshape.json", "giganticrock", "gigrock.png", true, 0, 0},
    {"obsshape.json", "groundrocks1", "grndrock.png", false, 0, 0},
    {"obsshape.json", "groundrocks2", "grndrock.png", false, 0.35, -0.35},
    {"obsshape.json", "groundrocks3", "grndrock.png", false, -0.3, -0.55},
    {"obsshape.json", "groundrocks4", "grndrock.png", false, 0.65, -0.55},
    {"obsshape.json", "groundrock", "grndrock.png", false, 0, 0},
    {"obsshape.json", "groundrock1", "grndrock.png", false, -0.5, -0.3},
    {"obsshape.json", "groundrock2", "grndrock.png", false, 0.4, -0.3},
};

// Pixel size of the picture in one class.
std::pair<double, double> imageSize(const ResolutionLayout& l, const ClassFrames& frames, const BodyCase& c) {
  if (c.imageFile) {
    auto s = pngSize(resolve(l, c.image));
    return s ? std::pair<double, double>(s->first, s->second) : std::pair<double, double>(0, 0);
  }
  auto it = frames.frames.find(c.image);
  if (it == frames.frames.end()) return {0, 0};
  return {it->second.frame.sourceW, it->second.frame.sourceH};
}

// The polygon as the game builds it: metres relative to the body, through Box2D.
b2PolygonShape toShape(const std::vector<Pt>& poly, const Pt& origin, double imageW, double ptm,
                       std::vector<b2Vec2>& metres) {
  metres.clear();
  for (auto it = poly.rbegin(); it != poly.rend(); ++it)
    metres.emplace_back(float((it->x - origin.x) * imageW / ptm), float((it->y - origin.y) * imageW / ptm));
  b2PolygonShape shape;
  if (metres.size() >= 3 && metres.size() <= b2_maxPolygonVertices)
    shape.Set(metres.data(), int(metres.size()));
  return shape;
}

double bodyArea(const Body& body, double imageW, double ptm) {
  double area = 0;
  for (const auto& poly : body.polygons) {
    std::vector<b2Vec2> m;
    b2PolygonShape s = toShape(poly, body.origin, imageW, ptm, m);
    b2MassData md;
    s.ComputeMass(&md, 1.0f);
    area += md.mass;
  }
  return area;
}

// The untrimmed alpha of a frame or image file, row 0 at the top; empty when unreadable.
std::vector<uint8_t> pictureAlpha(const ResolutionLayout& l, const ClassFrames& frames, const BodyCase& c,
                                  int& w, int& h) {
  std::vector<uint8_t> alpha;
  zx::Image img;
  if (c.imageFile) {
    if (!zx::loadImageFile(resolve(l, c.image), img)) return alpha;
    w = img.width, h = img.height;
    alpha.resize(size_t(w) * h);
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = img.rgba[i * 4 + 3];
    return alpha;
  }
  auto it = frames.frames.find(c.image);
  if (it == frames.frames.end()) return alpha;
  const SheetFrame& f = it->second.frame;
  std::string error;
  auto sheet = readSheet(it->second.sheet, error);
  if (!sheet || !zx::loadImageFile(resolve(l, sheet->textureFile), img)) return alpha;
  w = int(f.sourceW), h = int(f.sourceH);
  alpha.assign(size_t(w) * h, 0);
  for (int ly = 0; ly < int(f.h); ++ly)
    for (int lx = 0; lx < int(f.w); ++lx) {
      // a rotated frame is stored turned 90 degrees clockwise
      int tx = f.rotated ? int(f.x + f.h - 1 - ly) : int(f.x + lx);
      int ty = f.rotated ? int(f.y + lx) : int(f.y + ly);
      if (tx < 0 || ty < 0 || tx >= img.width || ty >= img.height) continue;
      alpha[size_t(f.colourY + ly) * w + size_t(f.colourX + lx)] =
          img.rgba[(size_t(ty) * img.width + tx) * 4 + 3];
    }
  return alpha;
}

bool insideConvex(const std::vector<Pt>& poly, double x, double y) {
  int sign = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Pt& a = poly[i];
    const Pt& b = poly[(i + 1) % poly.size()];
    double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (s == 0) continue;
    if (sign == 0) sign = s;
    if (s != sign) return false;
  }
  return true;
}

Pt centroid(const std::vector<Pt>& poly) {
  Pt c{0, 0};
  for (const auto& p : poly) c.x += p.x / poly.size(), c.y += p.y / poly.size();
  return c;
}

}  // namespace

TEST(BodyShapes, EveryBodyIsMadeOfConvexPolygonsBox2DKeepsWhole) {
  for (int cls : {1, 2, 3}) {
    const auto& l = layoutOf(cls);
    ClassFrames frames = loadClassFrames(l);
    const double ptm = l.designW / 20;
    for (const auto& c : kBodies) {
      SCOPED_TRACE(std::string(c.body) + " class " + std::to_string(cls));
      rapidjson::Document doc = loadJson(c.file);
      ASSERT_FALSE(doc.HasParseError()) << c.file << " is not valid JSON";
      Body body;
      ASSERT_TRUE(loadBody(doc, c.body, body)) << "body missing";
      ASSERT_FALSE(body.polygons.empty()) << "body has no polygons";
      auto [w, h] = imageSize(l, frames, c);
      ASSERT_GT(w, 0) << c.image << " missing";
      // the body's origin is the centre of its picture, in image widths
      EXPECT_NEAR(body.origin.x, 0.5, 1e-3);
      EXPECT_NEAR(body.origin.y, 0.5 * h / w, 0.01);
      for (const auto& poly : body.polygons) {
        ASSERT_GE(poly.size(), 3u);
        ASSERT_LE(poly.size(), 8u);
        std::vector<b2Vec2> m;
        b2PolygonShape shape = toShape(poly, body.origin, w, ptm, m);
        // strictly convex: every turn the same way
        int sign = 0;
        for (size_t i = 0; i < m.size(); ++i) {
          b2Vec2 a = m[i], b = m[(i + 1) % m.size()], cc = m[(i + 2) % m.size()];
          double cross = double(b.x - a.x) * (cc.y - b.y) - double(b.y - a.y) * (cc.x - b.x);
          int s = cross > 1e-9 ? 1 : cross < -1e-9 ? -1 : 0;
          EXPECT_NE(s, 0) << "three points in a line";
          if (sign == 0) sign = s;
          EXPECT_EQ(s, sign) << "polygon is not convex";
        }
        // Box2D welds points closer than 2.5 mm; a collapsed hull becomes a 1 m box
        for (size_t i = 0; i < m.size(); ++i)
          for (size_t j = i + 1; j < m.size(); ++j)
            EXPECT_GT(b2Distance(m[i], m[j]), 0.0025f) << i << "-" << j;
        EXPECT_EQ(shape.m_count, int(m.size())) << "Box2D dropped points";
        b2MassData md;
        shape.ComputeMass(&md, 1.0f);
        EXPECT_GT(md.mass, 0.01f) << "degenerate polygon";
      }
    }
  }
}

TEST(BodyShapes, OutlinesSitOnTheirPictures) {
  rapidjson::Document cop = loadJson("Cop.json"), obs = loadJson("obsshape.json");
  Body mainS, mainT;
  ASSERT_TRUE(loadBody(obs, "groundrocks1", mainS));
  ASSERT_TRUE(loadBody(obs, "groundrock", mainT));
  const auto& l = layoutOf(1);
  ClassFrames frames = loadClassFrames(l);
  for (const auto& c : kBodies) {
    SCOPED_TRACE(c.body);
    Body body;
    ASSERT_TRUE(loadBody(std::string(c.file) == "Cop.json" ? cop : obs, c.body, body));
    auto [w, h] = imageSize(l, frames, c);
    ASSERT_GT(w, 0);
    const double hu = h / w;  // the image's height in image widths
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& poly : body.polygons)
      for (const auto& p : poly) {
        const double x = p.x - c.dx, y = p.y - c.dy * hu;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
      }
    // inside the picture (a little slack for the outline stroke) and filling most of it
    EXPECT_GE(minX, -0.03);
    EXPECT_LE(maxX, 1.03);
    EXPECT_GE(minY, -0.03 * hu);
    EXPECT_LE(maxY, 1.03 * hu);
    EXPECT_GT(maxX - minX, 0.75) << "outline much narrower than the picture";
    EXPECT_GT(maxY - minY, 0.5 * hu) << "outline much flatter than the picture";
    // a cluster's extra boulders sit where the ground rock places its child sprites
    if (c.dx != 0 || c.dy != 0) {
      const Body& lead = std::string(c.body).rfind("groundrocks", 0) == 0 ? mainS : mainT;
      ASSERT_EQ(body.polygons.size(), lead.polygons.size());
      for (size_t i = 0; i < body.polygons.size(); ++i) {
        Pt a = centroid(body.polygons[i]), b = centroid(lead.polygons[i]);
        EXPECT_NEAR(a.x - b.x, c.dx, 0.01);
        EXPECT_NEAR(a.y - b.y, c.dy * hu, 0.01);
      }
    }
  }
}

// With no control held the hover force 85 x H / (20 ptm) (H the field's height)
// pushes only while the copter falls, so a copter holds its height only while its
// weight (density 0.8, g = 10) stays below that force, and not far below it: a body
// weighing under about a third of the force gains a little height on every bob and
// climbs away. The outlines are sized to 3.1-4.4 m^2 (2.5-3.5 kg) at the design width;
// the play field keeps a metre the same size on every shape.
TEST(BodyShapes, EveryCopterHoversOnEveryScreenShape) {
  struct Screen {
    const char* name;
    int w, h;  // device pixels
  };
  const Screen screens[] = {{"21:9", 2520, 1080},  {"18:9", 2160, 1080}, {"16:9", 1920, 1080},
                            {"16:10", 1920, 1200}, {"3:2", 2160, 1440},  {"4:3", 1024, 768},
                            {"5:4", 1280, 1024}};
  rapidjson::Document cop = loadJson("Cop.json");
  for (const auto& s : screens) {
    // the class the start-up picks for that screen, and the field it plays on
    const ResolutionClass rc = pickResolutionClass(s.w, s.h);
    auto& d = zx::Director::getInstance();
    d.setFrameSize(float(s.w), float(s.h));
    d.setDesignResolutionSize(rc.designWidth, rc.designHeight, zx::ResolutionPolicy::NO_BORDER);
    const PlayFieldGeometry field = PlayFieldGeometry::current();
    const auto& l = layoutOf(rc.id);
    ClassFrames frames = loadClassFrames(l);
    const double ptm = field.ptm;
    for (int m = 0; m < 5; ++m) {
      const BodyCase& c = kBodies[m];
      SCOPED_TRACE(std::string(c.body) + " on " + s.name);
      Body body;
      ASSERT_TRUE(loadBody(cop, c.body, body));
      auto [w, h] = imageSize(l, frames, c);
      ASSERT_GT(w, 0);
      const double designArea = bodyArea(body, w, l.designW / 20);
      EXPECT_GE(designArea, 3.1) << "outline of " << designArea << " m^2";
      EXPECT_LE(designArea, 4.4) << "outline of " << designArea << " m^2";
      const double weight = 8.0 * bodyArea(body, w, ptm);
      const double hover = 85.0 * field.size.height / (20 * ptm);
      EXPECT_LT(weight, hover / 1.05) << "too heavy to hover";
      EXPECT_GT(weight, hover / 2.9) << "so light that it climbs away";
    }
  }
}

// The outline hugs the picture: it lies almost only over drawn pixels and covers most of
// them. Read back through the sheet, this also catches a frame stored turned the wrong way.
TEST(BodyShapes, OutlinesCoverTheirPicturesPixelByPixel) {
  rapidjson::Document cop = loadJson("Cop.json"), obs = loadJson("obsshape.json");
  for (int cls : {1, 2}) {
    const auto& l = layoutOf(cls);
    ClassFrames frames = loadClassFrames(l);
    for (const auto& c : kBodies) {
      if (c.dx != 0 || c.dy != 0) continue;  // the cluster's extra boulders have no picture of their own
      SCOPED_TRACE(std::string(c.body) + " class " + std::to_string(cls));
      Body body;
      ASSERT_TRUE(loadBody(std::string(c.file) == "Cop.json" ? cop : obs, c.body, body));
      int w = 0, h = 0;
      std::vector<uint8_t> alpha = pictureAlpha(l, frames, c, w, h);
      ASSERT_FALSE(alpha.empty()) << c.image;
      long inside = 0, insideOpaque = 0, opaque = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // pixel centre in image widths, y up from the bottom edge
          const double u = (x + 0.5) / w, v = (h - y - 0.5) / w;
          bool in = false;
          for (const auto& poly : body.polygons) in = in || insideConvex(poly, u, v);
          const bool drawn = alpha[size_t(y) * w + x] > 127;
          inside += in, opaque += drawn, insideOpaque += in && drawn;
        }

      ASSERT_GT(inside, 0);
      ASSERT_GT(opaque, 0);
      EXPECT_GT(double(insideOpaque) / inside, 0.85) << "outline reaches over empty space";
      EXPECT_GT(double(insideOpaque) / opaque, 0.75) << "outline leaves much of the picture out";
    }
  }
}
