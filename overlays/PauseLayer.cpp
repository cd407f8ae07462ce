/*
 * Lays out the pause panel and turns presses into resume, home and the two sound switches. A press
 * marks its button with a flag and a larger scale, and the release undoes both; the switches
 * already act on the press, while resume and home wait for the release. Touches, the focus ring
 * and the back key's resume all run through the same pair of handlers. The switches' state lives
 * in the profile, and checkSound copies it into the fields and sprites, so it has to follow each
 * change.
 */
#include "overlays/PauseLayer.h"

#include "app/GameServices.h"
#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "app/UiInput.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "flight/GameLayer.h"
#include "overlays/GameOverLayer.h"

bool PauseLayer::init() {
  auto& director = zx::Director::getInstance();
  visibleSize = director.getVisibleSize();
  origin = director.getVisibleOrigin();
  const float W = visibleSize.width, H = visibleSize.height;
  const float ox = origin.x, oy = origin.y;

  // One pair of handlers serves both the touch listener and the focus ring attached below, so a
  // choice made by key takes the same path as a finger.
  auto began = [this](zx::Touch& t) { return onTouchBegan(t); };
  auto ended = [this](zx::Touch& t) { onTouchEnded(t); };
  ui::listenForTouches(this, began, ended);
  ui::listenForKeys(this, [this](zx::KeyCode k) { onKeyPressed(k); });

  panelBg = zx::Sprite::create("layerbg.png");
  panelBg->setPosition(ox + W / 2, oy + H / 2);
  panelBg->setScale(0.75f);
  addChild(panelBg);

  // The panel's y already holds the visible origin (wide screens crop it).
  auto title = zx::Label::createWithTTF("Paused", "fonts/Heading.ttf", 0.2f * H);
  title->setPosition(ox + W / 2, panelBg->getPositionY() + 0.25f * panelBg->getContentSize().height);
  title->setTextColor(zx::Color4B::WHITE);
  title->enableGlow(zx::Color4B(zx::Color3B::ORANGE));
  addChild(title);

  resumeBg = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
  musicBg = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
  soundBg = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
  addChild(resumeBg);
  addChild(musicBg);
  addChild(soundBg);

  const zx::Size bs = resumeBg->getContentSize();
  // Kept in a field because resume is hit-tested against this point and the play icon's unscaled
  // size, and resumeGame aims its touch here. The background's lower edge lies on the middle of
  // the screen.
  resumePosition = zx::Vec2(ox + W / 2, oy + H / 2 + bs.height / 2);
  resumeBg->setPosition(resumePosition);
  playButton = zx::Sprite::createWithSpriteFrameName("play.png");
  playButton->setPosition(resumePosition);
  resumeSize = playButton->getContentSize();
  addChild(playButton);

  const zx::Size ms = musicBg->getContentSize(), ss = soundBg->getContentSize();
  // The centres lie one and a half button widths to either side of the middle. With a width of
  // 100, music spans -200 to -100 and home, placed later, -50 to 50, which leaves a gap of 50.
  musicBg->setPosition(ox + W / 2 - 1.5f * ms.width, oy + H / 4 + ms.height / 2);
  soundBg->setPosition(ox + W / 2 + 1.5f * ss.width, oy + H / 4 + ss.height / 2);
  musicButton = zx::Sprite::createWithSpriteFrameName("music.png");
  musicButton->setPosition(musicBg->getPosition());
  soundButton = zx::Sprite::createWithSpriteFrameName("soundon.png");
  soundButton->setPosition(soundBg->getPosition());
  addChild(musicButton);
  addChild(soundButton);

  musicOff = zx::Sprite::createWithSpriteFrameName("off.png");
  musicOff->setPosition(musicButton->getPosition());
  musicOff->setVisible(false);
  addChild(musicOff);
  soundOff = zx::Sprite::createWithSpriteFrameName("off.png");
  soundOff->setPosition(soundButton->getPosition());
  soundOff->setVisible(false);
  addChild(soundOff);

  // Home between the two switches.
  homeBg = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
  homeBg->setPosition(ox + W / 2, musicBg->getPositionY());
  addChild(homeBg);
  homeButton = zx::Sprite::createWithSpriteFrameName("home.png");
  homeButton->setPosition(homeBg->getPosition());
  addChild(homeButton);

  focus = ui::FocusRing::attach(this, began, ended);
  focus->prefer(resumeBg.get());

  store = &zx::SettingsStore::getInstance();
  // Comes after the switch icons and their "off" marks are made, since it sets opacity and
  // visibility on all four without a null check.
  checkSound();
  resumePressed = musicPressed = soundPressed = homePressed = false;
  return true;
}

