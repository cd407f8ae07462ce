#include "overlays/ReplayScene.h"

#include <vector>

#include "app/ProfileKeys.h"
#include "app/SceneRegistry.h"
#include "app/UiInput.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "flight/RunTape.h"
#include "overlays/ParentScene.h"

namespace {

// Above the play scene's overlays (the results panel sits at 80).
constexpr int kBandZ = 100;
// The band's middle: between the counters at the top and the copter.
constexpr float kBandHeight = 0.84f;

ReplayScene::Outcome gOutcome;

class ReplayLayer : public zx::Layer {
 public:
  explicit ReplayLayer(ReplayScene& scene) : scene_(scene) {}

  bool init() {
    auto& director = zx::Director::getInstance();
    const zx::Size size = director.getVisibleSize();
    const zx::Vec2 origin = director.getVisibleOrigin();
    const float H = size.height, W = size.width;
    const float bandH = 0.1f * H;
    const float y = origin.y + kBandHeight * H;
    auto band = zx::LayerColor::create(zx::Color4B(10, 25, 60, 120), W, bandH);
    band->setPosition(origin.x, y - 0.5f * bandH);
    addChild(band);

    auto title = zx::Label::createWithTTF(ReplayScene::kBand, "fonts/SubHeading.ttf", 0.07f * H);
    title->setTextColor(zx::Color4B(255, 255, 255, 255));
    title->enableOutline(zx::Color4B(10, 25, 60, 255), 3);
    title->setPosition(origin.x + 0.5f * W, y);
    title->setName(ReplayScene::kBand);
    addChild(title);

    speedLabel_ = zx::Label::createWithTTF("1x", "fonts/SubHeading.ttf", 0.06f * H);
    speedLabel_->setTextColor(zx::Color4B(255, 220, 120, 255));
    speedLabel_->enableOutline(zx::Color4B(10, 25, 60, 255), 3);
    speedLabel_->setPosition(origin.x + 0.8f * W, y);
    speedLabel_->setName("speed");
    addChild(speedLabel_);

    ui::listenForTouches(
        this,
        [this](zx::Touch& t) {
          if (t.id == RunTape::kReplayTouchId) return false;  // the replay's own, for the run below
          // The switch: a box the band's height, twice the label's width.
          const zx::Vec2 c = speedLabel_->getPosition();
          const zx::Size s = speedLabel_->getContentSize();
          if (ui::insideBox(c, zx::Size(2 * s.width, 1.6f * s.height), t.getLocation())) {
            scene_.nextSpeed();
            speedLabel_->setString(std::to_string(scene_.speed()) + "x");
          } else {
            scene_.leave();
          }
          return true;
        },
        [](zx::Touch&) {});
    ui::listenForKeys(this, [this](zx::KeyCode k) {
      GameLayer* field = scene_.field();
      if (!field || !field->tape->queuedKey(k)) scene_.leave();
    });
    scheduleUpdate();
    return true;
  }

  void update(float) override { scene_.tick(); }

  // Drawn through the play field's camera: the band follows its view.
  void visit(zx::Renderer& renderer, const zx::Affine& parentToWorld, float parentOpacity) override {
    if (GameLayer* field = scene_.field(); field && field->camera)
      setPosition(field->camera->overlayPosition());
    zx::Layer::visit(renderer, parentToWorld, parentOpacity);
  }

 private:
  ReplayScene& scene_;
  zx::Ptr<zx::Label> speedLabel_;
};

}  // namespace

const ReplayScene::Outcome& ReplayScene::lastOutcome() {
  return gOutcome;
}

ReplayScene::ReplayScene() {
  // First of all: nothing the replayed run does from here on is saved.
  zx::SettingsStore::getInstance().beginScratch();
}

ReplayScene::~ReplayScene() {
  // A run that reached the goal leaves for the credits from its own ending.
  if (field_ && field_->tape->hasEnded()) {
    const Replay& got = field_->tape->recorded();
    gOutcome = Outcome{true, got.distance, got.coins, got.frames};
  }
  if (watch_.quitWhenDone && zx::Director::isAlive()) zx::Director::getInstance().end();
  removeAllChildren();
  zx::Application::getInstance().setSpeed(1);
  zx::SettingsStore::getInstance().endScratch();
}

zx::Ptr<zx::Scene> ReplayScene::createFromWatch() {
  std::optional<bestruns::Watch> watch = bestruns::takeWatch();
  if (!watch) {
    zx::log("replay: nothing to play");
    return SceneRegistry::create("menu");
  }
  return create(std::move(*watch));
}

zx::Ptr<zx::Scene> ReplayScene::create(bestruns::Watch watch) {
  auto scene = std::make_shared<ReplayScene>();
  scene->setMainLayerName("Replay");
  const Replay& r = watch.replay;
  // The run flies as it began: its copter, and the coins it could pay a
  // continue with (kept in the scratch only).
  profile::set(profile::copOwned(r.copter), true);
  profile::set(profile::COPNUM, r.copter);
  profile::set(profile::TOTALCOINS, r.balance);
  gOutcome = Outcome{};
  RunPlan plan;
  plan.replay = r;
  plan.daily = r.daily;
  // A scene's first run flies over the scenery that scene drew as it was built.
  if (!r.retry) zx::setRandomState(r.sceneSeed);
  zx::Ptr<zx::Scene> run = ParentScene::createRunScene(std::move(plan));
  // The run scene's layers move over as they are, their timers running.
  const std::vector<zx::Ptr<zx::Node>> layers = run->getChildren();
  for (const auto& layer : layers) {
    layer->removeFromParentAndCleanup(false);
    scene->addChild(layer, layer->getLocalZOrder());
  }
  scene->field_ = ParentScene::findField(scene.get());
  scene->watch_ = std::move(watch);
  auto band = std::make_shared<ReplayLayer>(*scene);
  band->init();
  scene->addChild(band, kBandZ);
  return scene;
}

void ReplayScene::nextSpeed() {
  speed_ = speed_ >= 4 ? 1 : speed_ * 2;
  zx::Application::getInstance().setSpeed(speed_);
}

void ReplayScene::tick() {
  if (!field_ || leaving_) return;
  RunTape& tape = *field_->tape;
  tape.tick();
  if (tape.hasEnded()) {
    const Replay& got = tape.recorded();
    gOutcome = Outcome{true, got.distance, got.coins, got.frames};
  }
  // A check ends as soon as the claims can be compared; a watcher sees the
  // results panel come down first.
  const uint32_t linger = watch_.quitWhenDone ? 1 : kLingerFrames;
  if (tape.playedOut() && tape.clock() > tape.played().frames + linger) leave();
}

void ReplayScene::leave() {
  if (leaving_) return;
  leaving_ = true;
  zx::Application::getInstance().setSpeed(1);
  if (watch_.quitWhenDone) {
    zx::Director::getInstance().end();
    return;
  }
  zx::Ptr<zx::Scene> next = SceneRegistry::create(watch_.returnTo);
  if (!next) next = SceneRegistry::create("menu");
  if (next) zx::Director::getInstance().replaceScene(next);
}
