/*
 * Shows the player's switches and control layout and changes them on touch. For the on/off
 * switches the profile leads: a touch writes the new value, then checkSound() reads it back into
 * the members and redraws icons and captions. The layout goes another way: it stays in its member
 * while the screen is open, and goHome() stores it. A press enlarges a button at touch start, and
 * onTouchEnded() undoes that with the help of one pressed flag per button.
 */
#include "menus/Settings.h"

#include <algorithm>

#include "app/GameServices.h"
#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "app/Trace.h"
#include "app/UiInput.h"

namespace {
constexpr float kPressedScale = 1.25f;

void press(zx::Node* button, zx::Node* icon, float scale) {
  button->setScale(scale);
  icon->setScale(scale);
}

// A switch shown by its icon: full and bare while on, dimmed and struck through while off.
void showSwitch(zx::Sprite* icon, zx::Sprite* offMark, bool on) {
  icon->setOpacity(on ? 255 : 128);
  offMark->setVisible(!on);
}
}  // namespace

zx::Ptr<zx::Scene> Settings::createScene() {
  return makeScene<Settings>("Settings");
}

Settings::~Settings() {
  // The trace source added in init() captures this, so it must go before the object does.
  Trace::getInstance().removeSource(this);
}

bool Settings::init() {
  initScreen(zx::TransitionKind::SLIDE_IN_LEFT);
  const float W = visibleSize.width, H = visibleSize.height;
  store = &zx::SettingsStore::getInstance();
  addTitle("Settings", 0.85f, zx::Color4B::WHITE);

  auto sprite = [this](const char* frame, int z) {
    auto s = zx::Sprite::createWithSpriteFrameName(frame);
    addChild(s, z);
    return s;
  };
  musicButton = sprite("buttonbg.png", 3);
  soundButton = sprite("buttonbg.png", 3);
  swapButton = sprite("buttonbg.png", 3);
  flashButton = sprite("buttonbg.png", 3);
  ghostButton = sprite("buttonbg.png", 3);
  addHomeButton();
  const float bw = homeButton->getContentSize().width, bh = homeButton->getContentSize().height;

  // Half a button above 0.55 H: with H 600 and a button 100 high, 330 + 50 = 380 above the origin.
  // Along the row, music sits at -1.5, flashing at 0, sound at +1.5 and ghost at +3 button widths
  // from the middle.
  const float rowY = origin.y + 0.55f * H + 0.5f * bh;
  musicButton->setPosition(origin.x + 0.5f * W - 1.5f * bw, rowY);
  soundButton->setPosition(origin.x + 0.5f * W + 1.5f * bw, rowY);
  flashButton->setPosition(origin.x + 0.5f * W, rowY);
  swapButton->setPosition(origin.x + 0.5f * W, origin.y + 0.2f * H + 0.5f * bh);
  ghostButton->setPosition(origin.x + 0.5f * W + 3.0f * bw, rowY);

  musicIcon = sprite("music.png", 4);
  soundIcon = sprite("soundon.png", 4);
  flashIcon = sprite("flash.png", 4);
  musicOff = sprite("off.png", 5);
  soundOff = sprite("off.png", 5);
  flashOff = sprite("off.png", 5);
  ghostIcon = sprite("copter11.png", 4);
  // Fits the copter into 70% of the button without enlarging a small one: a button 100 wide and a
  // copter 140 wide give 70 / 140 = 0.5. The inner max keeps a zero width out of the division.
  ghostIcon->setScale(std::min(1.0f, 0.7f * bw / std::max(1.0f, ghostIcon->getContentSize().width)));
  ghostOff = sprite("off.png", 5);
  for (auto* s : {ghostIcon.get(), ghostOff.get()}) s->setPosition(ghostButton->getPosition());
  ghostOff->setVisible(false);
  swapIcon = sprite("swap.png", 4);
  for (auto* s : {musicIcon.get(), musicOff.get()}) s->setPosition(musicButton->getPosition());
  for (auto* s : {soundIcon.get(), soundOff.get()}) s->setPosition(soundButton->getPosition());
  for (auto* s : {flashIcon.get(), flashOff.get()}) s->setPosition(flashButton->getPosition());
  swapIcon->setPosition(swapButton->getPosition());
  musicOff->setVisible(false);
  soundOff->setVisible(false);
  flashOff->setVisible(false);

  // Its meaning is not plain from a picture: it says what it is and how it stands.
  flashCaption = zx::Label::createWithTTF("Reduce flashing: Off", "fonts/SubHeading.ttf", 0.045f * H);
  flashCaption->setTextColor(zx::Color4B::WHITE);
  flashCaption->enableOutline(zx::Color4B(40, 30, 70, 255), 2);
  flashCaption->setPosition(flashButton->getPositionX(), rowY - 0.5f * bh - 0.045f * H);
  addChild(flashCaption, 4);
  ghostCaption = zx::Label::createWithTTF("Ghost: On", "fonts/SubHeading.ttf", 0.045f * H);
  ghostCaption->setTextColor(zx::Color4B::WHITE);
  ghostCaption->enableOutline(zx::Color4B(40, 30, 70, 255), 2);
  ghostCaption->setPosition(ghostButton->getPositionX(), flashCaption->getPositionY());
  addChild(ghostCaption, 4);

  leftSign = sprite("up.png", 3);
  rightSign = sprite("up.png", 3);
  leftSign->setPosition(musicButton->getPositionX() - leftSign->getContentSize().width,
                        swapButton->getPositionY());
  rightSign->setPosition(soundButton->getPositionX() + rightSign->getContentSize().width,
                         swapButton->getPositionY());

  checkSound();
  // Any other stored value than 0 means the mirrored layout; keep it as 1.
  layout = profile::get(profile::INPUT) != 0 ? 1 : 0;
  profile::set(profile::INPUT, layout);
  showLayout();

  soundPressed = musicPressed = swapPressed = flashPressed = false;
  GameServices::getInstance()->setAnalyticsScreenName("Settings");

  Trace::getInstance().addSource(this, [this](Trace::Writer& w) { writeTrace(w); });
  return true;
}

