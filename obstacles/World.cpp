/*
 * Builds the scenery around the flight once and then reuses the same sprites for as long as the
 * flight lasts. The constructor creates them back to front, adds the ground bodies and ends in
 * setPos, which picks a sky and lays everything out. From then on scrollBg takes the camera
 * offset, shifts the parallax sprites by its change since lastPos, and moves whatever has fallen
 * behind the view to a place ahead of it. Ground rocks go through groundRockSlots, which point at
 * sprites held by the S and T clusters, so a slot must be filled by selectGroundRocks before it is
 * positioned.
 */
#include "obstacles/World.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "obstacles/BodySprite.h"

namespace {

// Falls back to an empty sprite when the sheet lacks the frame, so the code here can use the
// result without null checks.
zx::Ptr<zx::Sprite> frameSprite(const char* frame) {
  auto s = sheetSprite(frame);
  return s ? s : zx::Sprite::create();
}

void dimmed(zx::Sprite* s, float scale, zx::Color3B color, uint8_t opacity) {
  s->setScale(scale);
  s->setColor(color);
  s->setOpacity(opacity);
}

}  // namespace

namespace {

// The ground image ends a little below the grass, but a low dive lets the view
// sink under it. A strip of the image's deepest soil, stretched one screen
// down beneath each piece, keeps the sky from showing under the ground.
void addDeepSoil(zx::Sprite& piece) {
  const zx::Size gs = piece.getContentSize();
  if (!piece.getTexture() || gs.height < 4) return;
  // The rectangle takes the bottom two rows of the picture. Scaled by half the field height they
  // become one field height tall: for a height of 1080 the scale is 540, and 2 * 540 = 1080.
  auto soil = zx::Sprite::create("grnd.png", zx::Rect(0, gs.height - 2, gs.width, 2));
  soil->setAnchorPoint(zx::Vec2(0, 1));
  soil->setPosition(0, 1);  // one unit of overlap, so no seam shows
  soil->setScaleY(PlayFieldGeometry::current().size.height / 2);
  piece.addChild(soil);
}

// Two pieces leap-frog under the view, so each must span the field's width:
// on a screen wider than the picture (21:9) a piece carries copies of it to
// its right, drawn only. Its body stays one picture wide: the copter never
// flies beyond the piece ahead of the one it is over.
void addGroundCopies(zx::Sprite& piece, float fieldWidth) {
  const zx::Size gs = piece.getContentSize();
  if (!piece.getTexture() || gs.width <= 0) return;
  // With a picture 1000 wide and a field of 2300, copies go at 1000 and 2000; a field no wider
  // than the picture gets none. Each copy needs its own soil strip, since a strip is one picture
  // wide.
  for (float x = gs.width; x < fieldWidth; x += gs.width) {
    auto copy = zx::Sprite::create("grnd.png");
    copy->setAnchorPoint(zx::Vec2(0, 0));
    copy->setPosition(x, 0);
    addDeepSoil(*copy);
    piece.addChild(copy);
  }
}

}  // namespace

