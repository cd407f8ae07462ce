// Game controllers as the engine's keys, driven through SDL's own virtual
// game controller: the same events a real pad sends reach SdlGamepads.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/SdlGamepads.h"

using namespace zx;

namespace {

class SdlGamepadsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!pads.init()) GTEST_SKIP() << "no game-controller subsystem here";
  }
  void TearDown() override {
    while (!joysticks.empty()) pullOut(joysticks.back());
  }

  // Plugs in a virtual pad with every standard button and axis.
  SDL_Joystick* plugIn() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return nullptr;
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (j) joysticks.push_back(j);
    return j;
  }
  // Device indices shift as pads go, so the pad is found by its instance id.
  void pullOut(SDL_Joystick* j) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(j);
    SDL_JoystickClose(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    joysticks.erase(std::find(joysticks.begin(), joysticks.end(), j));
  }

  // The key events of everything SDL has queued, as "+KEY" / "-KEY".
  std::vector<std::string> poll() {
    SDL_JoystickUpdate();
    std::vector<PlatformEvent> out;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) pads.handle(ev, out);
    std::vector<std::string> keys;
    for (const auto& e : out) {
      std::string name;
      switch (e.key) {
        case KeyCode::UP_ARROW:
          name = "up";
          break;
        case KeyCode::DOWN_ARROW:
          name = "down";
          break;
        case KeyCode::LEFT_ARROW:
          name = "left";
          break;
        case KeyCode::RIGHT_ARROW:
          name = "right";
          break;
        case KeyCode::SPACE:
          name = "space";
          break;
        case KeyCode::BACK:
          name = "back";
          break;
        case KeyCode::P:
          name = "p";
          break;
        default:
          name = std::to_string(int(e.key));
      }
      keys.push_back((e.type == PlatformEvent::Type::KEY_DOWN ? "+" : "-") + name);
    }
    return keys;
  }
  using Keys = std::vector<std::string>;

  SdlGamepads pads;
  std::vector<SDL_Joystick*> joysticks;
};

TEST_F(SdlGamepadsTest, ButtonsAndDpadBecomeTheGamesKeys) {
  SDL_Joystick* j = plugIn();
  ASSERT_NE(j, nullptr) << SDL_GetError();
  poll();
  ASSERT_EQ(pads.padCount(), 1u) << "a plugged-in pad is opened while the game runs";
  struct Case {
    SDL_GameControllerButton button;
    const char* key;
  } cases[] = {{SDL_CONTROLLER_BUTTON_DPAD_UP, "up"},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "down"},
               {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right"},
               {SDL_CONTROLLER_BUTTON_A, "space"},        {SDL_CONTROLLER_BUTTON_B, "back"},
               {SDL_CONTROLLER_BUTTON_START, "p"}};
  for (const auto& c : cases) {
    SDL_JoystickSetVirtualButton(j, c.button, 1);
    EXPECT_EQ(poll(), Keys{std::string("+") + c.key});
    SDL_JoystickSetVirtualButton(j, c.button, 0);
    EXPECT_EQ(poll(), Keys{std::string("-") + c.key});
  }
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_X, 1);
  EXPECT_EQ(poll(), Keys{}) << "other buttons are not game keys";
}

// The stick goes down past half its travel and lets go under a quarter; while
// the d-pad also holds up, the key stays down until both let go.
TEST_F(SdlGamepadsTest, StickUpAndDownWithHysteresisSharedWithTheDpad) {
  SDL_Joystick* j = plugIn();
  ASSERT_NE(j, nullptr) << SDL_GetError();
  poll();
  const int up = SDL_CONTROLLER_AXIS_LEFTY;
  struct Step {
    int axis;  // left stick y, negative up
    Keys keys;
  } steps[] = {
      {-10000, {}}, {-20000, {"+up"}},          {-10000, {}}, {-4000, {"-up"}}, {20000, {"+down"}},
      {12000, {}},  {-20000, {"-down", "+up"}}, {0, {"-up"}},
  };
  for (const auto& s : steps) {
    SDL_JoystickSetVirtualAxis(j, up, Sint16(s.axis));
    EXPECT_EQ(poll(), s.keys) << "stick at " << s.axis;
  }
  // Sideways the same, to the left and right arrows, which move the focus on screens.
  const int across = SDL_CONTROLLER_AXIS_LEFTX;
  const Step sideways[] = {
      {-20000, {"+left"}}, {-10000, {}}, {20000, {"-left", "+right"}}, {4000, {"-right"}}};
  for (const auto& s : sideways) {
    SDL_JoystickSetVirtualAxis(j, across, Sint16(s.axis));
    EXPECT_EQ(poll(), s.keys) << "stick across at " << s.axis;
  }
  SDL_JoystickSetVirtualAxis(j, up, -30000);
  EXPECT_EQ(poll(), Keys{"+up"});
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  EXPECT_EQ(poll(), Keys{}) << "already held by the stick";
  SDL_JoystickSetVirtualAxis(j, up, 0);
  EXPECT_EQ(poll(), Keys{}) << "still held by the d-pad";
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
  EXPECT_EQ(poll(), Keys{"-up"});
}

// Pulling out a pad mid-climb lets go of what it held, and the pad left
// plugged in goes on working.
TEST_F(SdlGamepadsTest, PullingAPadOutReleasesItsKeys) {
  SDL_Joystick* first = plugIn();
  SDL_Joystick* second = plugIn();
  ASSERT_NE(first, nullptr) << SDL_GetError();
  ASSERT_NE(second, nullptr) << SDL_GetError();
  poll();
  ASSERT_EQ(pads.padCount(), 2u);
  SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  EXPECT_EQ(poll(), Keys{"+up"});
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  EXPECT_EQ(poll(), Keys{}) << "both pads share the key";
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
  EXPECT_EQ(poll(), Keys{});
  pullOut(first);
  EXPECT_EQ(poll(), Keys{"-up"});
  EXPECT_EQ(pads.padCount(), 1u);
  SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_EQ(poll(), Keys{"+space"});
  pullOut(second);
  EXPECT_EQ(poll(), Keys{"-space"});
  EXPECT_EQ(pads.padCount(), 0u);
}

}  // namespace
