#pragma once
// The panda's treatment as a child plays it, one step per tool, by pointer input alone. The
// panda's autoplay runs the steps in order; the panda's play-through test runs them one by one
// and checks what a player sees between them.
#include "app/autoplay_steps.h"

namespace app::panda {

using app::waitForTool;

void drillCavities(Driver& d);   // the two black cavities
void laserSpots(Driver& d);      // the two marked spots
void brushPlaque(Driver& d);     // the two plaques
void findGerms(Driver& d);       // the detector over the germ area, then on a germ
void sprayGerms(Driver& d);      // the spray held on the germs until one is gone
void pasteSpots(Driver& d);      // the tube on each spot
void dryPaste(Driver& d);        // the fan on each pasted spot

// The steps in the plan's order, and all of them played, from the zoom-in to the last tool.
std::span<const Step> steps();
void play(Driver& d);

}  // namespace app::panda
