#pragma once
// The scene check behind --check-scenes: every scene file of a folder is loaded and checked,
// every animator controller those scenes name is read and its shape checked, and every art and
// sound file they (and the controllers) name is read as the game would read it.
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// Prints one line per fault and a summary line on `out`; returns the number of faults.
// `buildIndices` > 0: every build index from 0 below it must have its scene file.
// Asset paths are resolved through eng::assets, so its search path must be set first.
int checkScenes(const std::string& sceneDir, std::ostream& out, int buildIndices = 0);

// The check reads each format with the code of the part of the engine that owns it; those parts
// lend their readers here at start-up (static initialisers), so the check never keeps a copy.
struct CheckReaders {
    // Faults of an animator controller (its file's text), each without the leading path; and the
    // art its keys name, with where ("states.walk.sprite").
    std::vector<std::string> (*controller)(const std::string& text,
                                            std::vector<std::pair<std::string, std::string>>& art) = nullptr;
    // Why the bytes of an art file cannot be drawn; empty when they can.
    std::string (*art)(const std::string& bytes) = nullptr;
    // Why a sound file cannot be played; empty when it can.
    std::string (*sound)(const std::string& file) = nullptr;
};
CheckReaders& checkReaders();

}  // namespace eng
