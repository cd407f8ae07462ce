#include "autopilot/FieldReader.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "flight/RunOverlays.h"
#include "obstacles/BodySprite.h"
#include "obstacles/FireBall.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/VolcanoRock.h"

namespace autopilot {

namespace {

// How far ahead the copter looks, in metres beyond the planner's horizon;
// a fireball coming the other way closes at up to this speed too.
constexpr float kLookMargin = 3.0f;
constexpr float kFastestOncoming = 8.0f;
// What can end a run on touch. A gravity field only bends the path, but it
// bends it into its rock with a pull no climb outdoes: it is kept clear of
// as a rock is.
constexpr uint16_t kHarmful = category::ROCK | category::GROUND | category::FIELD | category::FIREBALL;
// The height limit warns at this many screens above the start line; the
// copter keeps a little below it.
constexpr float kCeilingScreens = 3.8f;
// What a coin and a pickup are worth, in metres of clearance.
constexpr float kCoinWorth = 0.04f;
constexpr float kPowerUpWorth = 0.2f;
// A volcano fires while it is within this much of the view's width from its
// left edge, and again each time the view has moved on this much of it; a
// fireball flies left this fast (metres per second), rising, level or falling
// within these vertical speeds.
constexpr float kFiresWithin = 0.95f;
constexpr float kFiresEvery = 0.2f;
constexpr float kSlowestBall = 3.75f, kFastestBall = 7.5f;
constexpr float kBallRise[3][2] = {{2.5f, 5.0f}, {-1.0f, 1.0f}, {-5.0f, -2.5f}};
// A fireball that may rise or fall (the volcano's order not seen yet)
// counts this much less against a path that meets one of its two ways.
constexpr float kUnsureBallForgiveness = 0.8f;
// Until a fireball has been seen, one is taken to be this big (metres).
constexpr float kDefaultBallRadius = 0.4f;

class Collector : public b2QueryCallback {
 public:
  Collector(b2Body* self, Surroundings& out) : self_(self), out_(out) {}
  bool ReportFixture(b2Fixture* fx) override {
    b2Body* body = fx->GetBody();
    if (body == self_ || !body->IsEnabled()) return true;
    zx::Node* sprite = bodySprite(body);
    if (sprite && !sprite->isVisible()) return true;
    const b2Filter& f = fx->GetFilterData();
    if (!(f.maskBits & category::COPTER)) return true;
    const b2AABB box = fx->GetAABB(0);
    const b2Vec2 v = body->GetLinearVelocity();
    if (f.categoryBits & category::PICKUP) {
      if (!sprite || out_.pickups.size() >= 64) return true;
      const bool coin = sprite->getTag() == kind::COIN;
      if (!coin && sprite->getTag() != kind::POWERUP) return true;
      out_.pickups.push_back({box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y, v.x,
                              v.y, coin ? kCoinWorth : kPowerUpWorth});
      return true;
    }
    if (!(f.categoryBits & kHarmful)) return true;
    Obstacle o;
    o.minX = box.lowerBound.x;
    o.minY = box.lowerBound.y;
    o.maxX = box.upperBound.x;
    o.maxY = box.upperBound.y;
    o.vx = v.x;
    o.vy = v.y;
    const b2Shape* shape = fx->GetShape();
    if (body->GetAngularVelocity() != 0) {
      // A spinning rock may turn any way: it is every place its outline can
      // reach around its centre.
      const b2Vec2 c = body->GetPosition();
      float r = 0;
      for (float x : {o.minX, o.maxX})
        for (float y : {o.minY, o.maxY}) r = std::max(r, std::hypot(x - c.x, y - c.y));
      o.minX = c.x - r;
      o.maxX = c.x + r;
      o.minY = c.y - r;
      o.maxY = c.y + r;
      setCircle(o, c, r);
    } else if (shape->GetType() == b2Shape::e_circle) {
      const auto* circle = static_cast<const b2CircleShape*>(shape);
      setCircle(o, body->GetWorldPoint(circle->m_p), circle->m_radius);
    } else if (shape->GetType() == b2Shape::e_polygon) {
      // A round rock's corners of its box are room: the circle round its
      // points leaves them out.
      const auto* poly = static_cast<const b2PolygonShape*>(shape);
      const b2Vec2 c = body->GetWorldPoint(poly->m_centroid);
      float r = 0;
      for (int i = 0; i < poly->m_count; ++i)
        r = std::max(r, (body->GetWorldPoint(poly->m_vertices[i]) - c).Length());
      setCircle(o, c, r + poly->m_radius);
    }
    o.body = bodyIndex(body);
    // The shot blows up the first rock or fireball it meets; a field catches it.
    if (f.categoryBits & category::FIELD)
      o.shot = ShotEffect::CAUGHT;
    else if ((f.categoryBits & (category::ROCK | category::FIREBALL)) && (f.maskBits & category::BULLET))
      o.shot = ShotEffect::DESTROYED;
    out_.obstacles.push_back(o);
    return true;
  }

