// The end of a run. Stop() is the one run-end entry point (crash or height
// limit): it hands the run to the records (which count the game, pick the ad
// and write every record), fills the panel, and a second later drops it in
// with continue, retry and home.
#pragma once

#include "app/FocusRing.h"
#include "app/Trace.h"
#include "engine/GlyphStrip.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "flight/RunOverlays.h"
#include "overlays/RunRecords.h"

class GameLayer;

class GameOverLayer : public RunEndPanel {
 public:
  static zx::Ptr<GameOverLayer> create() { return zx::createInitialized<GameOverLayer>(); }
  GameOverLayer() = default;
  ~GameOverLayer() override;
  bool init();

  void Stop() override;
  void creditCompletedRun() override;
  void checkAch();
  void gameOver(float dt);

  bool onTouchBegan(zx::Touch& touch);
  void onTouchEnded(zx::Touch& touch);
  void onKeyPressed(zx::KeyCode key);
  // The panel's state for the headless trace.
  void writeTrace(Trace::Writer& w) const;

  // The run as the HUD counted it. Without a HUD (a panel on its own) the
  // run is what the records hold from their last end, or what was put there.
  RunResult runFromHud() const;
  // Fills the panel from the records.
  void showResults();
  // Pays for a continue and hands the run back to the play field.
  void continueRun();
  // Home from the pause panel: the run ends as a crash ends it (counted,
  // every record written, achievements checked) without the panel, and the
  // main menu opens. The practice flight is no run: it only leaves.
  void leaveRun();

  zx::Size visibleSize;
  zx::Vec2 origin;
  GameLayer* gameLayer = nullptr;
  RunRecords records;
  ui::FocusRing* focus = nullptr;
  zx::Size retrySize;
  zx::Size homeSize;
  bool homePressed = false;
  bool retryPressed = false;
  bool videoAdPending = false;
  bool fullscreenAdPending = false;

  // The panel.
  zx::Ptr<zx::Sprite> panelBg;
  zx::Ptr<zx::Sprite> retryBg;
  zx::Ptr<zx::Sprite> homeBg;
  zx::Ptr<zx::Label> title;
  zx::Ptr<zx::Label> distanceCaption;
  zx::Ptr<zx::Label> bestCaption;
  zx::Ptr<zx::Label> coinsCaption;
  // The run's figures, on glyph strips: a run end moves quads, builds nothing.
  zx::Ptr<zx::GlyphStripLabel> distanceValue;
  zx::Ptr<zx::GlyphStripLabel> bestValue;
  zx::Ptr<zx::GlyphStripLabel> balanceValue;
  zx::Ptr<zx::Label> continueCaption;
  zx::Ptr<zx::Sprite> continueButton;
  zx::Ptr<zx::Sprite> priceCoin;
  zx::Ptr<zx::Label> priceLabel;
  zx::Ptr<zx::Sprite> retryButton;
  zx::Ptr<zx::Sprite> homeButton;
  // "New best!" (or "New copter best!") beside the best figure, which is
  // highlighted for an overall one.
  zx::Ptr<zx::Label> newBestLabel;
  // How many coins a refused continue is short of, under its button.
  zx::Ptr<zx::Label> missingLabel;
  // Retry and home: either side of the continue button while it is offered,
  // close together once it is not.
  zx::Vec2 retryWide, homeWide, retryClose, homeClose;
};
