#pragma once
// The scene check behind --check-scenes: every scene file of a folder is loaded and checked,
// every animator controller those scenes name is read and its shape checked, and every art and
// sound file they (and the controllers) name is read as the game would read it.
#include <iosfwd>
#include <string>

namespace eng {

// Prints one line per fault and a summary line on `out`; returns the number of faults.
// Asset paths are resolved through eng::assets, so its search path must be set first.
int checkScenes(const std::string& sceneDir, std::ostream& out);

}  // namespace eng
