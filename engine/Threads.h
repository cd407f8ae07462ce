// Whether this build may start threads: the browser build (emscripten
// without pthreads) may not, and a std::thread there aborts the game.
#pragma once

namespace zx {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

}  // namespace zx
