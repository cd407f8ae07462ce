// Timed actions at 60 frames a second: exact landings, carry-over between the
// parts of a sequence, loops that keep their rhythm, stopping and pausing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

using namespace zx;
using zxtest::EngineTest;
using zxtest::kFrame;

namespace {

// Steps a live scene frame by frame and checks what the actions on its nodes have done to
// position, rotation, scale, opacity or sprite frame. The fixture's helper puts a node into the
// running scene, because an action on a detached node does not advance. Frame counts follow from
// duration times 60, so 0.1 s is 6 frames, and the tests look both just before and at the frame
// where something should end. Table-driven tests give each case its own node and remove it
// afterwards, so nothing carries over to the next case.
class ActionsTest : public EngineTest {
 protected:
  Ptr<Node> addNode(Vec2 at = Vec2(0, 0)) {
    auto n = Node::create();
    n->setPosition(at);
    scene->addChild(n);
    return n;
  }
};

struct MoveCase {
  const char* name;
  bool absolute;  // MoveTo, else MoveBy
  float duration;
  Vec2 start, arg;
  // Duration times 60: 1.5 s gives 90, 0.25 s gives 15.
  int framesToFinish;
};

TEST_F(ActionsTest, MovesLandExactlyOnTheirTargetOnTheLastFrame) {
  const MoveCase cases[] = {
      {"move to, 1.5 s", true, 1.5f, {0.1f, 0.2f}, {1234.567f, -98.765f}, 90},
      {"move by, 1.5 s", false, 1.5f, {13.3f, 7.7f}, {0.3f, 1440.1f}, 90},
      {"move to, 0.25 s", true, 0.25f, {-5, 5}, {2560.0f / 3.0f, 1.0f / 3.0f}, 15},
      {"move by, 1 s", false, 1.0f, {100, 100}, {-33.3f, 66.6f}, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto n = addNode(c.start);
    // For a relative move the target is the float sum of start and arg, so the one-second case
    // ends at about (66.7, 166.6). The checks below compare without tolerance, so the engine must
    // arrive at the same rounded floats.
    const Vec2 target = c.absolute ? c.arg : c.start + c.arg;
    if (c.absolute)
      n->runAction(MoveTo::create(c.duration, c.arg));
    else
      n->runAction(MoveBy::create(c.duration, c.arg));
    // Ninety additions of a rounded 1/60 may land slightly above or below 1.5. Stopping one frame
    // short shows the rounding does not end the action early; the single frame after it shows it
    // does not end late.
    frames(c.framesToFinish - 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1) << "finished a frame early";
    EXPECT_NE(n->getPosition(), target);
    frames(1);
    EXPECT_EQ(n->getPosition().x, target.x);
    EXPECT_EQ(n->getPosition().y, target.y);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    frames(5);
    EXPECT_EQ(n->getPosition(), target) << "kept moving after the end";
    n->removeFromParent();
  }
}

TEST_F(ActionsTest, SequenceCarriesLeftoverTimeIntoTheNextPart) {
  auto n = addNode();
  n->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100))));
  // One long step of 0.3 s is 60% of the first 0.5 s part, hence x = 60.
  frames(1, 0.3f);
  EXPECT_FLOAT_EQ(n->getPositionX(), 60.0f);
  EXPECT_FLOAT_EQ(n->getPositionY(), 0.0f);
  frames(1, 0.3f);  // 0.6 s: first part done, 0.1 s into the second
  EXPECT_FLOAT_EQ(n->getPositionX(), 100.0f);
  // 0.1 s of a 0.5 s part is a fifth of 100. The tolerance covers the rounding left when 0.5 is
  // taken from the accumulated time.
  EXPECT_NEAR(n->getPositionY(), 20.0f, 1e-3f);
  // This brings the total to 1.2 s, past the 1.0 s length, so the surplus must be dropped and not
  // move the node further.
  frames(2, 0.3f);
  EXPECT_EQ(n->getPosition(), Vec2(100, 100));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, CallbacksInSequencesFireOnceOnTheirFrame) {
  auto n = addNode();
  std::vector<int> firedAt;
  int frame = 0;
  n->runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([&] { firedAt.push_back(frame); }),
                                DelayTime::create(0.5f),
                                CallFunc::create([&] { firedAt.push_back(frame); })));
  // The loop counts with the outer variable that the callbacks capture by reference, so each
  // records the number of the frame being stepped. Running to 120, 30 frames past the second
  // callback, leaves room for a repeated firing to show up.
  for (frame = 1; frame <= 120; ++frame) frames(1);
  EXPECT_EQ(firedAt, (std::vector<int>{60, 90}));
}

