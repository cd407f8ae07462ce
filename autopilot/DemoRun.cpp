#include "autopilot/DemoRun.h"

#include <vector>

#include "app/SceneRegistry.h"
#include "app/UiInput.h"
#include "autopilot/Autopilot.h"
#include "autopilot/FindLayer.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "overlays/ParentScene.h"

namespace autopilot {

namespace {

// Above the play scene's overlays (the results panel sits at 80).
constexpr int kLineZ = 100;
// The line's height on screen: between the counters at the top and the
// copter, which the camera keeps near the middle.
constexpr float kLineHeight = 0.8f;

// The line and the player's input: the layer on top of the demo takes every
// touch and key that the autopilot did not make itself.
class DemoLayer : public zx::Layer {
 public:
  explicit DemoLayer(DemoScene& demo) : demo_(demo) {}

  bool init() {
    auto& director = zx::Director::getInstance();
    const zx::Size size = director.getVisibleSize();
    const zx::Vec2 origin = director.getVisibleOrigin();
    // A dark band across the screen under the line keeps it legible over
    // clouds, rocks and the ground alike.
    const float bandHeight = 0.14f * size.height;
    auto band = zx::LayerColor::create(zx::Color4B(10, 25, 60, 110), size.width, bandHeight);
    band->setPosition(origin.x, origin.y + kLineHeight * size.height - 0.5f * bandHeight);
    addChild(band);
    auto line = zx::Label::createWithTTF(DemoScene::kTouchToPlay, "fonts/SimpleText.ttf", 0.1f * size.height,
                                         zx::Size(0, 0), zx::TextHAlignment::CENTER);
    line->setTextColor(zx::Color4B(255, 255, 255, 255));
    line->enableOutline(zx::Color4B(10, 25, 60, 255), 4);
    line->setPosition(origin.x + 0.5f * size.width, origin.y + kLineHeight * size.height);
    line->setName(DemoScene::kTouchToPlay);
    // A slow breath, so the line reads as an invitation and not a caption.
    line->runAction(zx::RepeatForever::create(
        zx::Sequence::create(zx::FadeTo::create(0.9f, 170), zx::FadeTo::create(0.9f, 255))));
    addChild(line);

    ui::listenForTouches(
        this,
        [this](zx::Touch& t) {
          if (demo_.pilot().queuedTouch(t.id)) return false;  // its retry tap, for the panel below
          demo_.leave();
          return true;
        },
        [](zx::Touch&) {});
    ui::listenForKeys(this, [this](zx::KeyCode k) {
      if (!demo_.pilot().queuedKey(k)) demo_.leave();
    });
    scheduleUpdate();
    return true;
  }

  void update(float) override { demo_.tick(); }

  // The scene is drawn through the play field's camera: the line stays on
  // screen by following the camera's view, as the HUD does, at draw time.
  void visit(zx::Renderer& renderer, const zx::Affine& parentToWorld, float parentOpacity) override {
    if (GameLayer* field = demo_.field(); field && field->camera)
      setPosition(field->camera->overlayPosition());
    zx::Layer::visit(renderer, parentToWorld, parentOpacity);
  }

 private:
  DemoScene& demo_;
};

}  // namespace

DemoScene::DemoScene() {
  // First of all: nothing the demo's run does from here on is saved.
  zx::SettingsStore::getInstance().beginScratch();
}

DemoScene::~DemoScene() {
  // The run goes first, while the scratch still holds whatever it writes on
  // its way out; then the scratch and everything in it.
  removeAllChildren();
  own_.reset();
  zx::SettingsStore::getInstance().endScratch();
}

zx::Ptr<zx::Scene> DemoScene::create() {
  auto demo = std::make_shared<DemoScene>();
  demo->setMainLayerName("DemoRun");
  if (!Autopilot::session()) {
    demo->own_ = std::make_unique<Autopilot>();
    demo->own_->addTraceSource();
  }
  // The run scene's layers move over as they are, their timers running.
  zx::Ptr<zx::Scene> run = ParentScene::createRunScene();
  const std::vector<zx::Ptr<zx::Node>> layers = run->getChildren();
  for (const auto& layer : layers) {
    layer->removeFromParentAndCleanup(false);
    demo->addChild(layer, layer->getLocalZOrder());
  }
  demo->field_ = findLayer<GameLayer>(demo.get(), 3);
  auto line = std::make_shared<DemoLayer>(*demo);
  line->init();
  demo->addChild(line, kLineZ);
  return demo;
}

GameLayer* DemoScene::field() const {
  return field_;
}

Autopilot& DemoScene::pilot() {
  return own_ ? *own_ : *Autopilot::session();
}

void DemoScene::tick() {
  if (own_ && !leaving_) own_->tick();
}

void DemoScene::leave() {
  if (leaving_) return;
  leaving_ = true;
  zx::Ptr<zx::Scene> menu = SceneRegistry::create("menu");
  if (!menu) {
    zx::log("demo: no scene \"menu\"");
    return;
  }
  zx::Director::getInstance().replaceScene(menu);
}

}  // namespace autopilot
