// The scene check: the loader's faults for every scene file, plus the animator controllers
// the scenes name (any Asset field), read as JSON and checked for the shape the animator
// needs: a "states" object and a "default" that names one of them; transitions, when
// present, lead to a state that exists. Every art file the scenes and controllers name is
// rasterised once, as the canvas does it, and every WAV file's header is read.
#include "platform/core/scene_check.h"

#include <nlohmann/json.hpp>

#include <map>
#include <ostream>
#include <set>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/audio/audio_internal.h"
#include "platform/core/assets.h"
#include "platform/core/scene.h"

namespace eng {

namespace {

using json = nlohmann::ordered_json;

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

// What is wrong with an art file: it must rasterise as the canvas does it. Empty when fine.
std::string artFault(const std::string& file) {
    auto read = assets::readFile(file);
    if (!read) return "cannot read the file";
    const std::string& bytes = *read;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 16, 16);
    if (!s) return std::string("cannot be read as SVG (") + IMG_GetError() + ")";
    SDL_FreeSurface(s);
    return {};
}

// The art a controller's sprite keys name, with where they are named.
void controllerArt(const std::string& asset, const std::string& file, std::map<std::string, std::string>& art) {
    json root = json::parse(assets::readFile(file).value_or(std::string()), nullptr, false);
    if (!root.is_object() || !root.contains("states") || !root["states"].is_object()) return;
    for (auto& [name, st] : root["states"].items()) {
        if (!st.is_object() || !st.contains("sprite") || !st["sprite"].is_array()) continue;
        for (const json& key : st["sprite"])
            if (key.is_array() && key.size() == 2 && key[1].is_string() && !key[1].get<std::string>().empty())
                art.emplace(key[1].get<std::string>(), asset + ": states." + name + ".sprite");
    }
}

// Faults of one controller file, each without the leading path.
std::vector<std::string> checkController(const std::string& file) {
    auto text = assets::readFile(file);
    if (!text) return {"cannot open the file"};
    json root;
    try {
        root = json::parse(*text);
    } catch (const json::parse_error& e) {
        return {std::string("invalid JSON: ") + e.what()};
    }
    std::vector<std::string> faults;
    if (!root.is_object()) return {"expected a JSON object"};
    auto states = root.find("states");
    if (states == root.end() || !states->is_object() || states->empty()) {
        faults.push_back("states: expected an object of named states");
        return faults;
    }
    for (auto& [name, st] : states->items())
        if (!st.is_object()) faults.push_back("states." + name + ": expected an object");
    auto def = root.find("default");
    if (def == root.end() || !def->is_string()) faults.push_back("default: expected the name of a state");
    else if (!states->contains(def->get<std::string>()))
        faults.push_back("default: \"" + def->get<std::string>() + "\" is not one of its states");
    if (auto p = root.find("parameters"); p != root.end() && !p->is_object())
        faults.push_back("parameters: expected an object of integer defaults");
    if (auto t = root.find("transitions"); t != root.end()) {
        if (!t->is_array()) {
            faults.push_back("transitions: expected a list");
        } else {
            for (size_t i = 0; i < t->size(); ++i) {
                const json& tr = (*t)[i];
                auto to = tr.is_object() ? tr.find("to") : tr.end();
                if (!tr.is_object() || to == tr.end() || !to->is_string())
                    faults.push_back("transitions[" + std::to_string(i) + "]: expected an object with \"to\"");
                else if (!states->contains(to->get<std::string>()))
                    faults.push_back("transitions[" + std::to_string(i) + "].to: \"" + to->get<std::string>() +
                                     "\" is not one of its states");
            }
        }
    }
    return faults;
}

}  // namespace

int checkScenes(const std::string& sceneDir, std::ostream& out) {
    int faults = 0;
    auto report = [&](const std::string& line) {
        out << line << '\n';
        ++faults;
    };

    // Two files for one build index would make the choice of scene silent.
    std::map<int, std::vector<std::string>> byIndex;
    for (const std::string& name : assets::listFolder(sceneDir)) {
        size_t dash = name.find('-');
        if (dash == std::string::npos || dash == 0 || name.size() < 5 || name.substr(name.size() - 5) != ".json") continue;
        if (name.find_first_not_of("0123456789") != dash) continue;
        byIndex[std::stoi(name.substr(0, dash))].push_back(name);
    }
    for (auto& [index, names] : byIndex)
        if (names.size() > 1) {
            std::string list;
            for (auto& n : names) list += (list.empty() ? "" : ", ") + n;
            report(sceneDir + ": build index " + std::to_string(index) + " has more than one scene file: " + list);
        }

    std::map<int, std::string> files = sceneFiles(sceneDir);
    if (files.empty()) report(sceneDir + ": no scene files (\"<index>-<name>.json\")");

    Uses uses;
    for (auto& [index, path] : files) {
        LoadResult r = loadSceneFile(path);
        for (const std::string& f : r.faults) report(f);
        if (!r.scene) continue;
        const std::string& file = r.scene->file;
        for (size_t i = 0; i < r.scene->objects.size(); ++i) collectAssets(r.scene->objects[i], file, "", i, uses);
        for (size_t i = 0; i < r.scene->templates.size(); ++i)
            collectAssets(r.scene->templates[i], file, "templates", i, uses);
    }
    const auto& controllers = uses.controllers;
    for (auto& [asset, use] : controllers) {
        auto full = assets::resolve(asset);
        if (!full) {
            report(use + ": missing asset \"" + asset + "\"");
            continue;
        }
        auto faults = checkController(*full);
        for (const std::string& f : faults) report(asset + ": " + f + " (used by " + use + ")");
        if (faults.empty()) controllerArt(asset, *full, uses.art);
    }
    // Art must rasterise and sounds must be readable, or the game shows or plays nothing.
    for (auto& [asset, use] : uses.art) {
        auto full = assets::resolve(asset);
        std::string why = full ? artFault(*full) : "missing art";
        if (!why.empty()) report(asset + ": " + why + " (used by " + use + ")");
    }
    for (auto& [asset, use] : uses.sounds) {
        auto full = assets::resolve(asset);
        const bool wav = asset.size() > 4 && asset.compare(asset.size() - 4, 4, ".wav") == 0;
        std::string why = !full ? "missing sound" : wav && !(audio_detail::wavLength(*full) > 0) ? "not a WAV file with sound in it" : "";
        if (!why.empty()) report(asset + ": " + why + " (used by " + use + ")");
    }

    out << "checked " << files.size() << " scene file" << (files.size() == 1 ? "" : "s") << " and "
        << controllers.size() << " controller" << (controllers.size() == 1 ? "" : "s") << ": "
        << (faults == 0 ? std::string("no faults") : std::to_string(faults) + " fault" + (faults == 1 ? "" : "s"))
        << '\n';
    return faults;
}

}  // namespace eng
