// For the browser page, before the game starts: which asset folders the
// surface's resolution class reads and which splash copy its first frame
// shows, so the page fetches that one picture first and the class's other
// packages while the splash stands. The answers come from the same functions
// the start-up and the splash use.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <string>

#include "app/ResolutionClass.h"
#include "app/SplashScreen.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"

// {"folders":["firstRes","common"],"splash":"firstRes/splashscreen_75.qoi"}
// for a surface of w x h pixels over the asset tree at `root` (the page has
// written every file's name there already).
extern "C" EMSCRIPTEN_KEEPALIVE const char* zx_startup_assets(const char* root, int w, int h) {
  static std::string answer;
  const ResolutionClass rc = pickResolutionClass(w, h);
  zx::Director& d = zx::Director::getInstance();
  d.setFrameSize(float(w), float(h));
  d.setDesignResolutionSize(float(rc.designWidth), float(rc.designHeight), zx::ResolutionPolicy::NO_BORDER);
  zx::FileUtils files;
  files.setAssetRoot(root);
  files.setSearchPaths(rc.searchPaths);
  const SplashImage splash = splashImageFor(d.getContentScale(), [&files](const std::string& file) {
    return !files.fullPathForFilename(file).empty();
  });
  std::string path = files.fullPathForFilename(splash.file);
  const std::string prefix = std::string(root) + "/";
  if (path.rfind(prefix, 0) == 0) path = path.substr(prefix.size());
  answer = "{\"folders\":[";
  for (size_t i = 0; i < rc.searchPaths.size(); ++i) answer += (i ? ",\"" : "\"") + rc.searchPaths[i] + "\"";
  answer += "],\"splash\":\"" + path + "\"}";
  return answer.c_str();
}

#endif
