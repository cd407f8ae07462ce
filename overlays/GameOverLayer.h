// The end of a run. Stop() is the one run-end entry point (crash or height
// limit): it counts the game, picks the ad, writes every run record, and a
// second later drops the results panel in with continue, retry and home.
#pragma once

#include <array>

#include "app/Trace.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "flight/RunOverlays.h"

class GameLayer;

class GameOverLayer : public RunEndPanel {
 public:
  enum class Ad { NONE, FULLSCREEN, VIDEO };
  // Which ad the n-th game earns: every 8th a video, else every 4th a fullscreen one.
  static Ad adForGame(int gamesPlayed);
  // Whole seconds, a fraction of one half or more going up.
  static int roundFlightTime(float seconds);

  static zx::Ptr<GameOverLayer> create() { return zx::createInitialized<GameOverLayer>(); }
  GameOverLayer() = default;
  ~GameOverLayer() override;
  bool init();

  void Stop() override;
  // Copies the run from the HUD, writes the records and fills the panel.
  void display();
  void checkAch();
  void gameOver(float dt);

  bool onTouchBegan(zx::Touch& touch);
  void onTouchEnded(zx::Touch& touch);
  void onKeyPressed(zx::KeyCode key);
  // The panel's state for the headless trace.
  void writeTrace(Trace::Writer& w) const;

  // The parts of display(), usable without a play field.
  void takeRunFromHud();
  void writeRecords();
  void showResults();
  // Pays for a continue and hands the run back to the play field.
  void continueRun();

  zx::Size visibleSize;
  zx::Vec2 origin;
  GameLayer* gameLayer = nullptr;
  zx::SettingsStore* store = nullptr;
  int continuePrice = 150;
  int runDistance = 0;
  int bestDistance = 0;
  int runCoins = 0;
  int coinBalance = 0;
  int totalScore = 0;
  int continuesUsed = 0;
  int gamesPlayed = 0;
  int runsOver2000 = 0;
  int runsOver3000 = 0;
  int gravityContacts = 0;
  int copterIndex = 0;
  std::array<int, 5> copterDistances{};
  float flightTime = 0;
  float totalTime = 0;
  zx::Size retrySize;
  zx::Size homeSize;
  bool homePressed = false;
  bool retryPressed = false;
  bool videoAdPending = false;
  bool fullscreenAdPending = false;

  // How much of the current run the records already hold. A continued run
  // ends twice but is one run: each end adds only what is new since the last.
  int creditedDistance = 0;
  int creditedCoins = 0;
  int creditedSeconds = 0;
  // Set by Stop until the run goes on (continue) or starts again (retry), so
  // a second crash report in the same moment cannot count the game twice.
  bool runStopped = false;

  // The panel.
  zx::Ptr<zx::Sprite> panelBg;
  zx::Ptr<zx::Sprite> retryBg;
  zx::Ptr<zx::Sprite> homeBg;
  zx::Ptr<zx::Label> title;
  zx::Ptr<zx::Label> distanceCaption;
  zx::Ptr<zx::Label> bestCaption;
  zx::Ptr<zx::Label> coinsCaption;
  zx::Ptr<zx::Label> distanceValue;
  zx::Ptr<zx::Label> bestValue;
  zx::Ptr<zx::Label> balanceValue;
  zx::Ptr<zx::Label> continueCaption;
  zx::Ptr<zx::Sprite> continueButton;
  zx::Ptr<zx::Sprite> priceCoin;
  zx::Ptr<zx::Label> priceLabel;
  zx::Ptr<zx::Sprite> retryButton;
  zx::Ptr<zx::Sprite> homeButton;
};
