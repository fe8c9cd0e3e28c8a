#pragma once
// Scene files: JSON, one per scene, objects nested as children, components with their fields
// by exact field name, references by object id, art and sounds by asset path.
//
// The loader checks the whole file before anything runs (unknown component or field, wrong
// type, dangling reference, missing asset, duplicate id). Each fault is one line:
//   <file>: <object path>: <component>.<field>: <what is wrong>
// A scene with any fault is never instantiated.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace eng {

struct ComponentDesc {
    std::string type;
    // Field values as checked by the loader. Object references are kept as ids and
    // resolved when the scene is instantiated.
    struct Field {
        std::string name;
        const FieldInfo* info = nullptr;
        FieldValue value;                 // for references: unused
        std::vector<std::string> refIds;  // Object / ComponentRef / ObjectList: the ids
    };
    std::vector<Field> fields;
};

struct ObjectDesc {
    std::string id;     // unique in the file; may be empty
    std::string name;
    std::string tag;
    int layer = 0;
    bool active = true;
    bool kept = false;  // survives scene loads
    Vec3 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

struct SceneDesc {
    std::string file;   // for messages
    int buildIndex = -1;
    std::string name;
    std::vector<ObjectDesc> objects;    // roots, in file order
    std::vector<ObjectDesc> templates;  // outside the scene tree, copied at run time
};

struct LoadResult {
    std::shared_ptr<SceneDesc> scene;  // null when there were faults
    std::vector<std::string> faults;   // one line each
    // With faults: what could be read of the file all the same (never loaded; the scene check
    // still checks the assets it names). Null when the file is not JSON at all.
    std::shared_ptr<SceneDesc> partial;
    // With lenient assets only: the art, sounds and controllers not found, one line each; the
    // scene is still usable (those draw nothing or stay silent).
    struct Missing {
        std::string asset;  // the path as written
        std::string line;   // the message
    };
    std::vector<Missing> missingAssets;
};

// Reads and checks a scene file. A missing asset is a fault, unless `lenientAssets` (the game
// at run time: a lost art or sound file must not stop a scene).
LoadResult loadSceneFile(const std::string& path, bool lenientAssets = false);
// Checks a scene given as JSON text (tests); `fileName` is used in messages.
LoadResult parseScene(const std::string& jsonText, const std::string& fileName, bool lenientAssets = false);
// The scene files of a folder by build index: "<index>-<name>.json".
std::map<int, std::string> sceneFiles(const std::string& dir);
// "3-panda.json" -> 3 and "panda"; false for any name that is not a scene file's.
bool splitSceneName(const std::string& fileName, int& index, std::string& name);
// The scene file of a build index in `dir`, read and checked (a fault when there is none).
LoadResult loadSceneByIndex(const std::string& dir, int buildIndex, bool lenientAssets = false);

}  // namespace eng
