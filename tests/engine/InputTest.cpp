// Touch and key delivery: who is asked first, who gets the rest of a touch,
// which listeners are skipped, and the timed input scripts of headless runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestUtil.h"
#include "engine/Input.h"
#include "engine/InputScript.h"
#include "engine/Layer.h"
#include "engine/Node.h"

using namespace zx;
using zxtest::EngineTest;

namespace {

// Fixture for touch and key delivery. Its listeners append a line to one shared log when they are
// called, and the tests send events straight to the dispatcher and compare the whole log. An extra
// call, a lost call or a wrong order therefore fails alike. The scene graph comes from the base
// fixture, and the order in which nodes are asked follows from where add() puts them in it.
class InputTest : public EngineTest {
 protected:
  EventDispatcher& events() { return Director::getInstance().getEventDispatcher(); }

  // A listener that logs "<name> began/moved/ended" and answers `claim` on began.
  Ptr<TouchListener> listen(Node* node, const std::string& name, bool claim, bool swallow) {
    auto l = TouchListener::create();
    l->swallowTouches = swallow;
    // The name is captured by value because the handlers run after listen() has returned. They
    // also hold this, so a listener must not be called once the fixture is gone.
    l->began = [this, name, claim](Touch&) {
      log.push_back(name + " began");
      return claim;
    };
    l->moved = [this, name](Touch&) { log.push_back(name + " moved"); };
    l->ended = [this, name](Touch&) { log.push_back(name + " ended"); };
    events().addTouchListener(l, node);
    // Returned so that a test can change the listener after it is registered, as the one that sets
    // enabled to false does.
    return l;
  }
  // Sends a full touch with id 0, moving a little at each step. Moved and ended are sent even if
  // nobody claimed the touch, so their absence from the log shows that the dispatcher held them
  // back.
  void tap(Vec2 p = Vec2(10, 10)) {
    events().touchBegan(0, p);
    events().touchMoved(0, p + Vec2(1, 1));
    events().touchEnded(0, p + Vec2(2, 2));
  }
  // The returned pointer is a second reference beside the parent's. Taking the node out of its
  // parent does not destroy it while the test still holds this one.
  Ptr<Node> add(Node* parent, int z) {
    auto n = Node::create();
    parent->addChild(n, z);
    return n;
  }
  std::vector<std::string> log;
};

TEST_F(InputTest, NodeDrawnOnTopIsAskedFirst) {
  // Registered bottom-first on purpose: order comes from the scene graph.
  auto back = add(scene.get(), 20);  // play field
  auto hud = add(scene.get(), 40);
  auto overlay = add(scene.get(), 60);
  // z is compared among siblings only: 1000 counts inside back, and back's 20 against the HUD's 40
  // decides between the two subtrees.
  auto deep = add(back.get(), 1000);  // high z inside a low layer stays below the HUD
  auto under = add(hud.get(), -1);    // negative z: drawn before its parent
  auto tieA = add(overlay.get(), 0);
  auto tieB = add(overlay.get(), 0);  // same z, added later: on top
  // Everyone refuses the touch, so it goes on to the next listener and a single touchBegan shows
  // the complete order.
  listen(back.get(), "back", false, false);
  listen(deep.get(), "deep", false, false);
  listen(hud.get(), "hud", false, false);
  listen(under.get(), "under", false, false);
  listen(tieA.get(), "tieA", false, false);
  listen(tieB.get(), "tieB", false, false);
  listen(overlay.get(), "overlay", false, false);
  events().touchBegan(0, Vec2(1, 1));
  // This is the draw order read backwards. The scene draws back, deep, then under, hud, then
  // overlay, tieA, tieB, so tieB is asked first and back last.
  EXPECT_EQ(log, (std::vector<std::string>{"tieB began", "tieA began", "overlay began", "hud began",
                                           "under began", "deep began", "back began"}));
}

TEST_F(InputTest, PriorityFollowsZOrderChangesWithoutARender) {
  auto a = add(scene.get(), 1), b = add(scene.get(), 2);
  // Both claim and swallow, so only the listener asked first can appear in the log.
  listen(a.get(), "a", true, true);
  listen(b.get(), "b", true, true);
  // Moves a from below b (1 against 2) to above it (3 against 2). No frame runs before the touch,
  // so the dispatcher cannot rely on an order left over from the last drawing.
  a->setLocalZOrder(3);
  events().touchBegan(0, Vec2(1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"a began"}));
}