 private:
  static void setCircle(Obstacle& o, b2Vec2 c, float r) {
    o.cx = c.x;
    o.cy = c.y;
    o.radius = r;
  }
  int bodyIndex(const b2Body* body) {
    for (size_t i = 0; i < bodies_; ++i)
      if (seen_[i] == body) return static_cast<int>(i);
    if (bodies_ < kMaxBodies) seen_[bodies_++] = body;
    return static_cast<int>(bodies_ - 1);
  }
  static constexpr size_t kMaxBodies = 128;
  const b2Body* seen_[kMaxBodies] = {};
  size_t bodies_ = 0;
  b2Body* self_;
  Surroundings& out_;
};

int launchedCount(const VolcanoRock& rock) {
  return int(rock.launched[0]) + int(rock.launched[1]) + int(rock.launched[2]);
}

int directionOf(const FireBall* ball) {
  if (!ball) return -1;
  const std::string& d = ball->sprite->getName();
  if (d == marker::FIREBALL_RISING) return 0;
  if (d == marker::FIREBALL_LEVEL) return 1;
  if (d == marker::FIREBALL_FALLING) return 2;
  return -1;
}

// Where a fireball fired at `at` seconds from now, from (lx, ly), in
// direction `dir` can be: a box growing from the launch point.
void addComingFireball(float at, float lx, float ly, float r, int dir, float forgiveness,
                       Surroundings& around) {
  Obstacle o;
  o.from = at;
  o.vx = -kFastestBall;
  o.growX = kFastestBall - kSlowestBall;
  o.minX = lx - r + kFastestBall * at;
  o.maxX = lx + r + kSlowestBall * at;
  o.vy = kBallRise[dir][0];
  o.growY = kBallRise[dir][1] - kBallRise[dir][0];
  o.minY = ly - r - kBallRise[dir][0] * at;
  o.maxY = ly + r - kBallRise[dir][1] * at;
  o.forgiveness = forgiveness;
  around.obstacles.push_back(o);
}

// A volcano fires three fireballs as the view moves on: rising, level and
// falling, or falling, level and rising. Once the first is out the order is
// known and each coming one is kept clear of from its launch on. Before it,
// the middle one is known to fly level; the first and last may rise or fall,
// and keeping clear of both ways would shut most of a narrow view: they
// only count against a path a little.
void addComingFireballs(const GameLayer& field, const VolcanoRock& rock, float copterVx, float ballRadius,
                        float ballWidth, Surroundings& around) {
  if (!rock.sprite->isVisible() || rock.sprite->getName() == marker::EXPLODED) return;
  const int first = rock.launched[0] ? directionOf(rock.slotFireBalls[0]) : -1;
  if (rock.launched[0] && first < 0) return;
  const float ptm = field.ptm > 0 ? field.ptm : 1;
  // The launch window is the view's, at most a reference width (as the volcano's).
  const float W = std::min(field.playField.size.width, field.playField.reference.width);
  const float every = field.playField.reference.width;     // the spacing is in metres
  const float viewSpeed = std::max(copterVx, 1.0f) * ptm;  // the view keeps to the copter
  const float rockX = rock.sprite->getPositionX();
  const float lx = (rockX - 0.5f * rock.sprite->getContentSize().width - 0.5f * ballWidth) / ptm;
  const float ly = rock.sprite->getPositionY() / ptm;
  // The first launch comes once the volcano is within the window.
  const float firstAt = std::max(0.0f, (rockX - kFiresWithin * W - field.cameraOffset.x) / viewSpeed);
  for (int k = 0; k < 3; ++k) {
    if (rock.launched[k]) continue;
    // Each next one when the view has moved on a fifth of its width more,
    // the volcano still in the window.
    float at = firstAt + kFiresEvery * every * static_cast<float>(k) / viewSpeed;
    if (rock.launched[0])
      at = std::max(
          0.0f, (rock.lastLaunchX + kFiresEvery * every * static_cast<float>(k - launchedCount(rock) + 1) -
                 field.cameraOffset.x) /
                    viewSpeed);
    if (rockX - (field.cameraOffset.x + at * viewSpeed) >= kFiresWithin * W) return;
    if (first >= 0) {
      addComingFireball(at, lx, ly, ballRadius, std::clamp(first + (first == 0 ? k : -k), 0, 2), 0, around);
    } else if (k == 1) {
      addComingFireball(at, lx, ly, ballRadius, 1, 0, around);
    } else {
      addComingFireball(at, lx, ly, ballRadius, 0, kUnsureBallForgiveness, around);
      addComingFireball(at, lx, ly, ballRadius, 2, kUnsureBallForgiveness, around);
    }
  }
}

}  // namespace

bool readField(GameLayer& field, CopterModel& m, Surroundings& around) {
  around.obstacles.clear();
  around.pickups.clear();
  // Room for a crowded view at once, not grown frame after frame in flight.
  around.obstacles.reserve(256);
  around.pickups.reserve(64);
  Copter* copter = field.copter.get();
  if (!copter || !copter->body || !field.physicsWorld) return false;
  b2Body* body = copter->body;
  const b2Vec2 p = body->GetPosition();
  const b2Vec2 v = body->GetLinearVelocity();
  m.x = p.x;
  m.y = p.y;
  m.vx = v.x;
  m.vy = v.y;
  m.angle = body->GetAngle();
  m.angularVelocity = body->GetAngularVelocity();
  m.mass = std::max(body->GetMass(), 0.01f);
  b2MassData mass;
  body->GetMassData(&mass);
  m.inertia = std::max(mass.I - mass.mass * b2Dot(mass.center, mass.center), 0.0f);
  m.gravityY = field.physicsWorld->GetGravity().y * body->GetGravityScale();
  m.aspect = copter->aspect;
  m.thrust = copter->thrust;
  m.climbLimit = copter->climbLimit;
  m.maxForwardSpeed = copter->maxForwardSpeed;
  // The copter's size as its outline stands now, around its centre, and its
  // points for every tilt it may take.
  float hw = 0.1f, hh = 0.1f;
  float points[2 * 64];
  int count = 0;
  for (b2Fixture* fx = body->GetFixtureList(); fx; fx = fx->GetNext()) {
    const b2AABB box = fx->GetAABB(0);
    hw = std::max({hw, p.x - box.lowerBound.x, box.upperBound.x - p.x});
    hh = std::max({hh, p.y - box.lowerBound.y, box.upperBound.y - p.y});
    if (fx->GetShape()->GetType() != b2Shape::e_polygon) continue;
    const auto* poly = static_cast<const b2PolygonShape*>(fx->GetShape());
    for (int i = 0; i < poly->m_count && count < 64; ++i, ++count) {
      points[2 * count] = poly->m_vertices[i].x;
      points[2 * count + 1] = poly->m_vertices[i].y;
    }
  }
  m.halfWidth = hw;
  m.halfHeight = hh;
  // The outline is the same frame after frame: its boxes at every tilt are
  // worked out again only when its points change.
  static struct {
    int count = -1;
    float points[2 * 64];
    CopterModel model;
  } outline;
  if (count != outline.count || std::memcmp(points, outline.points, sizeof(float) * 2 * size_t(count)) != 0) {
    outline.count = count;
    std::copy(points, points + 2 * count, outline.points);
    outline.model.setOutline(points, count);
  }
  m.tilt = outline.model.tilt;
  m.tiltKnown = outline.model.tiltKnown;

  const float ptm = field.ptm > 0 ? field.ptm : 1;
  around.floorY = -1e9f;  // the ground pieces are bodies like the rocks
  around.ceilingY = (field.origin.y + kCeilingScreens * field.playField.size.height) / ptm;

  const float horizon = FlightPlanner::kStep * FlightPlanner::kSteps;
  const float reach = horizon * (std::max(m.vx, m.maxForwardSpeed) + kFastestOncoming);
  b2AABB region;
  region.lowerBound = b2Vec2(m.x - hw - kLookMargin, m.y - 1000.0f);
  region.upperBound = b2Vec2(m.x + hw + reach + kLookMargin, m.y + 1000.0f);
  Collector collect(body, around);
  field.physicsWorld->QueryAABB(&collect, region);

  if (field.obstacleController) {
    // The fireballs are all alike: the size of the first one met stands
    // for the ones not fired yet.
    float ballRadius = 0, ballWidth = 0;
    for (const auto& lane : field.obstacleController->lanes)
      for (const ObstaclePattern& slot : lane.slots)
        for (int i = 0; i < slot.rockCount && i < ObstaclePattern::kMaxRocks; ++i)
          if (const auto* volcano = dynamic_cast<const VolcanoRock*>(slot.rocks[i]))
            for (const FireBall* ball : volcano->slotFireBalls)
              if (ball && ball->body && ball->body->GetFixtureList() && ballRadius == 0) {
                ballRadius = ball->body->GetFixtureList()->GetShape()->m_radius;
                ballWidth = ball->sprite->getContentSize().width;
              }
    if (ballRadius == 0) {
      ballRadius = kDefaultBallRadius;
      ballWidth = 2 * kDefaultBallRadius * ptm;
    }
    for (const auto& lane : field.obstacleController->lanes)
      for (const ObstaclePattern& slot : lane.slots)
        for (int i = 0; i < slot.rockCount && i < ObstaclePattern::kMaxRocks; ++i)
          if (const auto* volcano = dynamic_cast<const VolcanoRock*>(slot.rocks[i]))
            addComingFireballs(field, *volcano, m.vx, ballRadius, ballWidth, around);
  }
  return true;
}

bool shotReady(const GameLayer& field) {
  const FlightHud* hud = field.hudLayer;
  return hud && hud->isVisible() && hud->shootEnabled && !hud->controlsLocked;
}

}  // namespace autopilot
