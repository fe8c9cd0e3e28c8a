#pragma once
// The plan flags: every tool station's class-wide hand-over flag `isActive`, by the station's
// class name. The stations live in tools/ and build on treatment/ (station.h, DragScript), so the
// plan's readers here (the current-tool indicators) find the flags by name instead of including
// the stations; tools/planFlags.cpp enrols them all.
#include <string>
#include <string_view>
#include <vector>

namespace plan {

// Called at static initialisation for each station.
void enrol(std::string_view station, bool* flag);
// The flag of a station. A name nobody enrolled writes one diagnostic and reads as a flag that
// stays false, so a misspelt indicator entry shows nothing rather than crashing.
const bool* flag(std::string_view station);
// Every enrolled station, by name.
std::vector<std::string> stations();

}  // namespace plan
