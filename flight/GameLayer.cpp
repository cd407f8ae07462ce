// The play field's creation, teardown, trace and physics outlines.
#include "flight/GameLayer.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "app/Trace.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/Texture.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GhostCopter.h"
#include "flight/MCamera.h"
#include "flight/MyContactListener.h"
#include "flight/RunTape.h"
#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"
#include "obstacles/ObjectPool.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/World.h"

namespace {
// Box2D takes each contact from its block allocator, which grows by a 16 KB
// chunk whenever a run meets more bodies at once than ever before; the room
// for a busy run's contacts is made with the world instead of in flight.
constexpr int kContactsAhead = 256;

void reserveContacts(b2World& world, int count) {
  b2BlockAllocator* blocks = world.GetContactManager().m_allocator;
  std::vector<void*> taken(size_t(count), nullptr);
  for (void*& block : taken) block = blocks->Allocate(sizeof(b2Contact));
  for (void* block : taken) blocks->Free(block, sizeof(b2Contact));
}
}  // namespace

GameLayer::GameLayer() = default;

bool GameLayer::init() {
  auto& director = zx::Director::getInstance();
  playField = PlayFieldGeometry::current();
  origin = playField.origin;
  const zx::Size win = director.getWinSize();
  const zx::Size px = director.getWinSizeInPixels();
  zx::log(
      "GameLayer: visible %.0fx%.0f, window %.0fx%.0f, pixels %.0fx%.0f, origin (%.1f, %.1f), "
      "field %.0fx%.0f at zoom %.4f",
      playField.visible.width, playField.visible.height, win.width, win.height, px.width, px.height, origin.x,
      origin.y, playField.size.width, playField.size.height, playField.zoom);
  // The field fills the screen: drawn at its zoom about the visible origin.
  setScale(playField.zoom);
  setPosition(playField.layerPosition());

  // What a run may show or play is loaded now, not in the frame that first
  // needs it: the gigantic rock's picture, the explosions' blank frame (the
  // sheets are in already) and every sound.
  for (const char* image : {"gigrock.png", "dummy.png"}) zx::TextureCache::getInstance().addImage(image);
  SoundManager::getInstance()->preloadAll();

  timeScale = 1.0f;
  physicsWorld = std::make_unique<b2World>(b2Vec2(0, -10));
  reserveContacts(*physicsWorld, kContactsAhead);
  ptm = playField.ptm;

  // The scenery is drawn from here: the scene's first run keeps this state.
  keepSceneSeed();
  world = std::make_unique<World>(this, physicsWorld.get());
  camera = std::make_unique<MCamera>(this);

  auto keys = zx::KeyboardListener::create();
  keys->pressed = [this](zx::KeyCode k) { onKeyPressed(k); };
  keys->released = [this](zx::KeyCode k) { onKeyReleased(k); };
  director.getEventDispatcher().addKeyboardListener(keys, this);
  auto touch = zx::TouchListener::create();
  touch->setSwallowTouches(true);
  touch->began = [this](zx::Touch& t) { return onTouchBegan(t); };
  touch->ended = [this](zx::Touch& t) { onTouchEnded(t); };
  director.getEventDispatcher().addTouchListener(touch, this);

  copter = std::make_unique<Copter>(this, physicsWorld.get());
  // Right after the copter, so both draw in one batch of its sheet.
  ghost = std::make_unique<GhostCopter>(this, copter->sprite.get());
  tape = std::make_unique<RunTape>();
  director.setInputObserver(this, [this](const zx::InputEvent& e) { tape->observe(e); });

  poolBinding = std::make_unique<ObjectPool::Binding>(this, physicsWorld.get());
  ObjectPool::getInstance()->buildAhead(ObjectPool::kCoinsAhead, ObjectPool::kFireBallsAhead);

  contactListener = std::make_unique<MyContactListener>();
  physicsWorld->SetContactListener(contactListener.get());

  const float W = playField.size.width, H = playField.size.height;
  skipLabel = zx::Label::createWithTTF(">>Skip", "fonts/SubHeading.ttf", 0.1f * H, zx::Size(0, 0),
                                       zx::TextHAlignment::LEFT, zx::TextVAlignment::TOP);
  skipLabel->setPosition(0.5f * W + origin.x, 0.6f * skipLabel->getContentSize().height + origin.y);
  skipLabel->setVisible(false);
  addChild(skipLabel);

  trappedLabel = fittedCaption("Trapped in Bermuda Triangle!!", 0.11f * H, kCaptionWidth * W);
  trappedLabel->setPosition(0.5f * W + origin.x, 0.8f * H + origin.y);
  trappedLabel->setColor(zx::Color3B(255, 0, 0));
  trappedLabel->setTextColor(zx::Color4B(255, 0, 0, 255));
  trappedLabel->setScale(5);
  trappedLabel->setVisible(false);
  addChild(trappedLabel);

  travelLabel = fittedCaption("Travel 4000m to Survive!!", 0.11f * H, kCaptionWidth * W);
  travelLabel->setPosition(0.5f * W + origin.x,
                           trappedLabel->getPositionY() - trappedLabel->getContentSize().height);
  travelLabel->setColor(zx::Color3B(255, 0, 0));
  travelLabel->setTextColor(zx::Color4B(255, 0, 0, 255));
  travelLabel->setScale(5);
  travelLabel->setVisible(false);
  travelLabel->getContentSize();  // its texture, red, made now
  addChild(travelLabel);

  // The ending's caption, drawn now and added when the glide starts. It ends
  // clear of the right edge (0.02 W to spare) and of the copter, which the
  // view keeps at 0.15 W (0.05 W to spare, for its tilt).
  const float copterRight = 0.15f * W + 0.5f * copter->sprite->getContentSize().width;
  survivedLabel =
      fittedCaption("YOU SURVIVED !!", 0.1f * H, 2 * std::min(0.38f * W, 0.55f * W - copterRight));
  survivedLabel->setTextColor(zx::Color4B(255, 0, 0, 255));
  survivedLabel->enableOutline(zx::Color4B(0, 0, 0, 255), 2);
  survivedLabel->paint();  // off the scene until then: the director cannot paint it ahead

  fadeLayer = zx::LayerColor::create(zx::Color4B(0, 0, 0, 0), 1.5f * W, 1.5f * H);
  fadeLayer->setPosition(origin);
  fadeLayer->setVisible(false);
  addChild(fadeLayer, drawOrder::kShield);

  sequenceTimer = 0;
  // Changed only on the settings screen, never while this scene runs.
  reduceFlashing = profile::get(profile::REDUCEFLASHING);
  blinking = introRunning = introFalling = false;
  tutorialMode = awaitingInput = bulletFired = false;

  // Drawn over the whole play field; draws nothing unless F3 is on.
  debugDrawNode =
      zx::CustomDrawNode::create([this](zx::Renderer& r, const zx::Affine& xf) { drawPhysics(r, xf); });
  addChild(debugDrawNode, 1000);

  // A step of no time: nothing moves, but the broad phase pairs up every body
  // made so far and grows its buffers for them now rather than in the first
  // frame of flight.
  physicsWorld->Step(0, 0, 0);

  Trace::getInstance().addSource(this, [this](Trace::Writer& w) { writeTrace(w); });
  return true;
}

