/*
 * Connects the browser page with the engine, and compiles to nothing in other builds. The page's
 * visibility event and its orientation call each set a flag; when the two together change between
 * in sight and out of sight, an event is queued for the next poll and the platform is woken. The
 * other way round, functions the page has put on Module are looked up at each call and skipped
 * when absent.
 */
#ifdef __EMSCRIPTEN__

#include "engine/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"

namespace zx {

namespace {

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  static_cast<WebPlatform*>(self)->visibilityChanged(e->hidden != 0);
  // False tells the browser the event was not consumed here.
  return EM_FALSE;
}

WebPlatform* live = nullptr;  // the page's one platform, for its calls below

}  // namespace

// For the page: a touch device turned upright (1) or back (0).
extern "C" EMSCRIPTEN_KEEPALIVE void zx_web_upright(int upright) {
  if (live) live->uprightChanged(upright != 0);
}

// For the page and its tests: a profile value as the store reads it.
extern "C" EMSCRIPTEN_KEEPALIVE int zx_profile_integer(const char* key, int defaultValue) {
  return SettingsStore::getInstance().getIntegerForKey(key ? key : "", defaultValue);
}

void flushProfileStorage() {
  EM_ASM({
    if (Module["zxFlushProfile"]) Module["zxFlushProfile"]();
  });
}

WebPlatform::~WebPlatform() {
  // The callback holds a raw pointer to this object, so it must be gone before the object is.
  if (registered_) emscripten_set_visibilitychange_callback(this, EM_FALSE, nullptr);
  SettingsStore::getInstance().setFlushedHook(nullptr);
  FileUtils::getInstance().setArrivalCheck(nullptr);
  // Another platform may have taken the slot since; it is left in place.
  if (live == this) live = nullptr;
}

bool WebPlatform::init(int widthPx, int heightPx) {
  if (!SdlPlatform::init(widthPx, heightPx)) return false;
  registered_ =
      emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility) == EMSCRIPTEN_RESULT_SUCCESS;
  SettingsStore::getInstance().setFlushedHook(flushProfileStorage);
  FileUtils::getInstance().setArrivalCheck(
      [] { return EM_ASM_INT({ return Module["zxAssetsArrived"] ? 1 : 0; }) != 0; });
  // Set before the page is told the platform is ready, so an orientation call made from inside
  // that hook already reaches this object. Earlier calls are dropped.
  live = this;
  EM_ASM({
    if (Module["zxPlatformReady"]) Module["zxPlatformReady"]();
  });
  return true;
}

void WebPlatform::visibilityChanged(bool hidden) {
  const bool wasOut = hidden_ || upright_;
  hidden_ = hidden;
  outOfSightChanged(wasOut);
}

void WebPlatform::uprightChanged(bool upright) {
  const bool wasOut = hidden_ || upright_;
  upright_ = upright;
  outOfSightChanged(wasOut);
}

void WebPlatform::outOfSightChanged(bool wasOut) {
  const bool out = hidden_ || upright_;
  // A page that is both hidden and upright and then becomes visible is still out of sight, so no
  // foreground event is queued until the phone is turned as well.
  if (out == wasOut) return;
  PlatformEvent e;
  e.type = out ? PlatformEvent::Type::ENTER_BACKGROUND : PlatformEvent::Type::ENTER_FOREGROUND;
  pending_.push_back(e);
  // No frame runs for a hidden page: pause the run now, then keep what it saved.
  wake();
  if (out) flushProfileStorage();
}

bool WebPlatform::touchFirst() const {
  return EM_ASM_INT({ return Module["zxTouchDevice"] ? 1 : 0; }) != 0;
}

void WebPlatform::pollEvents(std::vector<PlatformEvent>& out) {
  SdlPlatform::pollEvents(out);
  // Page events follow SDL's own from the same poll, and the clear delivers each of them once.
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
