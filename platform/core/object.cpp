// Scene objects: activity, world transform, hierarchy. Handles resolve through the running
// engine's slot table.
#include "platform/core/object.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace eng {

Object* ObjectRef::get() const {
    // Slot 0 is never live, so a default handle is empty even with no engine running.
    if (index_ == 0) return nullptr;
    Engine* e = Engine::current();
    return e ? e->resolve(*this) : nullptr;
}

Object* ObjectRef::operator->() const {
    Object* o = get();
    if (!o) throw NullReference("empty object reference");
    return o;
}

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Turns (1, 0) by 90 degrees into (0, 1). Zero degrees returns the input untouched, free of
// rounding.
Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Parent of `o` as a pointer (nullptr for a root or a parent that is gone).
Object* parentOf(const Object& o) { return o.parent().get(); }
}  // namespace

bool Object::activeInHierarchy() const {
    if (!active_) return false;
    const Object* p = parentOf(*this);
    while (p) {
        if (!p->activeSelf()) return false;
        p = parentOf(*p);
    }
    return true;
}

// Hooks follow the effective state, not the flag: under an inactive parent the flag is stored and
// nothing runs until the parent is activated.
void Object::setActive(bool active) {
    if (active == active_) return;
    bool was = activeInHierarchy();
    active_ = active;
    bool now = activeInHierarchy();
    Engine* e = Engine::current();
    if (!e || was == now) return;
    if (now)
        e->onActivated(*this);
    else
        e->onDeactivated(*this);
}

// Scales by the parent, rotates, then translates; z is only added. With a parent at (10, 0), scale
// 2 and rotation 90, local (1, 0) becomes (2, 0), then (0, 2), then world (10, 2).
Vec3 Object::position() const {
    const Object* p = parentOf(*this);
    if (!p) return localPosition;
    Vec3 pp = p->position();
    Vec2 ps = p->scale();
    Vec2 local{localPosition.x * ps.x, localPosition.y * ps.y};
    Vec2 w = rotate(local, p->rotation());
    return {pp.x + w.x, pp.y + w.y, pp.z + localPosition.z};
}

// Undoes position() in reverse order: world (10, 2) under that parent gives (0, 2), turned back to
// (2, 0), divided to (1, 0).
void Object::setPosition(Vec3 world) {
    const Object* p = parentOf(*this);
    if (!p) {
        localPosition = world;
        return;
    }
    Vec3 pp = p->position();
    Vec2 ps = p->scale();
    Vec2 d = rotate(Vec2{world.x - pp.x, world.y - pp.y}, -p->rotation());
    // An axis the parent scales to zero has no inverse; 0 avoids a division that would give
    // infinity or NaN.
    localPosition.x = ps.x != 0 ? d.x / ps.x : 0;
    localPosition.y = ps.y != 0 ? d.y / ps.y : 0;
    localPosition.z = world.z - pp.z;
}

float Object::rotation() const {
    const Object* p = parentOf(*this);
    return p ? p->rotation() + localRotation : localRotation;
}

Vec2 Object::scale() const {
    const Object* p = parentOf(*this);
    if (!p) return localScale;
    Vec2 ps = p->scale();
    return {ps.x * localScale.x, ps.y * localScale.y};
}

ObjectRef Object::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return {};
    return children_[static_cast<size_t>(index)];
}

void Object::detachFromParent() {
    Object* p = parentOf(*this);
    if (!p) {
        // Also clears a handle left over from a parent that is gone.
        parent_ = {};
        return;
    }
    // The world values must be read before setParent, which changes the chain they are computed
    // from. A root's local values are its world values, so they are stored as they are.
    Vec3 wp = position();
    float wr = rotation();
    Vec2 ws = scale();
    setParent({});
    localPosition = wp;
    localRotation = wr;
    localScale = ws;
}

void Object::attachTo(ObjectRef parent) {
    Object* np = parent.get();
    if (!np) {
        detachFromParent();
        return;
    }
    // Already a child of this parent: its place among the siblings stays as it is.
    if (np == this || np == parentOf(*this)) return;
    // Checked before setParent, which refuses without telling its caller; the lines below would
    // then write a transform relative to an object that is not the parent.
    for (Object* a = np; a; a = parentOf(*a))
        if (a == this) {
            diagnostic("attachTo: '" + name + "' cannot become a child of its own descendant '" + np->name + "'");
            return;
        }
    Vec3 wp = position();
    float wr = rotation();
    Vec2 ws = scale();
    setParent(parent);
    Vec2 ps = np->scale();
    // World rotation 90 under a parent at 30 gives local 60.
    localRotation = wr - np->rotation();
    localScale = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0};
    // Converts through the new parent, so it has to come after setParent.
    setPosition(wp);
}

void Object::setParent(ObjectRef parent) {
    Object* np = parent.get();
    if (np == this) return;
    // Refuse to make an object its own ancestor.
    for (Object* a = np; a; a = parentOf(*a))
        if (a == this) {
            diagnostic("engine", "setParent: '" + name + "' cannot become a child of its own descendant '" + np->name + "'");
            return;
        }
    // Taken before the links change, to compare with the state under the new parent.
    bool was = activeInHierarchy();
    if (Object* old = parentOf(*this)) {
        auto& sib = old->childrenRaw();
        // Setting the same parent again also passes here, and moves the object to the end of the
        // children.
        sib.erase(std::remove(sib.begin(), sib.end(), self_), sib.end());
    }
    parent_ = np ? parent : ObjectRef{};
    if (np) np->childrenRaw().push_back(self_);
    bool now = activeInHierarchy();
    Engine* e = Engine::current();
    // Counted before the activation calls, so a handler that reads the lists gets the new order.
    if (e) e->structureChanged();  // scene order changed
    if (e && was != now) {
        if (now)
            e->onActivated(*this);
        else
            e->onDeactivated(*this);
    }
}

Component* Object::addComponent(std::unique_ptr<Component> c, const std::string* typeName) {
    // The slot is the index the component is about to take. Ref handles store this number, so the
    // component must be appended, not inserted.
    c->attach(self_, static_cast<uint32_t>(components_.size()), typeName);
    // The hook bits come from the registered type; without a registered name the component keeps
    // the bits it already has.
    if (typeName)
        if (const TypeInfo* info = Registry::instance().find(*typeName)) c->hooks = info->hooks;
    components_.push_back(std::move(c));
    if (Engine* e = Engine::current()) e->structureChanged();
    // The pointer was moved into the vector, so `c` is null by now.
    return components_.back().get();
}

}  // namespace eng

namespace eng {

// The nearest key wins: the object's own components in slot order, then each ancestor's. With none
// found, the default key is returned.
DrawKey drawKeyOf(ObjectRef object) {
    for (Object* o = object.get(); o; o = o->parent().get())
        for (auto& c : o->components())
            if (auto k = c->drawKey()) return *k;
    return {};
}

}  // namespace eng