World::World(zx::Node* layer_, b2World* physicsWorld_) {
  field = PlayFieldGeometry::current();
  origin = field.origin;
  const float W = field.size.width;
  ptm = field.ptm;
  startX = 0.25f * W + origin.x;
  layer = layer_;
  physicsWorld = physicsWorld_;

  bg1.init(layer);
  bg2.init(layer);

  planet = frameSprite("planet.png");
  layer->addChild(planet);

  // Back to front: the small dim rocks are the farthest away.
  const zx::Color3B grey(200, 200, 200);
  // Indices 10-19 and 4-7 are the far, dimmed rocks, added first so that the nearer ones draw over
  // them. scrollBg splits the arrays at the same indices to pick the scroll factor, so both places
  // must change together.
  for (int i = 10; i < 20; ++i) {
    farNRocks[i] = frameSprite("farnrock.png");
    dimmed(farNRocks[i].get(), 0.5f, grey, 128);
    layer->addChild(farNRocks[i]);
  }
  for (int i = 4; i < 8; ++i) {
    farVRocks[i] = frameSprite("farvrock.png");
    dimmed(farVRocks[i].get(), 0.5f, grey, 128);
    layer->addChild(farVRocks[i]);
  }
  for (int i = 0; i < 10; ++i) {
    farNRocks[i] = frameSprite("farnrock.png");
    farNRocks[i]->setOpacity(192);
    layer->addChild(farNRocks[i]);
  }
  for (int i = 0; i < 4; ++i) {
    farVRocks[i] = frameSprite("farvrock.png");
    farVRocks[i]->setOpacity(192);
    layer->addChild(farVRocks[i]);
  }
  for (auto& s : farSRocks) {
    s = frameSprite("farsrock.png");
    s->setOpacity(192);
    layer->addChild(s);
    s->runAction(zx::RepeatForever::create(zx::RotateBy::create(2.0f, 360.0f)));
  }
  for (auto& s : farClouds) {
    s = frameSprite("cloud.png");
    s->setScale(0.5f);
    s->setOpacity(192);
    layer->addChild(s);
  }
  for (auto& s : clouds) {
    s = frameSprite("cloud.png");
    layer->addChild(s);
  }

  for (int i = 0; i < 2; ++i) {
    ground[i] = zx::Sprite::create("grnd.png");
    if (ground[i]->getContentSize().width <= 0) {
      // Without the image the ground still has to hold the copter up.
      zx::log("World: grnd.png missing, using an invisible %.0fx%.0f ground", W, 0.3f * field.size.height);
      ground[i]->setContentSize(zx::Size(W, 0.3f * field.size.height));
    }
    const zx::Size gs = ground[i]->getContentSize();
    addDeepSoil(*ground[i]);
    addGroundCopies(*ground[i], W);
    ground[i]->setPosition(startX + i * gs.width, 0.15f * gs.height);
    ground[i]->setTag(kind::GROUND);
    layer->addChild(ground[i]);
  }

  // The clusters start half a screen left of the view, at half the ground picture's height (0.15 +
  // 0.35). The height is read from ground[0], so the ground must be in place first.
  const zx::Vec2 parked(-0.5f * W, ground[0]->getPositionY() + 0.35f * ground[0]->getContentSize().height);
  for (auto& r : groundRocksS) r.init(layer, physicsWorld, parked);
  for (auto& r : groundRocksT) r.init(layer, physicsWorld, parked);

  // setPos shows this theme and advances the index, so the constructor leaves it at 2 and the next
  // setPos brings the second sky.
  colorIndex = 1;
  setScrollVec(true);
  addPhysics();
  setPos();
}

void World::setScrollVec(bool on) {
  cloudScrollVec = on ? zx::Vec2(0.3f, 0) : zx::Vec2();
  farCloudScrollVec = on ? zx::Vec2(0.4f, 0.2f) : zx::Vec2();
  rockScrollVec = on ? zx::Vec2(0.5f, 0.1f) : zx::Vec2();
  farRockScrollVec = on ? zx::Vec2(0.65f, 0.4f) : zx::Vec2();
}

// The body's centre lies 0.4 of the picture's height above the sprite's position. With a picture
// 200 high the sprite sits at y = 30 and the body at 110; the box from addPhysics, 40 high, then
// spans 90 to 130.
void World::placeGround(int i, float x) {
  const zx::Size gs = ground[i]->getContentSize();
  ground[i]->setPosition(x, 0.15f * gs.height);
  if (groundBodies[i]) {
    groundBodies[i]->SetTransform(b2Vec2(x / ptm, (0.15f * gs.height + 0.4f * gs.height) / ptm), 0);
  }
}

void World::addPhysics() {
  for (int i = 0; i < 2; ++i) {
    const zx::Size gs = ground[i]->getContentSize();
    b2BodyDef& bd = groundBodyDefs[i];
    bd.type = b2_staticBody;
    bd.userData.pointer = spriteUserData(ground[i].get());
    // SetAsBox takes half extents in metres, so the box is as wide as the picture and a fifth of
    // its height.
    groundShapes[i].SetAsBox(gs.width / (2 * ptm), gs.height / (10 * ptm));
    b2FixtureDef& fd = groundFixtureDefs[i];
    fd.shape = &groundShapes[i];
    fd.friction = 0;
    fd.restitution = 0;
    fd.density = 0;
    fd.userData.pointer = spriteUserData(ground[i].get());
    fd.filter.categoryBits = category::GROUND;
    fd.filter.maskBits = category::GROUND_MASK;
    groundBodies[i] = physicsWorld->CreateBody(&bd);
    groundBodies[i]->CreateFixture(&fd);
    placeGround(i, startX + i * gs.width);
  }
}