TEST_F(InputTest, ClaimingSwallowingAndRefusing) {
  struct Case {
    const char* name;
    bool topClaims, topSwallows, bottomClaims;
    std::vector<std::string> expected;
  };
  // Swallowing counts only together with a claim: in the third row the top listener has
  // swallowTouches set but refuses, and the bottom one still gets the whole touch. In the second
  // row both have claimed, and each later event goes to the top one first.
  const Case cases[] = {
      {"top claims and swallows", true, true, true, {"top began", "top moved", "top ended"}},
      {"top claims, lets through",
       true,
       false,
       true,
       {"top began", "bottom began", "top moved", "bottom moved", "top ended", "bottom ended"}},
      {"top refuses: no moved or ended for it",
       false,
       true,
       true,
       {"top began", "bottom began", "bottom moved", "bottom ended"}},
      {"nobody claims", false, false, false, {"top began", "bottom began"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto bottom = add(scene.get(), 0), top = add(scene.get(), 1);
    // The bottom node is registered first, so a dispatcher that went by registration order would
    // fail these rows.
    listen(bottom.get(), "bottom", c.bottomClaims, true);
    listen(top.get(), "top", c.topClaims, c.topSwallows);
    tap();
    EXPECT_EQ(log, c.expected);
    // Both nodes leave the scene before the next row; otherwise their listeners would still be
    // asked and would add lines to its log.
    bottom->removeFromParent();
    top->removeFromParent();
  }
}

TEST_F(InputTest, PausedDetachedAndDisabledListenersAreSkipped) {
  // The live node lies lowest on purpose. The paused one (z 3) and the disabled one (z 2) would
  // each claim and swallow the touch before it, so live is reached only if both are really
  // skipped.
  auto paused = add(scene.get(), 3), live = add(scene.get(), 0), off = add(scene.get(), 2);
  auto detached = Node::create();
  listen(paused.get(), "paused", true, true);
  listen(detached.get(), "detached", true, true);
  listen(off.get(), "off", true, true)->enabled = false;
  listen(live.get(), "live", true, true);
  paused->pause();
  tap();
  EXPECT_EQ(log, (std::vector<std::string>{"live began", "live moved", "live ended"}));
  log.clear();
  // Once resumed, the node is topmost again and swallows the tap, which is why live is missing
  // from the second log.
  paused->resume();
  tap();
  EXPECT_EQ(log, (std::vector<std::string>{"paused began", "paused moved", "paused ended"}));
}

TEST_F(InputTest, NodeDestroyedMidTouchGetsNothingMore) {
  auto n = add(scene.get(), 0);
  listen(n.get(), "n", true, true);
  // The touch is claimed here, so without the removal below the listener would be due both moved
  // and ended.
  events().touchBegan(0, Vec2(1, 1));
  n->removeFromParent();
  // removeFromParent() dropped the scene's reference and this drops the last one held by the test,
  // so the node is destroyed while its touch is still down.
  n.reset();  // listener goes with its node
  events().touchMoved(0, Vec2(2, 2));
  events().touchEnded(0, Vec2(3, 3));
  EXPECT_EQ(log, (std::vector<std::string>{"n began"}));
  // The same touch id is used again for a new node: the claim of the destroyed one must not linger
  // and disturb the next touch.
  auto m = add(scene.get(), 0);
  listen(m.get(), "m", true, true);
  tap();
  EXPECT_EQ(log, (std::vector<std::string>{"n began", "m began", "m moved", "m ended"}));
}

TEST_F(InputTest, HandlerMayRemoveAListenerThatWasStillToBeAsked) {
  auto low = add(scene.get(), 0), high = add(scene.get(), 1);
  listen(low.get(), "low", true, true);
  auto l = TouchListener::create();
  // Runs while the dispatcher is still handing out began. It returns false, so the touch would go
  // on to low, which has just left the scene. The node itself is still alive through the test's
  // pointer, so being detached is what must stop the call.
  l->began = [&](Touch&) {
    low->removeFromParent();
    return false;
  };
  events().addTouchListener(l, high.get());
  tap();
  // The handler on high writes nothing to the log, so any entry would have come from low.
  EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, TouchCarriesItsStartAndPreviousLocations) {
  auto n = add(scene.get(), 0);
  // Keeps copies of the touch, so that what each handler saw can be checked after later events
  // have moved it on.
  std::vector<Touch> seen;
  auto l = TouchListener::create();
  l->began = [&](Touch& t) {
    seen.push_back(t);
    return true;
  };
  l->moved = [&](Touch& t) { seen.push_back(t); };
  l->ended = [&](Touch& t) { seen.push_back(t); };
  events().addTouchListener(l, n.get());
  events().touchBegan(0, Vec2(10, 20));
  events().touchMoved(0, Vec2(30, 40));
  events().touchEnded(0, Vec2(50, 60));
  ASSERT_EQ(seen.size(), 3u);
  // In the ended event the previous location is that of the move, (30, 40), not the start, which
  // stays at (10, 20) throughout.
  EXPECT_EQ(seen[2].getLocation(), Vec2(50, 60));
  EXPECT_EQ(seen[2].getPreviousLocation(), Vec2(30, 40));
  EXPECT_EQ(seen[2].getStartLocation(), Vec2(10, 20));
}

TEST_F(InputTest, KeysReachRunningListenersAndF3FlipsTheDebugView) {
  auto n = add(scene.get(), 0), paused = add(scene.get(), 1);
  std::vector<int> pressed, released;
  auto k = KeyboardListener::create();
  k->pressed = [&](KeyCode c) { pressed.push_back(int(c)); };
  k->released = [&](KeyCode c) { released.push_back(int(c)); };
  events().addKeyboardListener(k, n.get());
  auto silent = KeyboardListener::create();
  // Records -1, which is no key the test sends, so a call to the paused listener would show up in
  // the pressed list.
  silent->pressed = [&](KeyCode) { pressed.push_back(-1); };
  events().addKeyboardListener(silent, paused.get());
  paused->pause();

  Director& d = Director::getInstance();
  using T = InputEvent::Type;
  d.queueInput({T::KEY_PRESSED, 0, {}, KeyCode::LEFT_ARROW});
  d.queueInput({T::KEY_RELEASED, 0, {}, KeyCode::LEFT_ARROW});
  d.queueInput({T::KEY_PRESSED, 0, {}, KeyCode::F3});
  EXPECT_TRUE(pressed.empty()) << "queued input waits for the frame";
  frames(1);
  // The numbers pin the values of the key codes: 26 is the left arrow and 49 is F3. F3 is still
  // handed to listeners although it also flips the debug view.
  EXPECT_EQ(pressed, (std::vector<int>{26, 49}));
  EXPECT_EQ(released, (std::vector<int>{26}));
  EXPECT_TRUE(d.isPhysicsDebugEnabled());
  // dispatchInput() acts at once, without a frame, and the second press turns the view off again.
  d.dispatchInput({T::KEY_PRESSED, 0, {}, KeyCode::F3});
  EXPECT_FALSE(d.isPhysicsDebugEnabled());
  EXPECT_EQ(int(KeyCode::RIGHT_ARROW), 27);
}

// --- input scripts ----------------------------------------------------------

// Every key name a script may use, and the engine key it stands for.
TEST(InputScriptTest, KnowsEveryKeyAPlayerCanPress) {
  // Names and keys are not one to one: escape and back both give KeyCode::BACK.
  const std::pair<const char*, KeyCode> names[] = {
      {"left", KeyCode::LEFT_ARROW},
      {"right", KeyCode::RIGHT_ARROW},
      {"up", KeyCode::UP_ARROW},
      {"down", KeyCode::DOWN_ARROW},
      {"w", KeyCode::W},
      {"s", KeyCode::S},
      {"space", KeyCode::SPACE},
      {"p", KeyCode::P},
      {"escape", KeyCode::BACK},
      {"back", KeyCode::BACK},
      {"enter", KeyCode::ENTER},
      {"f3", KeyCode::F3},
      {"f11", KeyCode::F11},
  };
  for (const auto& [name, key] : names) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::parse(std::string("7 key down ") + name + "\n", s, error))
        << name << ": " << error;
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].key, key) << name;
  }
}

