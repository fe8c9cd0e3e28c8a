#pragma once
// The engine's private state, shared by engine.cpp (objects, frame, scheduler, pointer) and
// instantiate.cpp (scene instantiation, copies of templates, scene loads). Engine code only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <set>
#include <unordered_set>
#include <vector>

#include "platform/core/audio_backend.h"
#include "platform/core/engine.h"
#include "platform/core/hooks.h"
#include "platform/core/scene.h"
#include "platform/core/physics_backend.h"

namespace eng {

struct Engine::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    Engine& engine;

    // Slot table. Index 0 is never used, so a default ObjectRef is always empty. Every new
    // object gets a fresh generation, so handles to an earlier occupant of its slot stay empty.
    struct Slot {
        std::unique_ptr<Object> object;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::vector<uint32_t> freeSlots;
    // Every object in creation order; roots are taken from it in that order.
    std::vector<ObjectRef> creationOrder;
    bool removalPending = false;

    // The components of each pass (hooks.cpp): rebuilt when `shapeVersion` moves past `built`.
    std::shared_ptr<HookSnapshot> hooks, spareHooks;
    uint64_t shapeVersion = 1, hooksBuilt = 0;
    // While a scene is being instantiated, creation hooks wait until every field is set.
    int instantiating = 0;

    // Scheduled operations and delayed routines, by scheduling order.
    struct Scheduled {
        double due = 0;
        ObjectRef object;
        uint32_t slot = 0;
        std::string op;               // operation name (empty for a routine)
        std::function<void()> then;   // routine body
        bool routine = false;
    };
    std::map<uint64_t, Scheduled> scheduled;
    uint64_t nextSequence = 1;

    // Scenes.
    std::map<int, std::shared_ptr<const SceneDesc>> addedScenes;
    bool loadPending = false;
    int pendingIndex = -1;
    std::shared_ptr<const SceneDesc> currentScene;
    int firstScene = 0;                              // where a refused load goes back to
    std::shared_ptr<const SceneDesc> firstSceneDesc;  // as read at its first load
    std::set<std::string> reported;                  // see Engine::firstReport
    std::map<std::string, ObjectRef> sceneIds;  // ids of the current scene and its templates
    // The description each scene-made object came from, for copies.
    struct Source {
        std::shared_ptr<const SceneDesc> scene;
        const ObjectDesc* desc = nullptr;
    };
    std::unordered_map<uint64_t, Source> sources;
    static uint64_t key(ObjectRef r) { return (uint64_t(r.index()) << 32) | r.generation(); }

    // Parts.
    std::unique_ptr<Physics> physics;
    std::unique_ptr<AudioBackend> audio;
    double physicsDebt = 0;

    // Pointer routing.
    bool wasDown = false;
    ObjectRef pressed;        // world object holding the pointer

    std::vector<std::string> diagnostics;

    // ---- engine.cpp ----
    Object* raw(ObjectRef r) const;  // the object even when destroy is pending
    ObjectRef newObject(const std::string& name, ObjectRef parent);
    void collectPreOrder(ObjectRef r, std::vector<ObjectRef>& out, bool includeTemplates) const;
    std::vector<ObjectRef> roots() const;
    void runCreation(Object& o);
    void removeObjectNow(ObjectRef r);  // removes r and its subtree at once
    void removeDestroyed();
    void dropScheduledOf(const std::unordered_set<uint64_t>& objects, bool routinesOnly);
    void stepPhysics();
    void routePointer();
    void runStartAndUpdate();
    void runScheduled();

    // ---- hooks.cpp ----
    std::shared_ptr<HookSnapshot> currentHooks();
    void buildHooks(HookSnapshot& out) const;

    // ---- instantiate.cpp ----
    // Creates the objects of `desc` (and its children) without hooks; records them in `made`.
    ObjectRef build(const ObjectDesc& desc, ObjectRef parent, bool templ, int sceneIndex,
                    const std::shared_ptr<const SceneDesc>& scene, std::map<std::string, ObjectRef>& ids,
                    std::vector<std::pair<ObjectRef, const ObjectDesc*>>& made);
    void setFields(const std::string& file, const std::vector<std::pair<ObjectRef, const ObjectDesc*>>& made,
                   const std::map<std::string, ObjectRef>& ids);
    void instantiate(const std::shared_ptr<const SceneDesc>& scene, int buildIndex);
    ObjectRef copy(ObjectRef templ, Vec3 position);
    // The scene of a build index, or null with the reason in `refused`.
    std::shared_ptr<const SceneDesc> sceneFor(int index, std::string& refused);
    void performLoad();
};

}  // namespace eng
