/*
 * Connects the engine to the browser page, and is compiled for Emscripten alone. Visibility
 * changes are queued as background or foreground events until pollEvents hands them out, and going
 * hidden also flushes the profile. Calls into the page go through optional functions on Module, so
 * a page that lacks them still works.
 */
#ifdef __EMSCRIPTEN__

#include "engine/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/SettingsStore.h"

namespace zx {

namespace {

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  static_cast<WebPlatform*>(self)->visibilityChanged(e->hidden != 0);
  return EM_FALSE;
}

}  // namespace

// For the page and its tests: a profile value as the store reads it.
extern "C" EMSCRIPTEN_KEEPALIVE int zx_profile_integer(const char* key, int defaultValue) {
  // A null key from the page is read as an empty one, since building a std::string from null is
  // undefined.
  return SettingsStore::getInstance().getIntegerForKey(key ? key : "", defaultValue);
}

void flushProfileStorage() {
  EM_ASM({
    if (Module["zxFlushProfile"]) Module["zxFlushProfile"]();
  });
}

WebPlatform::~WebPlatform() {
  // The browser holds a raw pointer to this object, so the callback must be removed before the
  // object goes.
  if (registered_) emscripten_set_visibilitychange_callback(this, EM_FALSE, nullptr);
  SettingsStore::getInstance().setFlushedHook(nullptr);
}

bool WebPlatform::init(int widthPx, int heightPx) {
  // Nothing is hooked up unless the base platform started.
  if (!SdlPlatform::init(widthPx, heightPx)) return false;
  registered_ =
      emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility) == EMSCRIPTEN_RESULT_SUCCESS;
  SettingsStore::getInstance().setFlushedHook(flushProfileStorage);
  EM_ASM({
    if (Module["zxPlatformReady"]) Module["zxPlatformReady"]();
  });
  return true;
}

void WebPlatform::visibilityChanged(bool hidden) {
  PlatformEvent e;
  e.type = hidden ? PlatformEvent::Type::ENTER_BACKGROUND : PlatformEvent::Type::ENTER_FOREGROUND;
  // Queued before wake(), so a poll made from there already finds the event. The flush comes last
  // to include what handling it saved.
  pending_.push_back(e);
  // No frame runs for a hidden page: pause the run now, then keep what it saved.
  wake();
  if (hidden) flushProfileStorage();
}

void WebPlatform::pollEvents(std::vector<PlatformEvent>& out) {
  SdlPlatform::pollEvents(out);
  // Page events follow the SDL ones in arrival order; clearing the queue delivers each once.
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void WebPlatform::toggleFullscreen() {
  EM_ASM({
    if (Module["zxToggleFullscreen"]) Module["zxToggleFullscreen"]();
  });
}

}  // namespace zx

#endif
