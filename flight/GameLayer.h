// The play field: owns the physics world and every flight object, runs the
// fly-in and then the main loop, one run after another in the same scene.
//
// Other layers read and write these members directly: the HUD and the
// tutorial set the copter's control flags, the rules read the copter, camera,
// world and links and change timeScale, the game-over panel stops the update.
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "app/Trace.h"
#include "engine/DrawNode.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/PhysicsDebugDraw.h"
#include "engine/Sprite.h"
#include "obstacles/ObjectPool.h"
#include "obstacles/PlayFieldGeometry.h"

class FlightHud;
class RunEndPanel;
class MyContactListener;
class Copter;
class MCamera;
class World;
class ObstacleController;
class GameController;
class BaseRock;
class RunTape;
class GhostCopter;

// What the play scene flies: a free run, the day's flight, or a kept run
// played again.
struct RunPlan {
  std::optional<Replay> replay;  // every run of the scene plays this one again
  int daily = 0;                 // yyyymmdd: the day's flight of that date
};

class GameLayer : public zx::Layer {
 public:
  static constexpr int kTutorialRockCount = 19;
  // Names of the fly-in's and the story intro's per-frame timers.
  static constexpr const char* kInitMoveKey = "initMove";
  static constexpr const char* kStoryUpdateKey = "storyUpdate";
  // Names of the ending's two per-frame timers: the strobe, then the glide.
  static constexpr const char* kFlashKey = "flash";
  static constexpr const char* kGameCompleteKey = "gameComplete";
  // How long the ending's strobe lasts, and the distance the goal lies at.
  static constexpr float kStrobeSeconds = 3.9f;
  // Tags of the intro's actions on the copter sprite, so that a later step
  // and the hand-over to the run stop exactly those.
  static constexpr int kApproachTag = 1;  // the move in from the left
  static constexpr int kDropTag = 2;      // the fall on arrival
  static constexpr int kRockingTag = 3;   // the endless sway while falling
  static constexpr int kRecoilMoveTag = 4;
  static constexpr int kRecoilTurnTag = 5;

  static zx::Ptr<GameLayer> create() { return zx::createInitialized<GameLayer>(); }
  GameLayer();
  ~GameLayer() override;
  bool init();

  void storyLine();
  void storyUpdate(float dt);
  void flash(float dt);
  void gameComplete(float dt);

  // The practice flight (tutorial/): the fixed course, its own per-frame
  // step, the respawn after a crash, the practice shot and the dialogs.
  void tutorial();
  void tUpdate(float dt);
  void tutorialRewind(float dt);
  void setBullet();
  void copyCat();
  void tutorialCleanUp();
  void updateDialog();
  // Whether a key answers the dialog on screen (climb, dive or any key; the
  // HUD answers Space for the shoot dialog); resumes the flight if so.
  bool answerDialogKey(zx::KeyCode key);
  // Whether a touch on the HUD (or Space on its ready shot) answers the
  // dialog on screen; `gives` says whether it gives a named answer ("up",
  // "down", "shoot", "any"). Resumes the flight if so.
  bool answerDialogTouch(const std::function<bool(const std::string& answer)>& gives);
  static constexpr const char* kTutorialTimer = "tUpdate";
  void playGame();
  void configureGame();
  void common();
  void initMove(float dt);
  void update(float dt) override;
  void retry();
  void continueGame();
  // Where a continue brings the copter back: where it went down, raised
  // clear of the ground rocks.
  zx::Vec2 revivePoint() const;
  // How far above the ground rocks a revived copter's underside comes back,
  // in visible heights.
  static constexpr float kReviveClearance = 0.1f;
  // How a run starts: the random source's state it draws from, whether the
  // scenery and lanes are placed again from it (a retry, the day's flight)
  // or kept from the scene's building (the scene's first run, whose scenery
  // was drawn from `sceneSeed`).
  struct RunStart {
    uint64_t seed = 0;
    bool startOver = false;
    uint64_t sceneSeed = 0;
  };
  // Sets the random source for a run (the plan's replay, the day's seed) and
  // says how it starts; a first run's lanes are drawn after it.
  RunStart runStart(bool startOver);
  // The start every run shares: the tape, the scenery, rules and lanes placed
  // again when the run starts over, and the ghost to race.
  void beginRun(const RunStart& start);
  // The scenery is about to be drawn (the scene's building, the end of the
  // practice flight): the state it is drawn from is kept for the first run.
  void keepSceneSeed();
  // A run end (crash, height limit or goal), inside its transaction: the
  // tape's claims, and the run offered as a best.
  void noteRunEnd(int distance, int coins);
  bool isReplaying() const { return plan.replay.has_value(); }

  bool onTouchBegan(zx::Touch& touch);
  void onTouchEnded(zx::Touch& touch);
  void onKeyPressed(zx::KeyCode key);
  void onKeyReleased(zx::KeyCode key);
  // Lets go of every held climb and dive (keys, on-screen buttons) and the
  // camera easing they drive: a run that pauses, ends or starts again must
  // not fly on with a press the player no longer makes.
  void releaseControls();

  // A caption in the story's font at `size`, smaller if need be so that it
  // is at most `widest` wide.
  static zx::Ptr<zx::Label> fittedCaption(const std::string& text, float size, float widest);
  // The widest a story caption may be, in visible widths.
  static constexpr float kCaptionWidth = 0.92f;

  // The play-field point shown at the screen's lower-left corner for a
  // copter at `copterPosition`.
  zx::Vec2 cameraOffsetFor(zx::Vec2 copterPosition) const;
  // "intro", "flyin", "flight", "runend" or "ending", from the timers running now.
  std::string currentPhase() const;
  // The story sequence running now: "approach", "drop", "darkening",
  // "strobe", "glide", or "" when none is.
  std::string storyPhase() const;