TEST_F(ActionsTest, LoopsKeepTheirRhythmOverManyRounds) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; the counter reaches
    // them as a parameter instead.
    Ptr<Action> (*make)(int& count);
    int frames;
    int expected;
  };
  // 600 frames are 10 s, which holds 40 rounds of 0.25 s or 100 of 0.1 s. A loop that lost one
  // frame a round would take 7 frames for each 0.1 s and reach only 85.
  const Case cases[] = {
      {"forever, 0.25 s rounds",
       [](int& c) -> Ptr<Action> {
         return RepeatForever::create(
             Sequence::create(DelayTime::create(0.25f), CallFunc::create([&c] { ++c; })));
       },
       600, 40},
      {"forever, 0.1 s rounds",
       [](int& c) -> Ptr<Action> {
         return RepeatForever::create(
             Sequence::create(DelayTime::create(0.1f), CallFunc::create([&c] { ++c; })));
       },
       600, 100},
      {"repeat 5 of 0.1 s",
       [](int& c) -> Ptr<Action> {
         // Five rounds are over after 30 frames; the other 570 show that no sixth one follows.
         return Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&c] { ++c; })), 5);
       },
       600, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int count = 0;
    auto n = addNode();
    n->runAction(c.make(count));
    frames(c.frames);
    EXPECT_EQ(count, c.expected);
    // The endless loops hold a reference to this pass's counter, so they must be gone before it
    // goes out of scope.
    n->removeFromParent();
  }
}

TEST_F(ActionsTest, ShapedActionsEndOnTheirExactValues) {
  auto n = addNode();
  n->setRotation(350);
  n->setOpacity(200);
  float maxScale = 0, minRotation = 1e9f, maxRotation = -1e9f;
  n->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 2.0f)));
  n->runAction(RotateTo::create(0.5f, 10));
  n->runAction(FadeOut::create(0.5f));
  // Samples 29 of the 30 frames. The last is left out because the angle then reads 10 rather than
  // 370, which would spoil the minimum checked below.
  for (int i = 0; i < 29; ++i) {
    frames(1);
    maxScale = std::max(maxScale, n->getScale());
    minRotation = std::min(minRotation, n->getRotation());
    maxRotation = std::max(maxRotation, n->getRotation());
  }
  frames(1);
  EXPECT_GT(maxScale, 2.05f) << "back-out easing should overshoot";
  EXPECT_EQ(n->getScaleX(), 2.0f);
  EXPECT_EQ(n->getScaleY(), 2.0f);
  EXPECT_GE(minRotation, 350.0f) << "350 -> 10 turns the short way, through 360";
  EXPECT_LE(maxRotation, 370.0f);
  // While turning, the angle runs past 360 towards 370; at the end it must be stored as the value
  // asked for, 10.
  EXPECT_EQ(n->getRotation(), 10.0f);
  EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(ActionsTest, StoppingByTagLeavesTheOthersRunning) {
  auto n = addNode();
  auto move = MoveBy::create(1.0f, Vec2(60, 0));
  move->setTag(7);
  n->runAction(move);
  auto turn = RotateBy::create(1.0f, 60);
  turn->setTag(8);
  n->runAction(turn);
  frames(30);
  // Halfway through, the move has covered 30 of its 60 units and must stay there, while the turn
  // uses the next 30 frames to finish.
  n->stopActionByTag(7);
  EXPECT_EQ(n->getActionByTag(7), nullptr);
  EXPECT_NE(n->getActionByTag(8), nullptr);
  frames(30);
  EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3f);
  EXPECT_EQ(n->getRotation(), 60.0f);

  n->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
  n->runAction(RotateBy::create(1.0f, 60));
  // Stopped before any frame has run, the two new actions must leave no trace: x is still 30 after
  // ten more frames.
  n->stopAllActions();
  frames(10);
  EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, PausedNodeHoldsItsActionsUntilResumed) {
  auto n = addNode();
  n->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
  frames(30);
  n->pause();
  frames(100);
  EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3f);
  n->resume();
  // 30 frames before the pause plus 29 now make 59 of 60, so the node is still short of its
  // target. Had the 100 paused frames counted, it would already be there.
  frames(29);
  EXPECT_LT(n->getPositionX(), 60.0f);
  frames(1);
  EXPECT_EQ(n->getPositionX(), 60.0f);
}

