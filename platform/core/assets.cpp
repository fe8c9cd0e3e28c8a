// The asset search path, the scene folder, and file access through the platform's file streams
// (platform/core/file_streams.h; SDL's, so packed Android assets read the same way).
//
// Nothing is compiled in: until the front end sets them, the search path is empty and the
// scene folder is "scenes" as it stands. The data folder is found at start-up relative to the
// executable (SDL's base path), so an install and the build folder both work from any working
// folder.
#include "platform/core/assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/file_streams.h"

namespace eng::assets {

namespace {
std::vector<std::string>& roots() {
    static std::vector<std::string> r;
    return r;
}
std::string& sceneFolder() {
    static std::string d = "scenes";
    return d;
}
std::string join(const std::string& root, const std::string& path) {
    if (root.empty()) return path;
    if (root.back() == '/') return root + path;
    return root + "/" + path;
}
bool isAbsolute(const std::string& p) { return !p.empty() && p.front() == '/'; }
}  // namespace

void setSearchPath(std::vector<std::string> r) { roots() = std::move(r); }
const std::vector<std::string>& searchPath() { return roots(); }

bool fileExists(const std::string& file) {
    if (file.empty()) return false;
    // A folder opens as a stream on some systems: only regular files count where that can be
    // asked (inside a package a path that opens is always a file).
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return false;
    return streams::canOpen(file);
}

std::optional<std::string> readFile(const std::string& file) {
    if (file.empty()) return std::nullopt;
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return std::nullopt;
    return streams::readAll(file);
}

std::optional<std::string> resolve(const std::string& assetPath) {
    if (assetPath.empty()) return std::nullopt;
    if (isAbsolute(assetPath)) {
        if (fileExists(assetPath)) return assetPath;
        return std::nullopt;
    }
    for (const auto& root : roots()) {
        std::string full = join(root, assetPath);
        if (fileExists(full)) return full;
    }
    return std::nullopt;
}

std::optional<std::string> resolveSound(const std::string& assetPath) {
    if (auto file = resolve(assetPath)) return file;
    const std::string wav = ".wav";
    if (assetPath.size() <= wav.size() || assetPath.compare(assetPath.size() - wav.size(), wav.size(), wav) != 0)
        return std::nullopt;
    return resolve(assetPath.substr(0, assetPath.size() - wav.size()) + ".ogg");
}

void setSceneDir(std::string dir) { sceneFolder() = std::move(dir); }
const std::string& sceneDir() { return sceneFolder(); }

std::vector<std::string> listFolder(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) {
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    } else if (auto list = readFile(join(dir, "files.list"))) {
        size_t start = 0;
        while (start < list->size()) {
            size_t end = list->find('\n', start);
            if (end == std::string::npos) end = list->size();
            std::string name = list->substr(start, end - start);
            while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
            if (!name.empty() && name.find('/') == std::string::npos) names.push_back(name);
            start = end + 1;
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
// A data folder holds at least the hall's scene file.
bool holdsScenes(const std::string& dir) {
    for (const std::string& name : listFolder(join(dir, "scenes")))
        if (name.rfind("0-", 0) == 0 && name.size() > 7 && name.substr(name.size() - 5) == ".json") return true;
    return false;
}
}  // namespace

std::optional<std::string> findDataDir(const std::string& explicitDir, std::string* tried) {
    std::vector<std::string> candidates;
    if (!explicitDir.empty()) {
        // An explicit folder is the only one looked at: a wrong one must not be hidden.
        candidates.push_back(explicitDir);
    } else {
#ifdef __ANDROID__
        // Inside the application package the data are the package's assets, by relative path.
        candidates.push_back("");
#endif
        if (const char* env = std::getenv("SMILE_SAFARI_DATA"); env && *env) {
            candidates.push_back(env);
        } else if (std::string b = streams::basePath(); !b.empty()) {  // ends with a separator
            candidates.push_back(b + "../share/smile-safari");
            candidates.push_back(b + "assets");
            candidates.push_back(b.size() > 1 ? b.substr(0, b.size() - 1) : b);
        }
    }
    std::string list;
    for (const std::string& c : candidates) {
        if (holdsScenes(c)) {
            std::error_code ec;
            auto canon = std::filesystem::weakly_canonical(c, ec);
            return ec ? c : canon.string();
        }
        list += (list.empty() ? "" : ", ") + c;
    }
    if (tried) *tried = list.empty() ? "(no candidate: the folder of the executable could not be found)" : list;
    return std::nullopt;
}

void useDataDir(const std::string& dir) {
    setSearchPath({dir});
    setSceneDir(join(dir, "scenes"));
}

}  // namespace eng::assets
