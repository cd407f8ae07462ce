// The start-up check of the asset folder: the files without which the game
// shows blank screens (the sheets of the resolution class and their textures,
// the body outlines, the patterns and the fonts): each must be there, and a
// sheet and its texture must also be readable (a run on a sheet that will not
// decode has a copter without a body, falling for ever). Other malformed files
// get their reader's fallback, and sounds that are missing play as silence.
#pragma once

#include <string>
#include <vector>

#include "app/ResolutionClass.h"

// Every file a run of class `rc` needs, as the game names it (looked up
// through the class's search paths, then the root).
std::vector<std::string> requiredAssets(const ResolutionClass& rc);

// The fonts every screen's labels are made with.
std::vector<std::string> fontFiles();

// The required files not found under `root`, in the order of requiredAssets.
std::vector<std::string> missingAssets(const std::string& root, const ResolutionClass& rc);

// The one line that names them all, e.g.
//   asset folder "/x" (First: firstRes, common) lacks Cop.json, fonts/Heading.ttf
std::string missingAssetsLine(const std::string& root, const ResolutionClass& rc,
                              const std::vector<std::string>& missing);

// The sheets and sheet textures of class `rc` under `root` that are there but
// cannot be used, each as "name (why)": a property list that does not parse
// or holds no frames, a texture that is no PNG or QOI or is too big (its
// header is read, not its pixels).
std::vector<std::string> damagedAssets(const std::string& root, const ResolutionClass& rc);
//   asset folder "/x" (First: firstRes, common) cannot use obsheetfirstres.png (not a PNG or QOI image)
std::string damagedAssetsLine(const std::string& root, const ResolutionClass& rc,
                              const std::vector<std::string>& damaged);
