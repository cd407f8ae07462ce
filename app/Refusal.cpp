/*
 * Answers an unaffordable press by shaking the price nodes, playing a sound and filling in the
 * note. The tag on the running action is the only record of a shake, and both refuse and shaking
 * go by it.
 */
#include "app/Refusal.h"

#include <algorithm>

#include "app/SoundManager.h"
#include "engine/Action.h"
#include "engine/Format.h"

namespace ui {

namespace {
constexpr int kShakeTag = 0x5A4B;           // "no" shake, one per node
constexpr float kShakeStepSeconds = 0.05f;  // four steps: a quarter second
constexpr float kShakeWidth = 0.12f;        // of the node's height, each way
}  // namespace

std::string missingCoinsText(int missing) {
  return missing == 1 ? std::string("1 more coin needed") : zx::formatString("%i more coins needed", missing);
}

void refuse(const std::vector<zx::Node*>& price, zx::Label* note, int missing) {
  float width = 0;
  // One swing for all nodes, taken from the tallest, so the parts of a price move together:
  // heights 40 and 50 give 0.12 * 50 = 6 units.
  for (const zx::Node* n : price) width = std::max(width, kShakeWidth * n->getContentSize().height);
  for (zx::Node* n : price) {
    // A second shake would take the displaced position as its resting place and leave the node
    // there.
    if (shaking(n)) continue;
    const zx::Vec2 at = n->getPosition();
    auto shake = zx::Sequence::create(zx::MoveTo::create(kShakeStepSeconds, at + zx::Vec2(width, 0)),
                                      zx::MoveTo::create(kShakeStepSeconds, at - zx::Vec2(width, 0)),
                                      zx::MoveTo::create(kShakeStepSeconds, at + zx::Vec2(width / 2, 0)),
                                      zx::MoveTo::create(kShakeStepSeconds, at));
    shake->setTag(kShakeTag);
    n->runAction(shake);
  }
  SoundManager::getInstance()->playSound(SoundManager::REFUSED, false);
  if (note) {
    note->setString(missingCoinsText(missing));
    note->setVisible(true);
  }
}

bool shaking(const zx::Node* node) {
  return node && node->getActionByTag(kShakeTag) != nullptr;
}

}  // namespace ui