GameLayer::~GameLayer() {
  Trace::getInstance().removeSource(this);
  if (zx::Director::isAlive()) zx::Director::getInstance().clearInputObserver(this);
  // Off to the menus: the profile's log is copied back if a run left it held.
  zx::SettingsStore::getInstance().holdCheckpoints(false);
  if (physicsWorld) {
    physicsWorld->SetDebugDraw(nullptr);
    physicsWorld->SetContactListener(nullptr);
  }
  // A practice course left mid-flight goes while the physics world still
  // exists: it hands its bodies back to it. The owned pieces then go in the
  // order of their declaration, last first.
  releaseTutorialObjects();
}

zx::Ptr<zx::Label> GameLayer::fittedCaption(const std::string& text, float size, float widest) {
  auto caption = zx::Label::createWithTTF(text, "fonts/SubHeading.ttf", size);
  // Narrow screens (4:3, 5:4) would cut the caption at both edges: its text
  // is made smaller rather than scaled, so its zoom still ends at 1.
  const float wide = caption->getContentSize().width;
  if (wide > widest) caption = zx::Label::createWithTTF(text, "fonts/SubHeading.ttf", size * widest / wide);
  return caption;
}

zx::Vec2 GameLayer::cameraOffsetFor(zx::Vec2 p) const {
  const double x = double(p.x) - (double(origin.x) + 0.15 * double(playField.size.width));
  const double y = double(p.y) - (double(origin.y) + 0.5 * double(playField.size.height));
  return zx::Vec2(static_cast<float>(x), static_cast<float>(y));
}

void GameLayer::drawPhysics(zx::Renderer& renderer, const zx::Affine& nodeToWorld) {
  if (!physicsWorld) return;
  if (!zx::Director::getInstance().isPhysicsDebugEnabled()) {
    physicsWorld->SetDebugDraw(nullptr);
    return;
  }
  if (!debugDraw) {
    debugDraw = std::make_unique<zx::PhysicsDebugDraw>(ptm);
    debugDraw->SetFlags(b2Draw::e_shapeBit);
  }
  physicsWorld->SetDebugDraw(debugDraw.get());
  debugDraw->begin(&renderer, nodeToWorld);
  physicsWorld->DebugDraw();
  debugDraw->end();
}