TEST_F(ActionsTest, ActionsWaitUntilTheNodeJoinsTheRunningScene) {
  auto n = Node::create();
  n->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
  // Twice the action's length passes while the node has no parent; its clock must not start until
  // the node is added.
  frames(60);
  EXPECT_EQ(n->getPositionX(), 0.0f);
  scene->addChild(n);
  frames(30);
  EXPECT_EQ(n->getPositionX(), 10.0f);
}

TEST_F(ActionsTest, RemoveSelfReleasesTheNodeAndStopsTheRestOfTheSequence) {
  bool after = false;
  // Watches the node without owning it. The inner block drops the test's own pointer, so after
  // removal from the scene nothing but a leaked reference could keep the node alive.
  std::weak_ptr<Node> watch;
  {
    auto n = addNode();
    watch = n;
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                  CallFunc::create([&] { after = true; })));
  }
  frames(6);
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(scene->getChildren().empty());
  // Removal takes no time, so without the stop the leftover time would reach the callback in this
  // same frame.
  EXPECT_FALSE(after) << "cleanup stops the sequence that removed its node";
  frames(5);
  // The action manager must not keep an entry for a node that no longer exists.
  EXPECT_EQ(Director::getInstance().getActionManager().size(), 0u);
}

TEST_F(ActionsTest, CallbackMayStopItsOwnNodeAndStartNewActions) {
  auto n = addNode();
  int calls = 0;
  // The callback captures the node pointer by reference. A copy would make the node own an action
  // that owns the node, and neither would be freed.
  n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                                        ++calls;
                                                        // Ends the very loop that is running this callback,
                                                        // so the engine must cope with an action being
                                                        // stopped in mid-step. It comes before the new move,
                                                        // which would otherwise be stopped too.
                                                        n->stopAllActions();
                                                        n->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
                                                      }))));
  // The callback fires on frame 6 and the move needs 6 more. A loop that survived would fire again
  // on frames 12, 18, 24 and 30.
  frames(30);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(n->getPositionX(), 6.0f);
}

TEST_F(ActionsTest, ClonesRunIndependently) {
  auto a = addNode(), b = addNode(Vec2(100, 0));
  auto seq = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)));
  a->runAction(seq);
  // The two nodes start 100 apart, so any progress or start position shared between original and
  // clone would show in the end points.
  b->runAction(seq->clone());
  frames(60);
  EXPECT_EQ(a->getPosition(), Vec2(10, 10));
  EXPECT_EQ(b->getPosition(), Vec2(110, 10));
}

// Several actions on one node: each relative one adds its own progress to
// what the others (and the game, placing the node itself) have done, so they
// compose instead of undoing each other, and no frame jumps.
struct StackedCase {
  const char* name;
  struct Start {
    int frame;  // the frame the action is started before
    // Builds a fresh action for each start, which lets one case use the same move twice without
    // sharing its progress.
    Ptr<Action> (*make)();
  };
  std::vector<Start> starts;
  Vec2 nudge;  // the game's own move of the node, every frame
  int frames;
  Vec2 end;
  float endRotation;
};

