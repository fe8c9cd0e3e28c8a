#pragma once
// Trigger physics on Box2D geometry.
//
// A Collider is a box or a circle on its object (offset in the object's local space, scaled
// with it). A collider moves if its object or an ancestor has a Body; two colliders that do
// not move make no contact, nor do two colliders of the same body. Contacts: begin, then
// stay on every step (the first included), then end when the shapes part or at the next step
// after either side was deactivated, destroyed or disabled; the end goes to the side that is
// still active. Within one step the ends come first, then the begins, then the stays.
// Handlers run with the frame time set to the step, 0.02 s.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/physics_backend.h"
#include "platform/core/ref.h"

namespace eng {

class Collider : public Component {
public:
    static constexpr uint32_t kEngineHooks = hook::Collider;
    std::string shape = "box";  // "box" or "circle"
    Vec2 size{1, 1};            // box: width, height (world units at scale 1)
    float radius = 0.5f;        // circle
    Vec2 offset;                // centre relative to the object
    bool enabled = true;
    // Contact filter: two colliders touch only when each one's category shares a bit with the
    // other's mask (as Box2D's fixture filters do).
    int category = 1;
    int mask = 0xFFFF;

    // Turning it off ends its contacts at the next step, even when it is on again by then.
    void setEnabled(bool e) {
        if (enabled && !e) ++timesDisabled_;
        enabled = e;
    }
    bool isEnabled() const { return enabled; }
    unsigned timesDisabled() const { return timesDisabled_; }
    // True when the world point lies inside this collider.
    bool containsPoint(Vec2 world) const;

private:
    unsigned timesDisabled_ = 0;
};

// Marks its object and all descendants as moving: their colliders raise contacts with others.
class Body : public Component {
public:
    static constexpr uint32_t kEngineHooks = hook::Body;
};

// The Box2D backend of the Physics interface (platform/core/physics_backend.h); every engine
// starts with it.
std::unique_ptr<Physics> makePhysics();

namespace physics {
// The game's point query (a ray with zero direction from a world point).
Ref<Collider> pointQuery(Vec2 world);
// True while a contact of any collider of the object or of its active descendants lasts.
bool touchingWithin(ObjectRef root);
}

}  // namespace eng
