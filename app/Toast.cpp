/*
 * Puts a message box on the running scene and lets one action sequence reveal, fade and remove it.
 * No separate queue exists: each toast carries its row and end frame, and show() reads these from
 * the scene's children to place the next one.
 */
#include "app/Toast.h"

#include <algorithm>
#include <array>
#include <cmath>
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
  // Toasts stack downwards from the top, at most kMostAtOnce deep: one more
  // waits for the place that comes free first, so that a burst of them keeps
  // to the top of the screen, off whatever the scene shows there.
  const uint64_t now = d.getTotalFrames();
  std::array<uint64_t, kMostAtOnce> freeAt{};
  freeAt.fill(now);
  for (const auto& child : scene->getChildren()) {
    const auto* other = dynamic_cast<const Toast*>(child.get());
    // Several waiting toasts can be booked on one row, so the latest end frame counts.
    if (other && other->getName() == kName)
      freeAt[other->place_] = std::max(freeAt[other->place_], other->endFrame_);
  }
  // On a tie the first minimum wins, which is the upper row.
  const int stacked = int(std::min_element(freeAt.begin(), freeAt.end()) - freeAt.begin());
  const uint64_t waitFrames = freeAt[stacked] - now;
  const float wait = float(waitFrames) * kFrameSeconds;

  auto toast = std::make_shared<Toast>();
  toast->setName(kName);
  toast->place_ = stacked;
  // Showing and fading take 2 s, about 120 frames. With both rows taken at frame 1000, a toast
  // asked for at 1030 waits 90 frames (1.5 s) and ends near 1240.
  toast->endFrame_ = now + waitFrames + uint64_t(std::ceil((kShowSeconds + kFadeSeconds) / kFrameSeconds));
  toast->setCascadeOpacityEnabled(true);

  auto label = zx::Label::createWithTTF(text, "fonts/SimpleText.ttf", vs.height * 0.045f);
  label->setTextColor(zx::Color4B(255, 236, 170, 255));
  const zx::Size ts = label->getContentSize();
  const float pad = vs.height * 0.02f;
  const float w = ts.width + 4 * pad, h = ts.height + 2 * pad;
  auto box = zx::LayerColor::create(zx::Color4B(10, 14, 30, 225), w, h);
  box->setCascadeOpacityEnabled(true);
  const float top = vo.y + vs.height * 0.96f - stacked * (h + pad);
  box->setPosition(vo.x + (vs.width - w) * 0.5f, top - h);
  label->setPosition(w * 0.5f, h * 0.5f);
  box->addChild(label);
  toast->addChild(box);

  // A waiting toast joins the scene at once but hidden, so that later calls count its booking.
  if (wait > 0) toast->setVisible(false);
  // The toast runs this action itself; an owning pointer in the callback could keep it alive
  // through its own action.
  Toast* shown = toast.get();
  toast->runAction(zx::Sequence::create(
      zx::DelayTime::create(wait), zx::CallFunc::create([shown] { shown->setVisible(true); }),
      zx::DelayTime::create(kShowSeconds), zx::FadeOut::create(kFadeSeconds), zx::RemoveSelf::create()));
  scene->addChild(toast, kZOrder);
  return toast.get();
}
