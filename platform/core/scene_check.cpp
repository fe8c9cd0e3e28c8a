// The scene check: the loader's faults for every scene file, plus the animator controllers
// the scenes name (any Asset field), read by the animator's own parser. Every art file the
// scenes and controllers name is read as the canvas reads it, and every sound as the audio
// part does. The readers are lent by those parts (CheckReaders); one that is missing (a build
// without that part) skips its files.
#include "platform/core/scene_check.h"

#include <map>
#include <set>
#include <ostream>

#include "platform/core/assets.h"
#include "platform/core/scene.h"
#include "platform/core/text.h"

namespace eng {

CheckReaders& checkReaders() {
    static CheckReaders r;
    return r;
}

namespace {

// Where each asset is first used, by kind: controllers (any Asset field), art, sounds.
struct Uses {
    std::map<std::string, std::string> controllers, art, sounds;
};

void collectAssets(const ObjectDesc& o, const std::string& file, const std::string& prefix, size_t index, Uses& uses) {
    std::string seg = !o.id.empty() ? o.id : !o.name.empty() ? o.name : "[" + std::to_string(index) + "]";
    std::string path = prefix.empty() ? seg : prefix + "/" + seg;
    for (const ComponentDesc& c : o.components)
        for (const ComponentDesc::Field& f : c.fields) {
            if (!f.info) continue;
            const std::string use = file + ": " + path + ": " + c.type + "." + f.name;
            if (auto* a = std::get_if<AssetPath>(&f.value); a && !a->empty()) uses.controllers.emplace(a->path, use);
            if (auto* a = std::get_if<Sprite>(&f.value); a && !a->empty()) uses.art.emplace(a->path, use);
            if (auto* a = std::get_if<AudioClip>(&f.value); a && !a->empty()) uses.sounds.emplace(a->path, use);
            if (auto* list = std::get_if<std::vector<Sprite>>(&f.value))
                for (const Sprite& a : *list)
                    if (!a.empty()) uses.art.emplace(a.path, use);
        }
    for (size_t i = 0; i < o.children.size(); ++i) collectAssets(o.children[i], file, path, i, uses);
}

}  // namespace

int checkScenes(const std::string& sceneDir, std::ostream& out, int buildIndices) {
    const CheckReaders& readers = checkReaders();
    int faults = 0;
    std::set<std::string> reported;
    auto report = [&](std::string line) {
        // One line each, whatever a file held; a fault the loader named already is not repeated.
        for (char& ch : line)
            if (ch == '\n' || ch == '\r') ch = ' ';
        if (!reported.insert(line).second) return;
        out << line << '\n';
        ++faults;
    };

    // Two files for one build index would make the choice of scene silent.
    std::map<int, std::vector<std::string>> byIndex;
    for (const std::string& name : assets::listFolder(sceneDir)) {
        std::string sceneName;
        int index;
        if (splitSceneName(name, index, sceneName)) byIndex[index].push_back(name);
    }
    for (auto& [index, names] : byIndex)
        if (names.size() > 1) {
            std::string list;
            for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
            report(sceneDir + ": build index " + std::to_string(index) + " has more than one scene file: " + list);
        }

    std::map<int, std::string> files = sceneFiles(sceneDir);
    if (files.empty()) report(sceneDir + ": no scene files (\"<index>-<name>.json\")");
    // A scene the game loads by its build index must be there.
    for (int index = 0; index < buildIndices; ++index)
        if (!files.empty() && !files.count(index))
            report(sceneDir + ": no scene file for build index " + std::to_string(index) + " (\"" +
                   std::to_string(index) + "-<name>.json\")");

    Uses uses;
    for (auto& [index, path] : files) {
        LoadResult r = loadSceneFile(path);
        for (const std::string& f : r.faults) report(f);
        // A file with faults still has its controllers and art checked, as far as it could be read.
        const SceneDesc* scene = r.scene ? r.scene.get() : r.partial.get();
        if (!scene) continue;
        const std::string& file = scene->file;
        for (size_t i = 0; i < scene->objects.size(); ++i) collectAssets(scene->objects[i], file, "", i, uses);
        for (size_t i = 0; i < scene->templates.size(); ++i)
            collectAssets(scene->templates[i], file, "templates", i, uses);
    }
    const auto& controllers = uses.controllers;
    for (auto& [asset, use] : controllers) {
        auto full = assets::resolve(asset);
        if (!full) {
            report(use + ": missing asset " + eng::quoted(asset));
            continue;
        }
        std::optional<std::string> text = assets::readFile(*full);
        if (!text) {
            report(asset + ": cannot open the file (used by " + use + ")");
            continue;
        }
        if (!readers.controller) continue;
        std::vector<std::pair<std::string, std::string>> art;
        auto faults = readers.controller(*text, art);
        for (const std::string& f : faults) report(asset + ": " + f + " (used by " + use + ")");
        if (faults.empty())
            for (auto& [path, where] : art) uses.art.emplace(path, asset + ": " + where);
    }
    // Art must rasterise and sounds must be readable, or the game shows or plays nothing.
    for (auto& [asset, use] : uses.art) {
        auto full = assets::resolve(asset);
        std::optional<std::string> bytes = full ? assets::readFile(*full) : std::nullopt;
        std::string why = !full ? "missing art" : !bytes ? "cannot read the file" : readers.art ? readers.art(*bytes) : "";
        if (!why.empty()) report(asset + ": " + why + " (used by " + use + ")");
    }
    for (auto& [asset, use] : uses.sounds) {
        auto full = assets::resolveSound(asset);
        std::string why = !full ? "missing sound" : readers.sound ? readers.sound(*full) : "";
        if (!why.empty()) report(asset + ": " + why + " (used by " + use + ")");
    }

    out << "checked " << files.size() << " scene file" << (files.size() == 1 ? "" : "s") << " and "
        << controllers.size() << " controller" << (controllers.size() == 1 ? "" : "s") << ": "
        << (faults == 0 ? std::string("no faults") : std::to_string(faults) + " fault" + (faults == 1 ? "" : "s"))
        << '\n';
    return faults;
}

}  // namespace eng