// With a field 800 wide, a sprite 100 wide and x = 0, the new x lies between 900 and 1700, so the
// sprite starts beyond the right edge. placeScenery passes -W instead, which gives 100 to 900 and
// fills the first screen.
void World::addCloud(zx::Sprite* sprite, float x) {
  const float W = field.size.width, H = field.size.height;
  const float w = sprite->getContentSize().width;
  const float r1 = zx::random01();
  const float r2 = zx::random01();
  sprite->setPosition(x + W + w + r1 * W, H + r2 * 3 * H);
}

void World::setPos() {
  nextSky();
  placeScenery();
}

void World::nextSky() {
  bg1.selectColor(colorIndex);
  bg2.selectColor(colorIndex);
  colorIndex = colorIndex % 3 + 1;
}

void World::placeScenery() {
  const float W = field.size.width, H = field.size.height;

  // Panels are 1.5 fields wide. With the origin at zero, bg1 covers -0.25 W to 1.25 W, and bg2,
  // centred at 2 W, carries on from 1.25 W.
  bg1.setPosition(0.5f * W + origin.x, 2 * H + origin.y);
  bg2.setPosition(bg1.lower->getPositionX() + 1.5f * W, 2 * H + origin.y);

  for (int i = 0; i < 2; ++i) placeGround(i, startX + i * ground[i]->getContentSize().width);

  for (auto& s : farClouds) addCloud(s.get(), -W);
  for (auto& s : clouds) addCloud(s.get(), -W);
  for (auto& s : farNRocks) addCloud(s.get(), -W);
  for (auto& s : farVRocks) addCloud(s.get(), -W);
  for (auto& s : farSRocks) addCloud(s.get(), -W);

  setGroundRocks();
  // The layout belongs to a camera offset of zero. With the old lastPos kept, the next scrollBg
  // would see a jump back over the whole previous flight and drag the clouds and rocks along.
  lastPos = zx::Vec2();
}

float World::groundRockTop() const {
  float top = groundRocksS[0].top();
  for (const auto& r : groundRocksS) top = std::max(top, r.top());
  for (const auto& r : groundRocksT) top = std::max(top, r.top());
  return top;
}

void World::selectGroundRocks(int group, int index) {
  // Group 1 fills slots 0 and 1, any other group slots 2 and 3. Only the cluster behind the slot
  // changes here; the caller must set its x afterwards.
  const int slot = group == 1 ? index : index + 2;
  if (slot < 0 || slot > 3) return;
  const float r = zx::random01();
  if (r <= 0.5f) {
    groundRocksS[slot].reinit();
    groundRockSlots[slot] = groundRocksS[slot].sprite.get();
  } else {
    groundRocksT[slot].reinit();
    groundRockSlots[slot] = groundRocksT[slot].sprite.get();
  }
}

namespace {
// The room a cluster is given on one side in the starting layout: half its sprite's width for an S
// cluster, the full width for a T.
float ext(const zx::Sprite* s) {
  const float w = s->getContentSize().width;
  return s->getName() == marker::GROUND_ROCK_S ? 0.5f * w : w;
}
}  // namespace

void World::setGroundRocks() {
  // Gaps between ground rocks are in reference widths (20 m): the same in
  // metres on every screen shape.
  const float W = field.reference.width;
  // All eight clusters go left of the view first, so the four not drawn for a slot stay out of
  // sight.
  for (auto& r : groundRocksS) r.setPos(zx::Vec2(-0.5f * W, r.sprite->getPositionY()));
  for (auto& r : groundRocksT) r.setPos(zx::Vec2(-0.5f * W, r.sprite->getPositionY()));
  auto& slot = groundRockSlots;
  selectGroundRocks(1, 0);
  selectGroundRocks(1, 1);
  slot[0]->setPositionX(1.2f * W);
  slot[1]->setPositionX(slot[0]->getPositionX() + ext(slot[0]) + ext(slot[1]) + 0.1f * W);
  selectGroundRocks(2, 0);
  selectGroundRocks(2, 1);
  slot[2]->setPositionX(slot[1]->getPositionX() + 0.5f * W);
  slot[3]->setPositionX(slot[2]->getPositionX() + ext(slot[2]) + ext(slot[3]) + 0.1f * W);
}

