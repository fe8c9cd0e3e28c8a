#pragma once
// The physics the engine steps: core runs its steps and asks it what lies under the pointer;
// the backend (Box2D, platform/physics/) registers itself as frame parts do, so core includes
// nothing of it.
#include <memory>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace eng {

class Collider;

class Physics {
public:
    static constexpr float kStep = 0.02f;
    virtual ~Physics() = default;
    // One step: geometry updated from the objects, contacts delivered.
    virtual void step() = 0;
    // The front-most enabled collider (by draw order) at the point, skipping the layer that
    // ignores taps; empty when none.
    virtual Ref<Collider> pointQuery(Vec2 world) const = 0;
    // True while a contact of one of the object's own colliders lasts (as of the last step).
    virtual bool touching(ObjectRef object) const = 0;
    // Ends contacts of an object that was deactivated or destroyed at the next step.
    virtual void forget(ObjectRef object) = 0;
    // Drops all contact state without delivering ends. (A scene load keeps it, so that a kept
    // object hears the end of a contact with an object the load removed.)
    virtual void reset() = 0;
};

// The physics every engine starts with, enrolled by a static initialiser of the backend; with
// none enrolled (or when it makes nothing) an engine has no contacts and nothing under the
// pointer.
void enrolPhysics(std::unique_ptr<Physics> (*make)());
#define ENG_PHYSICS_BACKEND(make) \
    static const bool eng_physics_backend_enrolled = (::eng::enrolPhysics(make), true)

}  // namespace eng