void Settings::writeTrace(Trace::Writer& w) const {
  w.Key("settings");
  w.StartObject();
  w.Key("music");
  w.Bool(musicOn);
  w.Key("sound");
  w.Bool(soundOn);
  w.Key("layout");
  // The layout on screen, which the profile may not hold yet: a swap is stored on leaving.
  w.Int(layout);
  w.Key("reduceFlashing");
  w.Bool(reduceFlashing);
  w.Key("ghost");
  w.Bool(ghostOn);
  w.EndObject();
}

// Refreshes members and picture together, so a handler can simply write a value and call this. The
// members are also what the next touch inverts. It needs the icons, off marks and captions to
// exist already.
void Settings::checkSound() {
  soundOn = profile::get(profile::SOUND);
  musicOn = profile::get(profile::MUSIC);
  reduceFlashing = profile::get(profile::REDUCEFLASHING);
  showSwitch(soundIcon.get(), soundOff.get(), soundOn);
  showSwitch(musicIcon.get(), musicOff.get(), musicOn);
  // On, the flashes are what goes: the bolt is struck through.
  showSwitch(flashIcon.get(), flashOff.get(), !reduceFlashing);
  flashCaption->setString(reduceFlashing ? "Reduce flashing: On" : "Reduce flashing: Off");
  ghostOn = profile::get(profile::GHOST);
  // The ghost has its own opacities, so even switched on, at 170, it looks fainter than the other
  // icons at 255.
  ghostIcon->setOpacity(ghostOn ? 170 : 90);
  ghostOff->setVisible(!ghostOn);
  ghostCaption->setString(ghostOn ? "Ghost: On" : "Ghost: Off");
}

// The two signs are opposite: layout 0 leaves the right one upright, layout 1 the left.
void Settings::showLayout() {
  // The upright sign marks the climb side, the flipped one the dive side.
  leftSign->setFlippedY(layout == 0);
  rightSign->setFlippedY(layout != 0);
}

// Acts at touch start. Apart from home, which returns at once, the areas are tested one after
// another and do not exclude each other. Music, sound and flashing react on their icon, swap and
// ghost on the button behind it.
bool Settings::onTouchBegan(zx::Touch& touch) {
  if (!isVisible()) return false;
  const zx::Vec2 p = touch.getLocation();
  SoundManager* sounds = SoundManager::getInstance();
  if (touchesHome(p)) {
    goHome();
    return true;
  }
  if (ui::insideNode(swapButton.get(), p)) {
    sounds->playSound(SoundManager::CLICK, false);
    sounds->playSound(SoundManager::WOOSH, false);
    // Flips 0 to 1 and 1 to 0 in memory; goHome() writes it.
    layout = (layout + 1) % 2;
    showLayout();
    press(swapButton.get(), swapIcon.get(), kPressedScale);
    swapPressed = true;
  }
  if (ui::insideNode(musicIcon.get(), p)) {
    // Turning a sound off clicks; turning it on stays quiet.
    if (musicOn) sounds->playSound(SoundManager::CLICK, false);
    // musicOn still holds the old state here, which decided the click above and is now inverted;
    // checkSound() then loads the new one.
    profile::set(profile::MUSIC, !musicOn);
    checkSound();
    press(musicButton.get(), musicIcon.get(), kPressedScale);
    musicPressed = true;
  }
  if (ui::insideNode(soundIcon.get(), p)) {
    if (soundOn) sounds->playSound(SoundManager::CLICK, false);
    profile::set(profile::SOUND, !soundOn);
    checkSound();
    press(soundButton.get(), soundIcon.get(), kPressedScale);
    soundPressed = true;
  }
  if (ui::insideNode(flashIcon.get(), p)) {
    sounds->playSound(SoundManager::CLICK, false);
    profile::set(profile::REDUCEFLASHING, !reduceFlashing);
    checkSound();
    press(flashButton.get(), flashIcon.get(), kPressedScale);
    flashPressed = true;
  }
  if (ui::insideNode(ghostButton.get(), p)) {
    sounds->playSound(SoundManager::CLICK, false);
    profile::set(profile::GHOST, !ghostOn);
    checkSound();
    press(ghostButton.get(), ghostIcon.get(), kPressedScale);
    ghostPressed = true;
  }
  return true;
}

// Where the finger lifts does not matter: the flags alone say which buttons shrink back.
void Settings::onTouchEnded(zx::Touch&) {
  auto release = [](bool& pressed, zx::Node* button, zx::Node* icon) {
    if (!pressed) return;
    press(button, icon, 1.0f);
    pressed = false;
  };
  release(soundPressed, soundButton.get(), soundIcon.get());
  release(musicPressed, musicButton.get(), musicIcon.get());
  release(swapPressed, swapButton.get(), swapIcon.get());
  release(flashPressed, flashButton.get(), flashIcon.get());
  if (ghostPressed) {
    // The copter rests at the fitted scale from init(), not always at 1, so the shared release
    // above could leave it too large.
    ghostButton->setScale(1.0f);
    ghostIcon->setScale(std::min(1.0f, 0.7f * ghostButton->getContentSize().width /
                                           std::max(1.0f, ghostIcon->getContentSize().width)));
    ghostPressed = false;
  }
}

void Settings::goHome() {
  if (leaving) return;
  // The home touch and the back key both arrive here through the virtual call, so either way out
  // stores the layout.
  profile::set(profile::INPUT, layout);
  openMenu();
}
