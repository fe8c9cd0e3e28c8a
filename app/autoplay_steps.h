#pragma once
// The moves every patient's autoplay makes with a tool, by pointer input alone.
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/driver.h"

namespace app {

// One step of a patient's treatment as autoplay plays it, in the plan's order.
struct Step {
    const char* name;         // "pickBones": for messages and test names
    const char* waitFor;      // the tool the tray must bring first; nullptr: it is there already
    void (*play)(Driver&);
    bool (*due)() = nullptr;  // nullptr: always played; else false once it is done (a monkey)
};

// Plays the steps in turn, from the zoom-in on; false when a tool the tray should bring did not
// come (the step and those after it are not played).
bool playSteps(Driver& d, std::span<const Step> steps);

// Waits until the tool is shown in the tray and the tray has finished sliding in.
bool waitForTool(Driver& d, const char* tool);

// The centre of the named object, in world units.
eng::Vec2 at(Driver& d, const char* name);

// Where the pointer holds `tool` so that its working part (the collider that meets targets; the
// grip only takes presses) lies on `target`.
eng::Vec2 aim(Driver& d, const char* tool, eng::Vec2 target);

// Presses the tool in its slot and holds it on each target until `gone` (the target itself, or
// the part of it the tool clears) has disappeared, dragging from one target to the next.
void workOn(Driver& d, const char* tool, std::initializer_list<std::pair<const char*, const char*>> targets);

// Presses the tool in its slot and touches each target in turn for `seconds`.
void touchEach(Driver& d, const char* tool, std::initializer_list<const char*> targets, float seconds);

// Presses the tool (a clean tooth) and holds it on `target` until the tool has put itself away.
void fitInto(Driver& d, const char* tool, const char* target);

// The dustbin (named "Dustbin") that the pickers carry bones and bad teeth into.
// Names of the objects hanging on the tool whose tag is one of `tags`.
std::vector<std::string> carried(Driver& d, const char* tool, const std::vector<std::string>& tags);

// Presses the picker, takes `item` off the teeth and carries whatever the picker then holds
// into the dustbin, one item after the other; lets go once they lie in the bin. False when the
// picker took nothing.
bool binOne(Driver& d, const char* picker, const char* item);

// Bins the named items (bones or bad teeth) that are left, nearest the picker first, until
// none is left.
void binAll(Driver& d, const char* picker, std::initializer_list<const char*> items);

}  // namespace app
