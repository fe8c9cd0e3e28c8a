// The asset search path and the scene folder.
//
// Until the front end sets them, assets are looked up in the build tree's generated assets,
// then in the source tree's assets folder, and scenes in the source tree's scenes folder.
#include "platform/core/assets.h"

#include <filesystem>

namespace eng::assets {

namespace {
std::vector<std::string>& roots() {
    static std::vector<std::string> r{std::string(SMILE_BUILD_DIR) + "/assets", std::string(SMILE_SOURCE_DIR) + "/assets"};
    return r;
}
std::string& sceneFolder() {
    static std::string d = std::string(SMILE_SOURCE_DIR) + "/scenes";
    return d;
}
}  // namespace

void setSearchPath(std::vector<std::string> r) { roots() = std::move(r); }
const std::vector<std::string>& searchPath() { return roots(); }

std::optional<std::string> resolve(const std::string& assetPath) {
    if (assetPath.empty()) return std::nullopt;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(assetPath);
    if (p.is_absolute()) {
        if (fs::is_regular_file(p, ec)) return p.string();
        return std::nullopt;
    }
    for (const auto& root : roots()) {
        fs::path full = fs::path(root) / p;
        if (fs::is_regular_file(full, ec)) return full.string();
    }
    return std::nullopt;
}

void setSceneDir(std::string dir) { sceneFolder() = std::move(dir); }
const std::string& sceneDir() { return sceneFolder(); }

}  // namespace eng::assets
