#pragma once
// Asset handles, the asset search path and file access. Art and sounds are named in scene files
// by a path relative to the data folder ("art/hall/door.svg", "sounds/door.wav").
//
// Every asset and scene file is read through SDL's file streams, so the same code reads plain
// files on a desktop and the assets packed inside an Android application package (where a
// relative path is looked up in the package's assets/ folder).
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct Sprite {
    std::string path;  // empty: no sprite
    bool empty() const { return path.empty(); }
    friend bool operator==(const Sprite& a, const Sprite& b) { return a.path == b.path; }
};

struct AudioClip {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const AudioClip& a, const AudioClip& b) { return a.path == b.path; }
};

// Any other asset named by path (animator controllers); the loader checks that it exists.
struct AssetPath {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const AssetPath& a, const AssetPath& b) { return a.path == b.path; }
};

namespace assets {
// Folders searched in order for an asset path. Set by the front end at start-up; empty until
// then (nothing is compiled in). An empty root means paths as they stand (relative to the
// working folder, or to the package's assets inside an Android package).
void setSearchPath(std::vector<std::string> roots);
const std::vector<std::string>& searchPath();
// Full file path of an asset, or nothing when no root holds it.
std::optional<std::string> resolve(const std::string& assetPath);
// A sound's file: as resolve(), but a data folder may ship a clip compressed, so for `x.wav` a
// `x.ogg` beside it is taken where the WAV is not there (the browser build's data).
std::optional<std::string> resolveSound(const std::string& assetPath);
// Folder of the scene files.
void setSceneDir(std::string dir);
const std::string& sceneDir();

// The whole content of a file, read through SDL's file streams; nothing when it cannot be
// opened or read.
std::optional<std::string> readFile(const std::string& file);
// Whether a file can be opened for reading (through the same streams).
bool fileExists(const std::string& file);
// The names of the files in a folder. Where the folder cannot be listed (inside an application
// package), the names are read from the folder's "files.list", one a line.
std::vector<std::string> listFolder(const std::string& dir);

// The data folder: the one that holds scenes/, art/, anim/ and sounds/. Found in this order:
// the explicit folder (a command-line option), the environment variable SMILE_SAFARI_DATA,
// then beside the executable: <base>/../share/smile-safari (an install), <base>/assets (the
// build folder), <base> itself. A candidate counts when it holds scenes/0-*.json. Returns the
// folder, or nothing with the list of places tried in `tried`.
std::optional<std::string> findDataDir(const std::string& explicitDir, std::string* tried = nullptr);
// Sets the search path to the data folder and the scene folder to its scenes/.
void useDataDir(const std::string& dir);
}  // namespace assets

}  // namespace eng
