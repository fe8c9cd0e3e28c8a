#pragma once
// The lion's treatment as a child plays it, by pointer input alone. The lion's autoplay runs
// the steps in order; the lion's play-through test runs them one by one and checks what a
// player sees between them.
#include "app/autoplay_steps.h"

namespace app::lion {

using app::binOne;
using app::waitForTool;

void pickBones(Driver& d);   // the four bones into the dustbin
void brushPlaque(Driver& d); // the two plaques
void pullTeeth(Driver& d);   // the three bad teeth into the dustbin
void fitTooth(Driver& d, int k);  // clean tooth k into gap k
void fitTeeth(Driver& d);    // all three
void pasteSpots(Driver& d);  // the tube on each spot
void dryPaste(Driver& d);    // the fan on each pasted spot

// The steps in the plan's order, and all of them played, from the zoom-in to the last tool.
std::span<const Step> steps();
void play(Driver& d);

}  // namespace app::lion
