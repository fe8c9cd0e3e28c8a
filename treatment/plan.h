#pragma once
// The plan flags: every tool station's class-wide hand-over flag `isActive`, by the station's
// class name. The stations live in tools/ and build on treatment/ (station.h, DragScript), so the
// plan's readers here (the current-tool indicators) find the flags by name instead of including
// the stations. Each station defines its flag with PLAN_STATION_FLAG where the class is defined,
// which also joins the class-wide reset, so a station cannot be left out of either.
//
//   // in the station's .cpp file:
//   PLAN_STATION_FLAG(PandaBrush);
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/classwide.h"

namespace plan {

// Called at static initialisation for each station.
void enrol(std::string_view station, bool* flag);
// The flag of a station. A name nobody enrolled writes one diagnostic and reads as a flag that
// stays false, so a misspelt indicator entry shows nothing rather than crashing.
const bool* flag(std::string_view station);
// Every enrolled station, by name.
std::vector<std::string> stations();

// Puts a plan (its stations' names in their order) to its start: every station after the first
// is no longer current. The first one's flag is left to its own start (PickUpBonesScript sets
// it when it starts). A room calls this as it starts, so a visit left half-way by the back
// button leaves nothing that the next visit of the room would act on: each flag keeps its
// meaning and each station its order of steps, but a later step can never run early.
void begin(std::span<const char* const> plan);

}  // namespace plan

// Defines `Station::isActive` (false at program start), enrolled with the class-wide reset and
// with the plan under the station's class name.
#define PLAN_STATION_FLAG(Station)                      \
    ENG_CLASS_WIDE(bool, Station::isActive, false);     \
    static const bool Station##_planFlagEnrolled = (::plan::enrol(#Station, &Station::isActive), true)
