// What the play field shows a player, read into the planner's terms: the
// copter's state and outline, the shape and motion of everything that hurts
// (and where a volcano's next fireballs can fly once it fires them), the
// coins and pickups, the height limit, and whether the shot is ready.
#pragma once

#include "autopilot/FlightPlanner.h"

class GameLayer;

namespace autopilot {

// Fills `copter` and `around` from the play field; false without a copter.
bool readField(GameLayer& field, CopterModel& copter, Surroundings& around);

// The shoot button shows and takes a press now.
bool shotReady(const GameLayer& field);

}  // namespace autopilot
