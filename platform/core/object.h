#pragma once
// Scene object: name, tag, layer, active flag, transform, parent and ordered children, components.
// Objects live in the engine's slot table and are reached through ObjectRef handles.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace eng {

// Layers. Colliders on kLayerIgnoreTaps are skipped by pointer presses and point queries.
constexpr int kLayerDefault = 0;
constexpr int kLayerIgnoreTaps = 2;

class Object {
public:
    std::string name;
    std::string tag;
    int layer = kLayerDefault;

    // Local transform, relative to the parent (world for a root object). Rotation in degrees.
    Vec3 localPosition;
    float localRotation = 0;
    Vec2 localScale{1, 1};

    ObjectRef ref() const { return self_; }

    // --- activity ---
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Activating runs creation hooks of components not yet created (this object and its
    // active descendants); deactivating ends its contacts and stops its delayed routines.
    void setActive(bool active);

    // --- transform in world space ---
    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;
    Vec2 scale() const;

    // --- hierarchy ---
    ObjectRef parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    ObjectRef child(int index) const;  // empty when out of range
    const std::vector<ObjectRef>& children() const { return children_; }
    // Reparenting. Carrying one object on another (an item taken by a tool, laid into a bin)
    // needs the world transform kept across the change: from then on the object follows its
    // new parent (moved, rotated, scaled with it); detached, it stays where it was seen.
    // Makes this a root object, keeping its world position, rotation and scale.
    void detachFromParent();
    // Makes this the last child of `parent`, keeping its world position, rotation and scale;
    // an empty `parent` detaches. Refused (with a diagnostic) if `parent` is a descendant.
    void attachTo(ObjectRef parent);
    void setParent(ObjectRef parent);  // keeps local transform

    // --- components ---
    // The first component of type T (or derived from T); empty when there is none.
    template <class T>
    Ref<T> get() const {
        for (size_t i = 0; i < components_.size(); ++i)
            if (dynamic_cast<T*>(components_[i].get())) return Ref<T>(self_, static_cast<uint32_t>(i));
        return {};
    }
    Component* componentAt(uint32_t slot) const {
        return slot < components_.size() ? components_[slot].get() : nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Engine bookkeeping; game code does not call these.
    Component* addComponent(std::unique_ptr<Component> c, const std::string* typeName);
    void setActiveFlagRaw(bool a) { active_ = a; }
    void setSelf(ObjectRef r) { self_ = r; }
    void setParentRaw(ObjectRef p) { parent_ = p; }
    std::vector<ObjectRef>& childrenRaw() { return children_; }
    bool created = false;        // creation hooks have run
    bool keptAcrossLoads = false;
    bool isTemplate = false;     // outside the scene tree; copied by spawn
    bool destroyPending = false;
    std::string id;              // id in its scene file (empty for spawned copies)
    int sceneIndex = -1;         // build index of the scene it belongs to

private:
    ObjectRef self_;
    bool active_ = true;
    ObjectRef parent_;
    std::vector<ObjectRef> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Ref<T>::get() const {
    Object* o = object_.get();
    if (!o) return nullptr;
    return dynamic_cast<T*>(o->componentAt(slot_));
}

template <class T>
T* Ref<T>::operator->() const {
    T* p = get();
    if (!p) throw NullReference(std::string("empty reference to a ") + typeid(T).name());
    return p;
}

}  // namespace eng