void World::scrollBg(zx::Vec2 pos) {
  const float W = field.size.width, H = field.size.height;
  const zx::Vec2 delta = pos - lastPos;

  // Sky panels leap-frog once one is wholly behind the view.
  {
    const float w = bg1.lower->getContentSize().width;
    if (bg1.lower->getPositionX() + w / 2 < pos.x)
      bg1.setPosition(bg2.lower->getPositionX() + w, 2 * H + origin.y);
    if (bg2.lower->getPositionX() + w / 2 < pos.x)
      bg2.setPosition(bg1.lower->getPositionX() + w, 2 * H + origin.y);
  }

  for (int i = 0; i < 2; ++i) {
    const float w = ground[i]->getContentSize().width;
    // The piece left behind goes directly after the other one, and placeGround takes its body
    // along.
    if (ground[i]->getPositionX() + 0.5f * w < pos.x) placeGround(i, ground[1 - i]->getPositionX() + w);
  }

  auto drift = [&](zx::Sprite* s, zx::Vec2 f) {
    s->setPosition(s->getPositionX() + f.x * delta.x, s->getPositionY() + f.y * delta.y);
    // Tested after the move, so a sprite that has just left the view is placed anew in the same
    // call.
    if (s->getPositionX() + 0.5f * s->getContentSize().width < pos.x) addCloud(s, pos.x);
  };
  for (auto& s : farClouds) drift(s.get(), farCloudScrollVec);
  for (auto& s : clouds) drift(s.get(), cloudScrollVec);
  for (int i = 0; i < 20; ++i) drift(farNRocks[i].get(), i < 10 ? rockScrollVec : farRockScrollVec);
  for (int i = 0; i < 8; ++i) drift(farVRocks[i].get(), i < 4 ? rockScrollVec : farRockScrollVec);
  for (auto& s : farSRocks) drift(s.get(), rockScrollVec);

  // Ground-rock slots run in the cyclic order 0, 1, 2, 3, 0 with alternately
  // a gap of a reference width (20 m) and of half of one, each widened by the same s.
  const float R = field.reference.width;
  // A draw of 0.5 gives s = 0.1: slot 0 then lands 1.1 reference widths (22 m) after slot 3,
  // centre to centre, while slot 1 gets 0.6 (12 m) plus half of both sprites' widths after slot 0.
  const float s = 2 * zx::random01() / 10;
  auto& slot = groundRockSlots;
  // Ascending order matters when several slots fall behind at once: slot 1 is placed from the new
  // position of slot 0.
  for (int k = 0; k < 4; ++k) {
    zx::Sprite* cur = slot[k];
    if (!cur) continue;
    const float lag = cur->getName() == marker::GROUND_ROCK_S ? 1.5f : 1.8f;
    // An S cluster 200 wide at x = 1000 stays until pos.x passes 1300, well after its main sprite
    // has left the view.
    if (cur->getPositionX() + lag * cur->getContentSize().width >= pos.x) continue;
    switch (k) {
      case 0:
        selectGroundRocks(1, 0);
        slot[0]->setPositionX(slot[3]->getPositionX() + (1 + s) * R);
        break;
      case 1:
        selectGroundRocks(1, 1);
        slot[1]->setPositionX(slot[0]->getPositionX() + 0.5f * slot[0]->getContentSize().width +
                              0.5f * slot[1]->getContentSize().width + (0.5f + s) * R);
        break;
      case 2:
        selectGroundRocks(2, 0);
        slot[2]->setPositionX(slot[1]->getPositionX() + (1 + s) * R);
        break;
      default:
        selectGroundRocks(2, 1);
        slot[3]->setPositionX(slot[2]->getPositionX() + 0.5f * slot[2]->getContentSize().width +
                              0.5f * slot[3]->getContentSize().width + (0.5f + s) * R);
        break;
    }
  }

  for (int j = 0; j < 4; ++j) {
    // Recycling and setGroundRocks move slots through their sprites alone, so every cluster is
    // handed its sprite's position here before the explosion checks.
    groundRocksS[j].setPos(groundRocksS[j].sprite->getPosition());
    groundRocksT[j].setPos(groundRocksT[j].sprite->getPosition());
  }
  for (int j = 0; j < 4; ++j) {
    groundRocksS[j].checkExplosion();
    groundRocksT[j].checkExplosion();
  }

  lastPos = pos;
  // Only x follows the view; the height is fixed, so climbing or diving still moves the planet on
  // the screen.
  planet->setPosition(pos.x + origin.x + 0.5f * planet->getContentSize().width + 0.1f * W, 4.5f * H);
}