// Reads both settings afresh; the two fields it fills decide which way the next press on a switch
// goes. Half opacity and the "off" mark go together. Music is not stopped or started here: the
// press handler does that itself.
void PauseLayer::checkSound() {
  soundOn = profile::get(profile::SOUND);
  musicOn = profile::get(profile::MUSIC);
  soundButton->setOpacity(soundOn ? 255 : 128);
  soundOff->setVisible(!soundOn);
  musicButton->setOpacity(musicOn ? 255 : 128);
  musicOff->setVisible(!musicOn);
  if (!soundOn) {
    auto* sm = SoundManager::getInstance();
    if (sm->isPlaying(SoundManager::COPTERSOUND1)) sm->stopSound(SoundManager::COPTERSOUND1);
    if (sm->isPlaying(SoundManager::COPTERSOUND2)) sm->stopSound(SoundManager::COPTERSOUND2);
  }
}

// Hidden, the panel refuses the touch; shown, it returns true for every point, on a button or not.
// The tests are separate ifs rather than a chain, so each button is checked on its own.
bool PauseLayer::onTouchBegan(zx::Touch& touch) {
  if (!isVisible()) return false;
  const zx::Vec2 p = touch.getLocation();
  auto* sm = SoundManager::getInstance();
  if (ui::insideBox(resumePosition, resumeSize, p)) {
    resumePressed = true;
    resumeBg->setScale(1.25f);
    playButton->setScale(1.25f);
    GameServices::getInstance()->hideBannerAd(0);
    // Sounds come back on the press already, ahead of the click, while the play field goes on only
    // at the release.
    sm->resumeAllSounds();
    sm->playSound(SoundManager::CLICK, false);
  }
  if (ui::insideNode(homeBg.get(), p)) {
    homePressed = true;
    homeBg->setScale(1.25f);
    homeButton->setScale(1.25f);
    sm->playSound(SoundManager::CLICK, false);
  }
  if (ui::insideNode(musicButton.get(), p)) {
    if (musicOn) {
      sm->playSound(SoundManager::CLICK, false);
      profile::set(profile::MUSIC, false);
      sm->stopBg();
    } else {
      profile::set(profile::MUSIC, true);
      sm->playBg();
    }
    musicBg->setScale(1.25f);
    musicButton->setScale(1.25f);
    musicPressed = true;
    // Without this musicOn would keep its old value and the next press would repeat the same
    // change instead of reversing it.
    checkSound();
  }
  if (ui::insideNode(soundButton.get(), p)) {
    if (soundOn) {
      // The click is asked for while the setting is still on; switching sound on plays none.
      sm->playSound(SoundManager::CLICK, false);
      profile::set(profile::SOUND, false);
    } else {
      profile::set(profile::SOUND, true);
    }
    soundBg->setScale(1.25f);
    soundButton->setScale(1.25f);
    soundPressed = true;
    checkSound();
  }
  return true;
}

// The release point is not looked at: a finger that slides off the button still completes the
// action its press began. With no flag set nothing happens.
void PauseLayer::onTouchEnded(zx::Touch&) {
  if (resumePressed) {
    resumeBg->setScale(1.0f);
    playButton->setScale(1.0f);
    resumePressed = false;
    // A drop-in still under way must not carry on moving the hidden panel.
    stopAllActions();
    // Hidden before the field resumes, so from here on the handlers turn away new touches and
    // keys.
    setVisible(false);
    if (gameLayer) gameLayer->resume();
  }
  if (homePressed) {
    homeBg->setScale(1.0f);
    homeButton->setScale(1.0f);
    homePressed = false;
    leaveRun();
  }
  if (soundPressed) {
    soundBg->setScale(1.0f);
    soundButton->setScale(1.0f);
    soundPressed = false;
  }
  if (musicPressed) {
    musicBg->setScale(1.0f);
    musicButton->setScale(1.0f);
    musicPressed = false;
  }
}

void PauseLayer::onKeyPressed(zx::KeyCode key) {
  if (isVisible()) focus->onKey(key);
}

void PauseLayer::leaveRun() {
  auto* sm = SoundManager::getInstance();
  // Nothing of the run goes on sounding over the menu, and nothing stays paused.
  sm->stopAllSound();
  sm->stopBg();
  // Resumed only after the stops above: the other way round, the run's paused sounds would start
  // up again first.
  sm->resumeAllSounds();
  GameServices::getInstance()->hideBannerAd(0);
  stopAllActions();
  if (resultsPanel) resultsPanel->leaveRun();
}

// Makes up a touch at the centre of the resume box and sends it through press and release at once,
// so the banner, the sounds and the button scales are handled as for a finger. A hidden panel
// ignores the call.
void PauseLayer::resumeGame() {
  if (!isVisible()) return;
  zx::Touch touch;
  touch.location = resumePosition;
  onTouchBegan(touch);
  onTouchEnded(touch);
}
