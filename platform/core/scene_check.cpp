// The scene check: the loader's faults for every scene file, plus the animator controllers
// the scenes name (any Asset field), read as JSON and checked for the shape the animator
// needs: a "states" object and a "default" that names one of them; transitions, when
// present, lead to a state that exists.
#include "platform/core/scene_check.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "platform/core/assets.h"
#include "platform/core/scene.h"

namespace eng {

namespace {

using json = nlohmann::ordered_json;

void collectAssets(const ObjectDesc& o, const std::string& file, const std::string& prefix, size_t index,
                   std::map<std::string, std::string>& uses) {
    std::string seg = !o.id.empty() ? o.id : !o.name.empty() ? o.name : "[" + std::to_string(index) + "]";
    std::string path = prefix.empty() ? seg : prefix + "/" + seg;
    for (const ComponentDesc& c : o.components)
        for (const ComponentDesc::Field& f : c.fields)
            if (f.info && f.info->kind == FieldKind::Asset)
                if (auto* a = std::get_if<AssetPath>(&f.value); a && !a->empty())
                    uses.emplace(a->path, file + ": " + path + ": " + c.type + "." + f.name);
    for (size_t i = 0; i < o.children.size(); ++i) collectAssets(o.children[i], file, path, i, uses);
}

// Faults of one controller file, each without the leading path.
std::vector<std::string> checkController(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {"cannot open the file"};
    std::ostringstream text;
    text << in.rdbuf();
    json root;
    try {
        root = json::parse(text.str());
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
    std::error_code ec;
    for (std::filesystem::directory_iterator it(sceneDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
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

    std::map<std::string, std::string> controllers;  // asset path -> first use
    for (auto& [index, path] : files) {
        LoadResult r = loadSceneFile(path);
        for (const std::string& f : r.faults) report(f);
        if (!r.scene) continue;
        const std::string& file = r.scene->file;
        for (size_t i = 0; i < r.scene->objects.size(); ++i) collectAssets(r.scene->objects[i], file, "", i, controllers);
        for (size_t i = 0; i < r.scene->templates.size(); ++i)
            collectAssets(r.scene->templates[i], file, "templates", i, controllers);
    }
    for (auto& [asset, use] : controllers) {
        auto full = assets::resolve(asset);
        if (!full) {
            report(use + ": missing asset \"" + asset + "\"");
            continue;
        }
        for (const std::string& f : checkController(*full)) report(asset + ": " + f + " (used by " + use + ")");
    }

    out << "checked " << files.size() << " scene file" << (files.size() == 1 ? "" : "s") << " and "
        << controllers.size() << " controller" << (controllers.size() == 1 ? "" : "s") << ": "
        << (faults == 0 ? std::string("no faults") : std::to_string(faults) + " fault" + (faults == 1 ? "" : "s"))
        << '\n';
    return faults;
}

}  // namespace eng
