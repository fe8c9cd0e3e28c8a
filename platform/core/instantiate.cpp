// Scene instantiation, copies of templates, and scene loads.
//
// A scene is built in three passes: every object (scene tree, then templates) is created in
// file order with its components and no hooks; then every field is set, object ids resolved
// against the scene's ids; then creation hooks run for the objects active in hierarchy, in
// file order. A copy of a template is built the same way from the template's description:
// ids inside the template name the copy's own objects, other ids the scene's objects.
#include <iostream>

#include "platform/core/assets.h"
#include "platform/core/engine_impl.h"
#include "platform/core/registry.h"
#include "platform/frontend.h"

namespace eng {

namespace {
std::string where(const std::string& file, const ObjectDesc& d) {
    return file + ": " + (d.id.empty() ? d.name : d.id);
}
}  // namespace

ObjectRef Engine::Impl::build(const ObjectDesc& desc, ObjectRef parent, bool templ, int sceneIndex,
                              const std::shared_ptr<const SceneDesc>& scene, std::map<std::string, ObjectRef>& ids,
                              std::vector<std::pair<ObjectRef, const ObjectDesc*>>& made) {
    ObjectRef r = newObject(desc.name.empty() ? desc.id : desc.name, parent);
    Object& o = *raw(r);
    o.tag = desc.tag;
    o.layer = desc.layer;
    o.localPosition = desc.position;
    o.localRotation = desc.rotation;
    o.localScale = desc.scale;
    o.id = desc.id;
    o.sceneIndex = sceneIndex;
    o.isTemplate = templ;
    // A template's root is inactive: it never runs, draws or collides; copies are active.
    o.setActiveFlagRaw(templ && !parent.index() ? false : desc.active);
    o.keptAcrossLoads = desc.kept && !parent.index() && !templ;
    if (!desc.id.empty()) ids[desc.id] = r;
    sources[key(r)] = Source{scene, &desc};
    made.emplace_back(r, &desc);
    for (const ComponentDesc& cd : desc.components) {
        const TypeInfo* info = Registry::instance().find(cd.type);
        if (!info || !info->create) {
            eng::diagnostic(where(scene ? scene->file : "", desc) + ": " + cd.type + ": unknown component type");
            continue;
        }
        raw(r)->addComponent(info->create(), &info->name);
    }
    for (const ObjectDesc& child : desc.children) build(child, r, templ, sceneIndex, scene, ids, made);
    return r;
}

void Engine::Impl::setFields(const std::string& file, const std::vector<std::pair<ObjectRef, const ObjectDesc*>>& made,
                             const std::map<std::string, ObjectRef>& ids) {
    for (auto& [r, d] : made) {
        uint32_t slot = 0;
        for (const ComponentDesc& cd : d->components) {
            const TypeInfo* info = Registry::instance().find(cd.type);
            if (!info || !info->create) continue;  // reported when built
            Object* o = raw(r);
            Component* c = o ? o->componentAt(slot++) : nullptr;
            if (!c) continue;
            for (const ComponentDesc::Field& f : cd.fields) {
                std::string at = where(file, *d) + ": " + cd.type + "." + f.name + ": ";
                const FieldInfo* fi = info->findField(f.name);
                if (!fi) fi = f.info;
                if (!fi) {
                    eng::diagnostic(at + "unknown field");
                    continue;
                }
                auto lookup = [&](const std::string& id) -> ObjectRef {
                    if (id.empty()) return {};
                    auto it = ids.find(id);
                    if (it != ids.end()) return it->second;
                    eng::diagnostic(at + "no object with id '" + id + "'");
                    return {};
                };
                FieldValue v;
                switch (fi->kind) {
                    case FieldKind::Object:
                    case FieldKind::ComponentRef:
                        v = f.refIds.empty() ? ObjectRef{} : lookup(f.refIds.front());
                        break;
                    case FieldKind::ObjectList: {
                        std::vector<ObjectRef> list;
                        for (const std::string& id : f.refIds) list.push_back(lookup(id));
                        v = std::move(list);
                        break;
                    }
                    default:
                        v = f.value;
                }
                try {
                    fi->set(*c, v);
                } catch (const std::exception& e) {
                    eng::diagnostic(at + "cannot be set (" + e.what() + ")");
                }
            }
        }
    }
}

void Engine::Impl::instantiate(const std::shared_ptr<const SceneDesc>& scene, int buildIndex) {
    ++instantiating;
    engine.sceneIndex_ = buildIndex;
    currentScene = scene;
    sceneIds.clear();
    std::vector<std::pair<ObjectRef, const ObjectDesc*>> made;
    std::vector<ObjectRef> newRoots;
    for (const ObjectDesc& d : scene->objects) newRoots.push_back(build(d, {}, false, buildIndex, scene, sceneIds, made));
    for (const ObjectDesc& d : scene->templates) build(d, {}, true, buildIndex, scene, sceneIds, made);
    setFields(scene->file, made, sceneIds);
    --instantiating;
    for (ObjectRef r : newRoots)
        if (Object* o = engine.resolve(r); o && o->activeInHierarchy()) runCreation(*o);
}

ObjectRef Engine::Impl::copy(ObjectRef templ, Vec3 position) {
    Object* t = engine.resolve(templ);
    if (!t) {
        eng::diagnostic("engine", "spawn: the template reference is empty");
        return {};
    }
    auto it = sources.find(key(templ));
    if (it == sources.end()) {
        eng::diagnostic("engine", "spawn: '" + t->name + "' was not made from a scene description and cannot be copied");
        return {};
    }
    Source src = it->second;
    // Ids outside the copied subtree keep naming the scene's objects.
    std::map<std::string, ObjectRef> ids;
    if (src.scene == currentScene) ids = sceneIds;
    std::vector<std::pair<ObjectRef, const ObjectDesc*>> made;
    ++instantiating;
    ObjectRef r = build(*src.desc, {}, false, engine.sceneIndex_, src.scene, ids, made);
    Object& o = *raw(r);
    o.setActiveFlagRaw(true);
    o.keptAcrossLoads = false;
    o.localPosition = position;
    o.localRotation = 0;
    for (auto& m : made) raw(m.first)->id.clear();
    setFields(src.scene ? src.scene->file : "", made, ids);
    --instantiating;
    if (Object* live = engine.resolve(r)) runCreation(*live);
    return r;
}

ObjectRef Engine::spawnCopy(ObjectRef templ, Vec3 position) { return impl_->copy(templ, position); }

void Engine::addScene(int buildIndex, std::shared_ptr<const SceneDesc> scene) {
    if (scene) impl_->addedScenes[buildIndex] = std::move(scene);
}

void Engine::start(int firstScene) {
    impl_->firstScene = firstScene;
    requestLoad(firstScene);
}

std::shared_ptr<const SceneDesc> Engine::Impl::sceneFor(int index, std::string& refused) {
    if (auto a = addedScenes.find(index); a != addedScenes.end()) return a->second;
    // A lost art, sound or animation file does not stop the scene: it is named once and shows
    // nothing or stays silent.
    LoadResult res = loadSceneByIndex(assets::sceneDir(), index, true);
    for (const LoadResult::Missing& m : res.missingAssets)
        if (engine.firstReport("missing asset " + m.asset)) eng::diagnostic(m.line);
    if (!res.scene) {
        for (const std::string& line : res.faults) eng::diagnostic(line);
        refused = "its scene file is missing or has faults";
        return nullptr;
    }
    return res.scene;
}

void Engine::requestLoad(int buildIndex) {
    impl_->loadPending = true;
    impl_->pendingIndex = buildIndex;
}

void Engine::Impl::performLoad() {
    loadPending = false;
    int index = pendingIndex;
    std::string refused;  // why the scene asked for cannot be loaded
    std::shared_ptr<const SceneDesc> scene = sceneFor(index, refused);
    if (!scene) {
        // Never an empty screen: a scene that cannot be loaded brings the game back to its
        // first scene (the copy read when it first loaded, should its file break meanwhile).
        if (index != firstScene && firstSceneDesc) {
            eng::diagnostic("scene " + std::to_string(index) + " not loaded: " + refused + "; back to scene " +
                            std::to_string(firstScene));
            index = firstScene;
            scene = firstSceneDesc;
        } else if (index == firstScene && firstSceneDesc) {
            eng::diagnostic("scene " + std::to_string(index) + ": " + refused + "; loading it as first read");
            scene = firstSceneDesc;
        } else {
            eng::diagnostic("scene " + std::to_string(index) + " not loaded: " + refused +
                            (engine.sceneIndex_ >= 0 ? "; the current scene stays" : ""));
            return;
        }
    }
    if (index == firstScene && !firstSceneDesc) firstSceneDesc = scene;

    // Everything but the kept roots (and what hangs under them) goes, with its schedules.
    std::vector<ObjectRef> order = creationOrder;
    for (ObjectRef r : order) {
        Object* o = raw(r);
        if (!o || raw(o->parent())) continue;
        if (o->keptAcrossLoads && !o->isTemplate && !o->destroyPending) continue;
        removeObjectNow(r);
    }
    creationOrder.erase(std::remove_if(creationOrder.begin(), creationOrder.end(),
                                       [this](ObjectRef r) { return raw(r) == nullptr; }),
                        creationOrder.end());
    // Contact state stays: a pair with a removed object ends at the next step, and the end
    // reaches the side that is still there (a kept object).
    pressed = {};
    for (auto& part : engine.frameParts()) part->sceneLoading();

    yieldToPage();  // the browser's page draws between the scene's read and its objects
    instantiate(scene, index);
    ++engine.loadsDone_;
    eng::diagnostic("scene " + std::to_string(index) + " loaded");
}

}  // namespace eng
