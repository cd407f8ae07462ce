// What every test binary's process holds for its whole run, set up the way
// the game's entry point sets up the binary's.
#pragma once

namespace zxtest {

// Hands the desktop game-services bridge down again (the process keeps one,
// as the binary's main does); every test starts with it.
void provideDesktopServices();

}  // namespace zxtest
