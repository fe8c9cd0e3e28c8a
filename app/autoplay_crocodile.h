#pragma once
// The crocodile's treatment as a child plays it, by pointer input alone: here the steps of the
// two drills and the spoon, which the crocodile's play-through test runs one by one.
#include "app/autoplay_steps.h"

namespace app::crocodile {

void drillBrownCavities(Driver& d);  // the brown drill on the three brown cavities
void drillBlackCavities(Driver& d);  // the black drill on the three black cavities
void scoopSpots(Driver& d);          // the spoon on the three food bits

}  // namespace app::crocodile