TEST(InputScriptTest, ParsesEventsCommentsAndBlankLines) {
  // Besides plain lines this covers a Windows line end, leading spaces, a comment after an event,
  // capitals, and two events on the same frame, which is allowed.
  const std::string text =
      "# a scripted run\n"
      "\n"
      "10 touch down 0.25 0.75\n"
      "10 touch move 0 1\r\n"
      "  12 touch up 1 0.5\n"
      "30 key down left   # climb\n"
      "45 KEY UP Left\n"
      "50 key down escape\n";
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::parse(text, s, error)) << error;
  using K = ScriptedEvent::Kind;
  struct Want {
    uint64_t frame;
    K kind;
    KeyCode key;
    float fx, fy;
  };
  // Touch positions accept both ends of their range, 0 and 1. A touch leaves the key at NONE, and
  // a key event leaves the position at 0, 0.
  const Want want[] = {
      {10, K::TOUCH_DOWN, KeyCode::NONE, 0.25f, 0.75f}, {10, K::TOUCH_MOVE, KeyCode::NONE, 0, 1},
      {12, K::TOUCH_UP, KeyCode::NONE, 1, 0.5f},        {30, K::KEY_DOWN, KeyCode::LEFT_ARROW, 0, 0},
      {45, K::KEY_UP, KeyCode::LEFT_ARROW, 0, 0},       {50, K::KEY_DOWN, KeyCode::BACK, 0, 0},
  };
  ASSERT_EQ(s.events.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.events[i].frame, want[i].frame);
    EXPECT_EQ(s.events[i].kind, want[i].kind);
    EXPECT_EQ(s.events[i].key, want[i].key);
    EXPECT_FLOAT_EQ(s.events[i].fx, want[i].fx);
    EXPECT_FLOAT_EQ(s.events[i].fy, want[i].fy);
  }
}

