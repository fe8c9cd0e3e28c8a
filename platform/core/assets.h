#pragma once
// Asset handles and the asset search path. Art and sounds are named in scene files by a path
// relative to the assets folder ("art/hall/door.svg", "sounds/door.wav"). Generated assets
// (the synthesised sounds) live in the build tree and are found first.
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
// Folders searched in order for an asset path. Set by the front end at start-up.
void setSearchPath(std::vector<std::string> roots);
const std::vector<std::string>& searchPath();
// Full file path of an asset, or nothing when no root holds it.
std::optional<std::string> resolve(const std::string& assetPath);
// Folder of the scene files.
void setSceneDir(std::string dir);
const std::string& sceneDir();
}  // namespace assets

}  // namespace eng
