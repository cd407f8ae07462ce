// What every test binary's process holds for its whole run, set up the way
// the game's entry point sets up the binary's, and the one reset of the
// process's global state that every test starts from.
#pragma once

namespace zxtest {

// Hands the desktop game-services bridge down again (the process keeps one,
// as the binary's main does).
void provideDesktopServices();

// Every global of the game and engine back to what a fresh process holds:
// the director (scenes, timers, actions, listeners, frame hooks, sizes), the
// sprite frame and texture caches, the asset folder, the profile store (closed, no scratch),
// the sound slots and audio device, the random source at the headless seed,
// the achievements waiting for the trace, the trace file, the log sink, the
// parsed outline and pattern files and the game-services bridge. Runs before
// every test of every binary (a test listener); a fixture that flies several
// cases in one test calls it between them.
void resetProcess();

}  // namespace zxtest