  zx::Ptr<zx::LayerColor> fadeLayer;
  // What the screen shows of the field and how large a metre is; the layer
  // is drawn at the field's zoom.
  PlayFieldGeometry playField;
  // The overlays, set by the play scene that builds them (the pause panel
  // only follows the camera here).
  FlightHud* hudLayer = nullptr;
  RunEndPanel* gameOverLayer = nullptr;
  zx::Layer* pauseLayer = nullptr;
  zx::Vec2 origin;

  // Owned pieces of the play field, declared in the order that lets them go
  // safely (members die last to first): the copter, the camera, the spawner
  // and the rules go first, while the physics world that holds their bodies
  // still exists; then the scenery, then the pool's idle objects, then the
  // physics world itself, and the contact listener it called last of all.
  std::unique_ptr<MyContactListener> contactListener;
  std::unique_ptr<b2World> physicsWorld;
  std::unique_ptr<ObjectPool::Binding> poolBinding;
  std::unique_ptr<World> world;
  std::unique_ptr<GameController> gameController;
  std::unique_ptr<ObstacleController> obstacleController;
  std::unique_ptr<MCamera> camera;
  std::unique_ptr<Copter> copter;
  // Every run as a replay, and the kept run raced.
  std::unique_ptr<RunTape> tape;
  std::unique_ptr<GhostCopter> ghost;
  RunPlan plan;

  // F3 physics outlines: the node draws through the renderer only while the
  // debug view is switched on.
  zx::Ptr<zx::CustomDrawNode> debugDrawNode;
  std::unique_ptr<zx::PhysicsDebugDraw> debugDraw;
  zx::Vec2 continuePoint;
  zx::Ptr<zx::Label> skipLabel;
  zx::Ptr<zx::Label> trappedLabel;
  zx::Ptr<zx::Label> travelLabel;
  float ptm = 1;
  float timeScale = 1.0f;
  float sequenceTimer = 0;

  // --- practice flight ---
  bool tutorialMode = false;
  bool awaitingInput = false;
  std::string expectedInput;
  int dialogStep = 0;
  std::array<float, kTutorialRockCount> rockX{};
  std::array<float, kTutorialRockCount> rockY{};
  std::array<BaseRock*, kTutorialRockCount> tutorialRocks{};
  zx::Ptr<zx::Sprite> tutorialPowerUp;
  b2Body* tutorialPowerUpBody = nullptr;
  zx::Ptr<zx::Sprite> tutorialBullet;
  b2Body* tutorialBulletBody = nullptr;
  bool bulletFired = false;
  zx::Ptr<zx::Sprite> warningSign;
  float warningStartX = 0;
  zx::Ptr<zx::Label> dialogLabel;
  // The keyboard's answer to the dialog on screen, in a small line below it.
  zx::Ptr<zx::Label> dialogKeysLabel;
  // The dialog's backing panel, and where it stands on the play layer.
  zx::Ptr<zx::DrawNode> dialogPanel;
  zx::Rect dialogBox;
  std::vector<zx::Rect> dialogClearBoxes;  // keepClearBoxes' room, made with the practice
  // The rule the last respawn took ("" before the first crash), for the trace.
  std::string respawnRule;

  zx::Ptr<zx::LayerColor> flashLayer;
  // "YOU SURVIVED !!", made with the play field, shown when the glide begins.
  zx::Ptr<zx::Label> survivedLabel;
  // "Reduce flashing", read when the play field is built; it also calms
  // the untouchable copter's blink and the shield going out.
  bool reduceFlashing = false;
  // This frame's opacity of a blinking copter or shield.
  uint8_t blinkOpacity() const;
  bool blinking = false;
  bool introRunning = false;
  bool introFalling = false;

  // The camera offset of the current frame, as handed to everyone.
  zx::Vec2 cameraOffset;
  // The last phase the layer switched to itself ("intro" until a run starts).
  std::string phase = "intro";

 private:
  // The climb keys (left arrow, up arrow, W) and the dive keys (right arrow,
  // down arrow, S) held now, one bit each: a direction ends when its last
  // key is let go, so rolling from one key to another never drops it.
  unsigned climbKeysHeld_ = 0;
  // The random source as the scene drew its scenery (at its building, or
  // again after the practice flight): kept with the scene's first run.
  uint64_t sceneRandomState_ = 0;

  bool firstRun_ = true;
  unsigned diveKeysHeld_ = 0;

  // Seconds since the intro's darkness began to flicker (the calm pulse's clock).
  float flickerClock_ = 0;

  void writeTrace(Trace::Writer& w) const;
  void endTutorial();
  void showDialog(int step);
  void placeDialog(int step);
  // What a dialog must not cover: the HUD's buttons on screen and the
  // low-air-pressure sign, as boxes on the play layer.
  void keepClearBoxes(std::vector<zx::Rect>& boxes) const;
  zx::Vec2 warningSignPosition() const;
  void drawDialogPanel(const zx::Rect& box, float radius);
  void resumeTutorial();
  // Rocks, power-up, shot and sign of the course, gone with their bodies.
  void releaseTutorialObjects();
  void writeStoryTrace(Trace::Writer& w) const;
  void startGlide();
  void showCredits();
  void drawPhysics(zx::Renderer& renderer, const zx::Affine& nodeToWorld);
  void placeOverlays();
  // One physics step of `t` seconds, the contact listener told first: the
  // main loop and the practice flight step alike.
  void stepPhysics(float t);
};
