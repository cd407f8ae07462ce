/*
 * Builds a message box on the running scene and leaves it to fade and remove itself; without a
 * running scene the text is only logged.
 */
#include "app/Toast.h"

#include <memory>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"

Toast* Toast::show(const std::string& text) {
  zx::log("toast: %s", text.c_str());
  zx::Director& d = zx::Director::getInstance();
  zx::Scene* scene = d.getRunningScene();
  if (!scene) return nullptr;

  const zx::Size vs = d.getVisibleSize();
  const zx::Vec2 vo = d.getVisibleOrigin();
  int stacked = 0;
  for (const auto& child : scene->getChildren())
    if (child->getName() == kName) ++stacked;

  auto toast = std::make_shared<Toast>();
  toast->setName(kName);
  // Set on the toast and on the box, so that the fade run on the toast reaches the label too.
  toast->setCascadeOpacityEnabled(true);

  auto label = zx::Label::createWithTTF(text, "fonts/SimpleText.ttf", vs.height * 0.045f);
  label->setTextColor(zx::Color4B(255, 236, 170, 255));
  const zx::Size ts = label->getContentSize();
  const float pad = vs.height * 0.02f;
  const float w = ts.width + 4 * pad, h = ts.height + 2 * pad;
  auto box = zx::LayerColor::create(zx::Color4B(10, 14, 30, 225), w, h);
  box->setCascadeOpacityEnabled(true);
  // With a visible height of 1000 and a label 50 high, pad is 20 and h is 90: the first top is at
  // 960, the second at 850.
  const float top = vo.y + vs.height * 0.96f - stacked * (h + pad);
  box->setPosition(vo.x + (vs.width - w) * 0.5f, top - h);
  label->setPosition(w * 0.5f, h * 0.5f);
  box->addChild(label);
  toast->addChild(box);

  toast->runAction(zx::Sequence::create(zx::DelayTime::create(kShowSeconds),
                                        zx::FadeOut::create(kFadeSeconds), zx::RemoveSelf::create()));
  scene->addChild(toast, kZOrder);
  // The scene's child list keeps the toast alive, so the pointer must not be used after RemoveSelf
  // has run.
  return toast.get();
}