TEST_F(ActionsTest, RelativeActionsOnOneNodeCompose) {
  auto right = [] { return Ptr<Action>(MoveBy::create(1.0f, Vec2(60, 0))); };
  auto up = [] { return Ptr<Action>(MoveBy::create(1.0f, Vec2(0, 60))); };
  auto turn = [] { return Ptr<Action>(RotateBy::create(1.0f, 30)); };
  // Up 10 and down 10 over 60 frames, so a whole round adds nothing to the node's height.
  auto bob = [] {
    return Ptr<Action>(RepeatForever::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(0, 10)), MoveBy::create(0.5f, Vec2(0, -10)))));
  };
  // Each case runs until its last start plus 60 frames: a start at 30 gives 90, one at 20 gives
  // 80. In the nudged case the game adds 1 unit on 60 frames, which makes x = 60.
  const StackedCase cases[] = {
      {"two moves started together", {{0, right}, {0, up}}, {}, 60, {60, 60}, 0},
      {"two moves staggered by half a second", {{0, right}, {30, up}}, {}, 90, {60, 60}, 0},
      {"the same move twice, staggered", {{0, right}, {20, right}}, {}, 80, {120, 0}, 0},
      {"a move while the game nudges the node", {{0, up}}, {1, 0}, 60, {60, 60}, 0},
      {"a loop of moves beside a move", {{0, bob}, {0, right}}, {}, 60, {60, 0}, 0},
      {"two turns, staggered", {{0, turn}, {30, turn}}, {}, 90, {0, 0}, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto n = addNode();
    float widestStep = 0;
    for (int f = 0; f < c.frames; ++f) {
      for (const auto& s : c.starts)
        if (s.frame == f) n->runAction(s.make());
      // Taken before the nudge, so the measured step includes it.
      const Vec2 before = n->getPosition();
      // An action that wrote its start plus its progress would wipe this out and end at (0, 60)
      // instead of (60, 60).
      n->setPosition(before + c.nudge);
      frames(1);
      widestStep = std::max(widestStep, (n->getPosition() - before).length());
    }
    EXPECT_NEAR(n->getPositionX(), c.end.x, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), c.end.y, 1e-3f);
    EXPECT_NEAR(n->getRotation(), c.endRotation, 1e-3f);
    // The fastest case moves 1 unit a frame each way, plus the nudge.
    EXPECT_LE(widestStep, 3.0f) << "a jump";
    n->stopAllActions();
    n->removeFromParent();
  }
}

}  // namespace

namespace {

TEST_F(ActionsTest, FrameAnimationShowsEachFrameForItsDelay) {
  std::vector<Ptr<SpriteFrame>> frames3;
  for (int i = 0; i < 3; ++i) {
    auto f = std::make_shared<SpriteFrame>();
    f->rect = Rect(float(i) * 10, 0, 10, 10);
    f->originalSize = Size(10, 10);
    frames3.push_back(f);
  }
  // Not one of the three animation frames, so the search below reports it as -1.
  auto original = std::make_shared<SpriteFrame>();
  original->originalSize = Size(10, 10);
  struct Case {
    bool restore;
    bool endsOnOriginal;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.restore);
    auto sprite = Sprite::create();
    sprite->setSpriteFrame(original);
    scene->addChild(sprite);
    auto anim = Animation::create(frames3, 0.1f);
    anim->restoreOriginalFrame = c.restore;
    sprite->runAction(Animate::create(anim));
    std::vector<int> shown;  // index of the frame on screen after each frame
    for (int i = 0; i < 18; ++i) {
      frames(1);
      int idx = -1;
      for (int k = 0; k < 3; ++k)
        if (sprite->getSpriteFrame() == frames3[size_t(k)]) idx = k;
      shown.push_back(idx);
    }
    // Each picture lasts 6 frames, and the change shows on the frame that reaches the boundary:
    // picture 1 from frame 6, picture 2 from frame 12. Frame 18 ends the animation, which either
    // keeps picture 2 or puts the original back.
    std::vector<int> expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2};
    if (c.endsOnOriginal) expected.back() = -1;
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(sprite->getSpriteFrame() == original, c.endsOnOriginal);
    sprite->removeFromParent();
  }
}

}  // namespace
