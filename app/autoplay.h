#pragma once
// The game plays itself through pointer input: one small script per scene, chosen by build
// index. A script does its part of the scene (a tap, a drag) and returns; the runner then waits
// for the next scene load, and runs the scene's script again if no load comes for a minute.
//
// A patient's script registers itself by the patient's name (its row in flow/patients.h), from
// any file of the app library:
//   static app::AutoplayScript pandaScript("panda", [](app::Driver& d) { ... });
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "app/driver.h"

namespace app {

using SceneScript = std::function<void(Driver&)>;

// Build index -> script. Scenes without one are left to run by themselves.
std::map<int, SceneScript>& autoplayScripts();

// Treatment rooms whose script plays the treatment through (registered with AutoplayScript);
// the others only look around and tap the back button.
std::set<int>& playableTreatments();

struct AutoplayScript {
    // The script of the patient's treatment room; a name without a row in the patient table is
    // named on standard error and registers nothing.
    AutoplayScript(std::string_view patient, SceneScript script);
};

// The hall: wait a moment, then tap the seated patient that is shown.
void hallScript(Driver& d);
// A treatment room for now: wait about 3 s, then tap the back button.
void backButtonScript(Driver& d);

// Runs the scripts scene after scene until a stop condition throws out of the frame function.
// `between`, when set, runs before each scene's script (the monkey's bursts).
void runAutoplay(Driver& d, const SceneScript& between = {});

}  // namespace app