TEST(InputScriptTest, BadLinesAreRefusedWithTheirLineNumber) {
  const char* bad[] = {
      "x key down left",         "-5 key down left",       "10 key down",
      "10 key sideways left",    "10 key down jump",       "10 touch down 0.5",
      "10 touch down 1.5 0",     "10 touch down 0.5 -0.1", "10 touch press 0.5 0.5",
      "10 touch down 0.5 0.5 9", "10 mouse down 1 1",      "10",
      "10 touch down nan 0.5",   "10 touch down 0.5x 0.5", "99999999999999999999999 key down left",
      "0 key up left",  // before the frame of the line above
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    InputScript s;
    // An event put in beforehand shows both kinds of damage: a parse that cleared the script would
    // leave none, and one that kept the good first line would leave more than one.
    s.events.push_back({});
    std::string error;
    // The bad line comes third, after an event and a comment, so the number reported must count
    // comment lines too.
    EXPECT_FALSE(InputScript::parse(std::string("1 key down left\n# fine\n") + line + "\n", s, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_EQ(s.events.size(), 1u) << "a failed parse leaves the script alone";
  }
}

// A message quotes a bad line short and harmless: a huge line, or one with
// terminal escapes or other control bytes, never reaches the terminal whole.
TEST(InputScriptTest, BadLinesAreQuotedShortAndEscaped) {
  // Each row names a fragment the message must contain. For the first, "10 key down " is 12 bytes
  // and 1 << 20 is 1048576, which makes the 1048588 bytes reported.
  const struct {
    const char* what;
    std::string line;
    const char* shows;  // what the message quotes instead
  } cases[] = {
      {"a huge line", "10 key down " + std::string(1 << 20, 'x'), "1048588 bytes in all"},
      {"a huge unknown key", "10 key down left" + std::string(1 << 20, 'y'), "cut"},
      {"a terminal escape", "10 key down \x1b]0;owned\x07\x1b[2J", "\\x1B]0;owned\\x07"},
      {"a huge unknown event", "10 " + std::string(1 << 20, '\x1b'), "\\x1B\\x1B"},
      {"bytes that are no text", "10 key \xff\xfe down", "\\xFF\\xFE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InputScript s;
    std::string error;
    ASSERT_FALSE(InputScript::parse(c.line + "\n", s, error));
    // The limit is on the entire message, not just the quoted part. Failures print only its first
    // 400 bytes, so a broken limit does not flood the test output.
    EXPECT_LT(error.size(), 1024u) << error.substr(0, 400);
    EXPECT_NE(error.find(c.shows), std::string::npos) << error.substr(0, 400);
    // Only 0x20 to 0x7e may appear, so even a newline or tab fails. The cast keeps bytes from 0x80
    // up from being negative where char is signed.
    EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](char ch) {
      return static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f;
    })) << "no control or raw byte in the message";
  }
}

}  // namespace
