#pragma once
// The dog's treatment as a child plays it, by pointer input alone. The dog's autoplay runs the
// steps in order; the dog's play-through test runs them one by one and checks what a player
// sees between them.
#include "app/autoplay_steps.h"

namespace app::dog {

void pickBones(Driver& d);    // the four bones into the dustbin
void brushPlaque(Driver& d);  // the two plaques
void drillCavities(Driver& d);  // the two black cavities
void laserSpots(Driver& d);   // the two marked spots
void findGerms(Driver& d);    // the magnifier on the tongue until the germs show, then on a germ
void sprayGerms(Driver& d);   // the spray on the germs until they fade
void pullTeeth(Driver& d);    // the three bad teeth into the dustbin
void fitTooth(Driver& d, int k);  // clean tooth k into gap k
void fitTeeth(Driver& d);     // all three

// The steps in the plan's order, and all of them played, from the zoom-in to the last tool.
std::span<const Step> steps();
void play(Driver& d);

}  // namespace app::dog
