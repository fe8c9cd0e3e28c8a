#pragma once
// Component: behaviour attached to a scene object. The engine calls its hooks:
//   onCreate         when the object is first active (scene load, or first activation)
//   onStart          once, before the component's first onUpdate
//   onUpdate         every frame while the object is active in the hierarchy
//   onContactBegin / onContactStay / onContactEnd   trigger contacts, inside physics steps
//   onPointerPressed / onPointerDragged / onPointerReleased   the primary pointer on this object's collider
// Inactive objects get no hooks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/draw_key.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace eng {

class Collider;

// What the engine's passes call on a component, fixed by its type when it is added, so each
// pass visits only the components that take part in it.
namespace hook {
enum : uint32_t {
    Start = 1u << 0,      // overrides onStart
    Update = 1u << 1,     // overrides onUpdate
    Animator = 1u << 2,   // advanced by the animation pass
    Particles = 1u << 3,  // advanced by the animation pass, drawn with the world
    Collider = 1u << 4,
    Body = 1u << 5,
    Sprite = 1u << 6,     // drawn with the world
    Image = 1u << 7,
    UIRect = 1u << 8,
    Camera = 1u << 9,
};
}

// What a trigger handler learns about the other side of a contact.
struct Contact {
    std::string tag;        // tag of the other collider's object
    ObjectRef object;       // the other collider's object
    Vec3 position;          // world position of the other collider's object
    Ref<Collider> collider; // the other collider
    Ref<Collider> own;      // the collider of this object (or of a descendant) that touches
};

class Component {
public:
    virtual ~Component() = default;

    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactStay(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onPointerPressed() {}
    virtual void onPointerDragged() {}
    virtual void onPointerReleased() {}

    // Its place in draw order when it draws in the world (a sprite); nothing otherwise.
    virtual std::optional<DrawKey> drawKey() const { return std::nullopt; }

    // The object this component sits on.
    ObjectRef object() const { return object_; }
    // A handle to this component, typed as the caller's class.
    template <class T>
    Ref<T> self() const { return Ref<T>(object_, slot_); }

    // Runs the registered operation `op` of this component once, `delay` seconds of game time
    // from now. Runs even when the object is inactive; discarded with the scene.
    void schedule(const std::string& op, float delay);
    // Waits `delay` seconds of game time, then runs `then`. Stops when the object is
    // deactivated; discarded with the scene.
    void startRoutine(float delay, std::function<void()> then);

    // Registered type name ("WaitingHallScript", "SpriteRenderer", ...).
    const std::string& typeName() const;

    // Set by the engine when the component is attached.
    void attach(ObjectRef object, uint32_t slot, const std::string* typeName) {
        object_ = object;
        slot_ = slot;
        typeName_ = typeName;
    }
    bool started = false;  // engine bookkeeping: onStart has run
    bool created = false;  // engine bookkeeping: onCreate has run
    uint64_t updatedInFrame = 0;  // engine bookkeeping: the frame whose onUpdate it has had
    uint32_t hooks = hook::Start | hook::Update;  // engine bookkeeping: set from the type when added

private:
    ObjectRef object_;
    uint32_t slot_ = 0;
    const std::string* typeName_ = nullptr;
};

}  // namespace eng
