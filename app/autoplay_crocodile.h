#pragma once
// The crocodile's treatment as a child plays it, by pointer input alone. The crocodile's
// autoplay runs the steps in order; the crocodile's play-through test runs them one by one and
// checks what a player sees between them.
#include "app/autoplay_steps.h"

namespace app::crocodile {

void pickBones(Driver& d);           // the four bones into the dustbin
void brushPlaque(Driver& d);         // the two plaques
void drillBrownCavities(Driver& d);  // the brown drill on the three brown cavities
void drillBlackCavities(Driver& d);  // the black drill on the three black cavities
void scoopSpots(Driver& d);          // the spoon on the three food bits

// The steps in the plan's order, and all of them played, from the zoom-in to the last tool.
std::span<const Step> steps();
void play(Driver& d);

}  // namespace app::crocodile
