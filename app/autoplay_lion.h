#pragma once
// The lion's treatment as a child plays it, by pointer input alone. The lion's autoplay runs
// the steps in order; the lion's play-through test runs them one by one and checks what a
// player sees between them.
#include <string>
#include <vector>

#include "app/autoplay_steps.h"

namespace app::lion {

using app::waitForTool;

// Names of the objects hanging on the tool whose tag is one of `tags`.
std::vector<std::string> carried(Driver& d, const char* tool, const std::vector<std::string>& tags);

// Presses the picker, takes `item` off the teeth and carries whatever the picker then holds
// into the dustbin, one item after the other; lets go once they lie in the bin. False when the
// picker took nothing.
bool binOne(Driver& d, const char* picker, const char* item);

void pickBones(Driver& d);   // the four bones into the dustbin
void brushPlaque(Driver& d); // the two plaques
void pullTeeth(Driver& d);   // the three bad teeth into the dustbin
void fitTooth(Driver& d, int k);  // clean tooth k into gap k
void fitTeeth(Driver& d);    // all three
void pasteSpots(Driver& d);  // the tube on each spot
void dryPaste(Driver& d);    // the fan on each pasted spot

// All of it, from the zoom-in to the last tool.
void play(Driver& d);

}  // namespace app::lion
