// The start-up check of the asset folder: the files without which the game
// shows blank screens (the sheets of the resolution class and their textures,
// the body outlines, the patterns and the fonts). Only presence is checked; a
// file that is there but malformed gets its reader's fallback, and sounds
// that are missing play as silence.
#pragma once

#include <string>
#include <vector>

#include "app/ResolutionClass.h"

// Every file a run of class `rc` needs, as the game names it (looked up
// through the class's search paths, then the root).
std::vector<std::string> requiredAssets(const ResolutionClass& rc);

// The required files not found under `root`, in the order of requiredAssets.
std::vector<std::string> missingAssets(const std::string& root, const ResolutionClass& rc);

// The one line that names them all, e.g.
//   asset folder "/x" (First: firstRes, common) lacks Cop.json, fonts/Heading.ttf
std::string missingAssetsLine(const std::string& root, const ResolutionClass& rc,
                              const std::vector<std::string>& missing);
