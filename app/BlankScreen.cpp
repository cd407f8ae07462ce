/*
 * Builds a scene from one gradient layer with the given title in its middle, the text sized from
 * the visible height.
 */
#include "app/BlankScreen.h"

#include "engine/Director.h"
#include "engine/Label.h"

zx::Ptr<zx::Scene> BlankScreen::createScene(const std::string& title) {
  auto scene = zx::Scene::create();
  scene->setMainLayerName("BlankScreen");
  auto layer = std::make_shared<BlankScreen>();
  layer->setStartColor(zx::Color4B(40, 92, 160, 255));
  layer->setEndColor(zx::Color4B(150, 200, 235, 255));
  layer->title = title;
  zx::Director& d = zx::Director::getInstance();
  const zx::Size vs = d.getVisibleSize();
  const zx::Vec2 vo = d.getVisibleOrigin();
  auto label = zx::Label::createWithTTF(title, "fonts/Heading.ttf", vs.height * 0.12f);
  // The visible area need not start at zero, so its origin is added before centring.
  label->setPosition(vo.x + vs.width * 0.5f, vo.y + vs.height * 0.5f);
  layer->addChild(label);
  scene->addChild(layer);
  return scene;
}
