/*
 * Builds the credits screen: two headed columns of text either side of a vertical divider, sized
 * to fit the panel. init works out the column edges first, because the header scale, the text size
 * and the line positions all derive from them. It finishes by checking the story achievements;
 * after that, touches matter only on the home button.
 */
#include "menus/Credits.h"

#include <algorithm>

#include "app/AchievementTable.h"
#include "app/AchievementUnlock.h"
#include "app/GameServices.h"
#include "app/ProfileKeys.h"

// The extern declaration in the header gives this const array external linkage. init fills one
// label per entry, so its length must match teamLabels.
const std::array<const char*, 5> teamNames = {
    "- Design: the Zephyrix team",  "- Code: the Zephyrix team",    "- Art: the Zephyrix team",
    "- Sound: our own synthesiser", "- Music: our own synthesiser",
};
const std::array<const char*, 3> thanks = {"- SDL2", "- Box2D", "- SQLite"};

namespace {
constexpr zx::Color4B kOrange{255, 127, 0, 255};
// Each column keeps this far from the divider and from the panel's edge.
constexpr float kColumnMargin = 0.02f;  // of W
constexpr float kLineSpacing = 1.15f;   // line heights from one line to the next
}  // namespace

zx::Ptr<zx::Scene> Credits::createScene() {
  return makeScene<Credits>("Credits");
}

bool Credits::init() {
  initScreen(zx::TransitionKind::SLIDE_IN_TOP);
  const float W = visibleSize.width, H = visibleSize.height;
  addHomeButton();
  addTitle("Credits", 0.8f, zx::Color4B::WHITE);

  divider = zx::DrawNode::create();
  divider->drawLine(origin + zx::Vec2(0.5f * W, 0.1f * H), origin + zx::Vec2(0.5f * W, 0.7f * H),
                    zx::Color4B::WHITE, 1);
  addChild(divider, 2);

  // Two columns inside the panel's box, one each side of the divider.
  const zx::Rect panel = panelBox();
  // With W 1000, origin.x 0 and a panel from 100 to 900, the margin is 20 and the columns run 120
  // to 480 and 520 to 880. The narrower width, here 360, bounds both.
  const float margin = kColumnMargin * W, divide = origin.x + 0.5f * W;
  const float columnLeft[2] = {panel.getMinX() + margin, divide + margin};
  const float columnRight[2] = {divide - margin, panel.getMaxX() - margin};
  const float columnWidth = std::min(columnRight[0] - columnLeft[0], columnRight[1] - columnLeft[1]);

  // Both headers in one size, as large as the wider one allows in its column.
  teamHeader = zx::Label::createWithTTF("Zephyrix team", "fonts/SubHeading.ttf", 0.1f * H);
  librariesHeader = zx::Label::createWithTTF("Libraries", "fonts/SubHeading.ttf", 0.1f * H);
  const float headerWide =
      std::max(teamHeader->getContentSize().width, librariesHeader->getContentSize().width);
  // Shrinks but never enlarges: a header 450 wide in a 360 column gives 0.8.
  const float headerScale = headerWide > columnWidth ? columnWidth / headerWide : 1.0f;
  int column = 0;
  for (auto* label : {teamHeader.get(), librariesHeader.get()}) {
    label->setScale(headerScale);
    label->setPosition(0.5f * (columnLeft[column] + columnRight[column]), origin.y + 0.65f * H);
    ++column;
    label->setTextColor(kOrange);
    addChild(label->self(), 2);
  }

  // One text size for both columns, as large as the longest line allows.
  float size = 0.09f * H;
  for (const char* line : teamNames) {
    auto probe = zx::Label::createWithTTF(line, "fonts/SimpleText.ttf", 0.09f * H);
    const float wide = probe->getContentSize().width;
    if (wide > 0) size = std::min(size, 0.09f * H * columnWidth / wide);
  }
  auto lines = [&](auto& labels, const auto& texts, float left) {
    // The labels are anchored at their bottom left, so line i needs i + 1 steps down from the
    // header's lower edge. At a height of 40 the first sits 46 below top, the second 92.
    const float top = origin.y + 0.65f * H - 0.5f * teamHeader->getContentSize().height * headerScale;
    for (size_t i = 0; i < texts.size(); ++i) {
      labels[i] = zx::Label::createWithTTF(texts[i], "fonts/SimpleText.ttf", size);
      labels[i]->setAnchorPoint(zx::Vec2(0, 0));
      labels[i]->setTextColor(zx::Color4B::WHITE);
      labels[i]->setPosition(
          left, top - static_cast<float>(i + 1) * kLineSpacing * labels[i]->getContentSize().height);
      addChild(labels[i], 2);
    }
  };
  lines(teamLabels, teamNames, columnLeft[0]);
  lines(libraryLabels, thanks, columnLeft[1]);

  GameServices::getInstance()->setAnalyticsScreenName("Credits");
  checkCompletionAchievements();
  return true;
}

void Credits::checkCompletionAchievements() {
  if (!GameServices::getInstance()->isSignedIn()) return;
  const int completed = profile::get(profile::GAMECOMP);
  // Achievement numbers start at 1 and kCount is included. Each must have a row, since the result
  // is dereferenced.
  for (int number = 1; number <= achievement::kCount; ++number) {
    const achievement::Row& r = *achievement::row(number);
    if (r.counts == achievement::Counts::StoryFinished && holds(r, completed)) sendAchievementUnlock(number);
  }
}

bool Credits::onTouchBegan(zx::Touch& touch) {
  if (touchesHome(touch.getLocation())) goHome();
  return true;
}
