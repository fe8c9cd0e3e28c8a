#pragma once
// Routines every tool station shares: the bar's step, the star burst guard, the tray's slide and slot changes,
// and the ways a treatment ends. Each station class keeps its own class-wide fields and calls
// these in its own order of steps; the routines only do the common mechanics.
//
// The tray is an object with an Animator whose integer parameter "back" drives it: 1 slides it
// out of view downward, 0 brings it back. Its children are the slots, indexed from 0.
#include <initializer_list>

#include "platform/platform.h"

namespace station {

// Spawns a copy of the stars' object at `at` (identity rotation) unless `holder` still names a
// live copy; the new copy is stored in `holder`. True when a burst was spawned.
bool burst(eng::ObjectRef& holder, const eng::Ref<eng::ParticleSystem>& stars, eng::Vec3 at);
bool burst(eng::ObjectRef& holder, eng::ObjectRef starsObject, eng::Vec3 at);

// The bar's step: adds `step` to the fill amount (the image keeps it within 0..1), then tests
// the result for exact single-precision equality with `completion` (1.0 after steps of 0.5;
// 0.99 after three steps of 0.33). True when the step completed the bar.
bool fillStep(const eng::Ref<eng::Image>& bar, float step, float completion);
// Exact single-precision test of the bar against its completion value, without a step.
bool reached(const eng::Ref<eng::Image>& bar, float completion);

// Lowers the alpha of the sprite on `target` by `amount` (a station's rate times the frame
// time), never clamped. Returns the alpha after the step.
float fade(eng::ObjectRef target, float amount);

// A drill's physics step on a cavity it works on: shows `anim` and fades the cavity by `amount`.
// Once the cavity has faded out, and no burst is held, removes it in the drills' usual order:
// _Cavity stops, the chime plays, the cavity is hidden, the bar steps, `anim` is hidden, stars
// burst at `at`. True when that removal completed the bar.
bool drillAway(eng::ObjectRef cavity, eng::Vec3 at, float amount, eng::ObjectRef anim, const eng::Ref<eng::Image>& bar,
               float step, float completion, eng::ObjectRef& holder, const eng::Ref<eng::ParticleSystem>& stars);

// "back" = 1: the tray slides out of view.
void backTray(eng::ObjectRef tray);

// Deactivates the slots in `off`, then activates those in `on` (each list in ascending order),
// then sets "back" = 0 so the tray comes back showing the new tools.
void changeSlots(eng::ObjectRef tray, std::initializer_list<int> off, std::initializer_list<int> on);

// The end of a treatment. Each sets ZoomInScript::zoomOut and hides the stage's objects, in the
// order named:
//   zoomOut, tray, table           (a station that hid the mouth itself earlier)
void endTreatment(eng::ObjectRef tray, eng::ObjectRef table);
//   zoomOut, mouth, tray, table
void endTreatment(eng::ObjectRef mouth, eng::ObjectRef tray, eng::ObjectRef table);
//   mouth, table, tray, then zoomOut
void hideAllThenEnd(eng::ObjectRef mouth, eng::ObjectRef table, eng::ObjectRef tray);

}  // namespace station