std::string GameLayer::currentPhase() const {
  if (tutorialMode) return "practice";
  if (introRunning || introFalling) return "intro";
  if (isScheduled(kInitMoveKey)) return "flyin";
  if (gameController && gameController->goalReached) return "ending";
  if (!isUpdateScheduled()) return phase == "intro" ? "intro" : "runend";
  const std::string& name = copter->sprite->getName();
  if (name == marker::EXPLODE || name == marker::EXPLODED) return "runend";
  return "flight";
}

std::string GameLayer::storyPhase() const {
  if (isScheduled(kStoryUpdateKey)) {
    if (introRunning) return "approach";
    return camera->shaking ? "drop" : "darkening";
  }
  if (isScheduled(kFlashKey)) return "strobe";
  if (isScheduled(kGameCompleteKey)) return "glide";
  return "";
}

void GameLayer::writeStoryTrace(Trace::Writer& w) const {
  w.Key("story");
  w.StartObject();
  w.Key("phase");
  const std::string story = storyPhase();
  if (story.empty()) {
    w.Null();
  } else {
    w.String(story.c_str());
  }
  w.Key("sequenceTimer");
  w.Double(sequenceTimer);
  for (const auto& [key, caption] :
       {std::pair{"trapped", trappedLabel.get()}, std::pair{"travel", travelLabel.get()}}) {
    w.Key(key);
    w.StartObject();
    w.Key("visible");
    w.Bool(caption->isVisible());
    w.Key("scale");
    w.Double(caption->getScale());
    w.EndObject();
  }
  w.Key("fadeLayer");
  if (fadeLayer) {
    w.Int(fadeLayer->isVisible() ? fadeLayer->getOpacity() : 0);
  } else {
    w.Null();
  }
  w.Key("flashLayer");
  if (flashLayer) {
    w.Int(flashLayer->isVisible() ? flashLayer->getOpacity() : 0);
  } else {
    w.Null();
  }
  w.EndObject();
}

void GameLayer::writeTrace(Trace::Writer& w) const {
  const b2Vec2 v = copter->body->GetLinearVelocity();
  const zx::Vec2 p = copter->sprite->getPosition();
  w.Key("copter");
  w.StartObject();
  w.Key("x");
  w.Double(p.x);
  w.Key("y");
  w.Double(p.y);
  w.Key("vx");
  w.Double(v.x);
  w.Key("vy");
  w.Double(v.y);
  w.Key("angle");
  w.Double(copter->body->GetAngle() / b2_pi * 180.0);
  w.Key("name");
  w.String(copter->sprite->getName().c_str());
  w.EndObject();
  w.Key("offset");
  w.StartArray();
  w.Double(cameraOffset.x);
  w.Double(cameraOffset.y);
  w.EndArray();
  w.Key("view");
  w.StartArray();
  w.Double(camera->viewPosition.x);
  w.Double(camera->viewPosition.y);
  w.EndArray();
  w.Key("zoom");
  w.Double(camera->zoom);
  w.Key("phase");
  w.String(currentPhase().c_str());
  if (ghost && ghost->racing()) ghost->writeTrace(w);
  if (tutorialMode) {
    w.Key("tutorial");
    w.StartObject();
    w.Key("dialogStep");
    w.Int(dialogStep);
    w.Key("awaitingInput");
    w.Bool(awaitingInput);
    w.Key("expectedInput");
    w.String(expectedInput.c_str());
    w.Key("dialog");
    w.String(dialogLabel ? dialogLabel->getString().c_str() : "");
    w.Key("dialogKeys");
    w.String(dialogKeysLabel ? dialogKeysLabel->getString().c_str() : "");
    w.Key("frozen");
    w.Bool(!isScheduled(kTutorialTimer));
    w.Key("warningStartX");
    w.Double(warningStartX);
    w.Key("respawnRule");
    w.String(respawnRule.c_str());
    // Where the copter is on the course, in the reference widths and field
    // heights the course is laid out in.
    w.Key("course");
    w.StartArray();
    w.Double(copter->sprite->getPositionX() / playField.reference.width);
    w.Double(copter->sprite->getPositionY() / playField.size.height);
    w.EndArray();
    w.EndObject();
  }
  writeStoryTrace(w);
}

uint8_t GameLayer::blinkOpacity() const {
  return Copter::blinkOpacity(reduceFlashing, zx::Director::getInstance().getTotalFrames());
}
