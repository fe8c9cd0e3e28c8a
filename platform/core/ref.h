#pragma once
// Generation-checked handles to scene objects and their components.
//
// A handle is empty when nothing is stored or when the object it names no longer exists
// (the null-or-destroyed test). Dereferencing an empty handle throws NullReference, which the
// engine catches around every handler and reports as a data fault; the game goes on.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace eng {

class Object;
class Component;

struct NullReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(uint32_t index, uint32_t generation) : index_(index), gen_(generation) {}

    // True when nothing is stored or the object has been destroyed.
    bool empty() const { return get() == nullptr; }
    explicit operator bool() const { return !empty(); }

    // The object, or nullptr when empty. Never keep the pointer beyond the current handler.
    Object* get() const;
    // The object; throws NullReference when empty.
    Object* operator->() const;
    Object& operator*() const { return *operator->(); }

    uint32_t index() const { return index_; }
    uint32_t generation() const { return gen_; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
        return a.index_ == b.index_ && a.gen_ == b.gen_;
    }

private:
    uint32_t index_ = 0;  // 0 is never a live slot
    uint32_t gen_ = 0;
};

// Handle to one component of one object: the object handle plus the component's slot on it.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(ObjectRef object, uint32_t slot) : object_(object), slot_(slot) {}

    bool empty() const { return get() == nullptr; }
    explicit operator bool() const { return !empty(); }
    T* get() const;
    T* operator->() const;
    T& operator*() const { return *operator->(); }

    ObjectRef object() const { return object_; }
    uint32_t slot() const { return slot_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.object_ == b.object_ && a.slot_ == b.slot_; }

    template <class U>
    Ref<U> as() const { return Ref<U>(object_, slot_); }

private:
    ObjectRef object_;
    uint32_t slot_ = 0;
};

}  // namespace eng
