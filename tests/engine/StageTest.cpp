// Where a node's actions, update() calls and timers live: on its scene's
// stage, or with the node while it is in no staged scene. Whatever a node
// starts before it joins must step as if it had been on the stage from the
// start (in start order, and within a frame only when started before the
// step), a node taken out keeps or stops its work as asked, and a node or a
// scene moved to another stage takes its work along.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/Action.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Stage.h"
#include "engine/Transition.h"

using namespace zx;
using zxtest::EngineTest;
using zxtest::kFrame;

namespace {

using Log = std::vector<std::string>;

// Writes its name on every step and never ends.
class Logger : public Action {
 public:
  Logger(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
  bool isDone() const override { return false; }
  void step(float) override { log_.push_back(name_); }
  Ptr<Action> clone() const override { return std::make_shared<Logger>(log_, name_); }

 private:
  Log& log_;
  std::string name_;
};

// A node whose update() writes its name.
struct Updater : Node {
  Log* log = nullptr;
  std::string name;
  void update(float) override { log->push_back(name); }
};

// The three kinds of work a node starts, each writing `name` when it runs.
enum class Work { ACTION, UPDATE, TIMER };

Ptr<Node> worker(Work kind, Log& log, const std::string& name) {
  auto n = std::make_shared<Updater>();
  n->log = &log;
  n->name = name;
  switch (kind) {
    case Work::ACTION:
      n->runAction(std::make_shared<Logger>(log, name));
      break;
    case Work::UPDATE:
      n->scheduleUpdate();
      break;
    case Work::TIMER:
      n->schedule([&log, name](float) { log.push_back(name); }, "log");
      break;
  }
  return n;
}

struct WorkCase {
  const char* name;
  Work kind;
};
const WorkCase kWork[] = {{"actions", Work::ACTION}, {"updates", Work::UPDATE}, {"timers", Work::TIMER}};

class StageTest : public EngineTest {
 protected:
  Stage& directorStage() { return Director::getInstance().getStage(); }
  Log take() {
    Log out;
    out.swap(log);
    return out;
  }
  Log log;
};

TEST_F(StageTest, WorkStartedBeforeJoiningStepsInStartOrderOnceJoined) {
  for (const WorkCase& c : kWork) {
    SCOPED_TRACE(c.name);
    // Started in the order of their names; only "2" and "4" begin on stage.
    auto holder = Node::create();
    auto one = worker(c.kind, log, "1");
    holder->addChild(one);
    auto two = worker(c.kind, log, "2");
    scene->addChild(two);
    auto three = worker(c.kind, log, "3");
    one->addChild(three);  // a grandchild off stage comes along
    auto four = worker(c.kind, log, "4");
    scene->addChild(four);
    EXPECT_TRUE(one->getStage() == nullptr && three->getStage() == nullptr);
    frames(1);
    EXPECT_EQ(take(), (Log{"2", "4"}));
    scene->addChild(holder);
    EXPECT_EQ(three->getStage(), &directorStage());
    frames(2);
    EXPECT_EQ(take(), (Log{"1", "2", "3", "4", "1", "2", "3", "4"}));
    scene->removeAllChildren();
  }
}

TEST_F(StageTest, ANodeJoiningMidStepStepsWhereItsStartOrderPutsIt) {
  // "early" began before the work that adds it, "late" after: had both been on
  // the stage all along, the step would have passed "early" (not running yet)
  // and reached "late" once it runs.
  for (const WorkCase& c : kWork) {
    SCOPED_TRACE(c.name);
    Ptr<Node> late;
    auto early = worker(c.kind, log, "early");
    auto adder = Node::create();
    scene->addChild(adder);
    const auto addBoth = [&] {
      if (early->getParent()) return;
      scene->addChild(early);
      scene->addChild(late);
    };
    if (c.kind == Work::ACTION)
      adder->runAction(CallFunc::create(addBoth));
    else
      adder->schedule([&](float) { addBoth(); }, "add");
    late = worker(c.kind, log, "late");
    frames(1);
    // An update added by a timer waits, as updates all ran before the timers.
    const Log first = c.kind == Work::UPDATE ? Log{} : Log{"late"};
    EXPECT_EQ(take(), first);
    frames(1);
    EXPECT_EQ(take(), (Log{"early", "late"}));
    scene->removeAllChildren();
  }
}

TEST_F(StageTest, ANodeTakenOutKeepsItsWorkInPlaceOrStopsItWithCleanup) {
  for (const WorkCase& c : kWork) {
    SCOPED_TRACE(c.name);
    auto first = worker(c.kind, log, "first");
    scene->addChild(first);
    auto second = worker(c.kind, log, "second");
    scene->addChild(second);
    frames(1);
    EXPECT_EQ(take(), (Log{"first", "second"}));

    first->removeFromParentAndCleanup(false);
    EXPECT_EQ(first->getStage(), nullptr);
    EXPECT_FALSE(directorStage().holds(first.get())) << "its work left the stage with it";
    const bool kept = c.kind == Work::ACTION   ? first->getNumberOfRunningActions() == 1
                      : c.kind == Work::UPDATE ? first->isUpdateScheduled()
                                               : first->isScheduled("log");
    EXPECT_TRUE(kept);
    frames(1);
    EXPECT_EQ(take(), (Log{"second"}));
    scene->addChild(first);  // back before "second", where it began
    frames(1);
    EXPECT_EQ(take(), (Log{"first", "second"}));

    first->removeFromParent();  // with cleanup
    EXPECT_EQ(first->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(first->isUpdateScheduled());
    EXPECT_FALSE(first->isScheduled("log"));
    scene->addChild(first);
    frames(1);
    EXPECT_EQ(take(), (Log{"second"}));
    scene->removeAllChildren();
  }
}

TEST_F(StageTest, AScenesStageStepsItsNodesWithoutTheDirector) {
  Stage own;
  auto other = Scene::create();
  other->setStage(&own);
  auto n = worker(Work::ACTION, log, "n");
  other->addChild(n);
  auto t = worker(Work::TIMER, log, "t");
  other->addChild(t);
  other->onEnter();
  own.actions.update(kFrame);
  own.scheduler.update(kFrame);
  EXPECT_EQ(take(), (Log{"n", "t"}));
  EXPECT_EQ(directorStage().actions.size(), 0u);
  EXPECT_EQ(directorStage().scheduler.timerCount(), 0u);
  other->onExit();
  other->setStage(nullptr);  // before its stage goes
}

TEST_F(StageTest, NodesMovedBetweenScenesOnOtherStagesTakeTheirWorkAlong) {
  auto n = worker(Work::ACTION, log, "n");
  n->schedule([this](float) { log.push_back("n timer"); }, "log");
  {
    Stage own;
    auto other = Scene::create();
    other->setStage(&own);
    other->addChild(n);
    EXPECT_EQ(own.actions.size(), 1u);
    EXPECT_EQ(own.scheduler.timerCount(), 1u);

    // A node moved straight into a scene on the director's stage.
    n->removeFromParentAndCleanup(false);
    scene->addChild(n);
    EXPECT_EQ(own.actions.size(), 0u);
    frames(1);
    EXPECT_EQ(take(), (Log{"n", "n timer"}));

    // A whole scene moved: off its stage its nodes hold their work.
    n->removeFromParentAndCleanup(false);
    other->addChild(n);
    EXPECT_EQ(own.actions.size(), 1u);
    other->setStage(nullptr);
    EXPECT_EQ(own.actions.size(), 0u);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  }  // the stage is gone; nothing points at it
  n->removeFromParentAndCleanup(false);
  scene->addChild(n);
  frames(1);
  EXPECT_EQ(take(), (Log{"n", "n timer"}));
}

TEST_F(StageTest, AStageThatGoesFirstTakesItsScenesOff) {
  auto other = Scene::create();
  auto n = worker(Work::ACTION, log, "n");
  other->addChild(n);
  {
    Stage own;
    other->setStage(&own);
    EXPECT_EQ(own.actions.size(), 1u);
  }
  EXPECT_EQ(other->getStage(), nullptr);
  EXPECT_EQ(n->getStage(), nullptr);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1) << "the node holds its work again";
  Director::getInstance().replaceScene(other);  // onto a live stage, from no dead one
  frames(2);
  EXPECT_EQ(take(), (Log{"n"}));
}

TEST_F(StageTest, TheIncomingSceneOfATransitionStepsWhileItSlidesIn) {
  auto next = Scene::create();
  next->addChild(worker(Work::ACTION, log, "next"));
  Director::getInstance().replaceScene(TransitionScene::create(TransitionKind::FADE, 0.5f, next));
  frames(1);  // the change is made at the end of this frame
  EXPECT_TRUE(take().empty());
  frames(2);
  EXPECT_EQ(take(), (Log{"next", "next"}));
}

TEST_F(StageTest, ANodeThatNeverJoinsTakesItsListenersAlong) {
  auto& events = Director::getInstance().getEventDispatcher();
  int touches = 0;
  {
    auto n = Node::create();
    auto l = TouchListener::create();
    l->began = [&](Touch&) { return ++touches > 0; };
    events.addTouchListener(l, n.get());
  }
  auto live = Node::create();
  scene->addChild(live);
  auto l = TouchListener::create();
  l->began = [&](Touch&) { return ++touches > 0; };
  events.addTouchListener(l, live.get());
  events.touchBegan(0, Vec2(1, 1));  // nothing may call into the freed node
  events.touchEnded(0, Vec2(1, 1));
  EXPECT_EQ(touches, 1);
  events.clear();
  scene->removeAllChildren();  // a node the dispatcher dropped does not reach back
}

}  // namespace
