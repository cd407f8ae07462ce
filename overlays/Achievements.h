// The run-end achievement checks live in GameOverLayer::checkAch
// (overlays/Achievements.cpp); this header names the values they read.
#pragma once

#include "overlays/GameOverLayer.h"
