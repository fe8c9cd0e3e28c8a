// Component helpers that reach the running engine.
#include "platform/core/component.h"

#include "platform/core/engine.h"

namespace eng {

// With no current engine the request is dropped without a diagnostic.
void Component::schedule(const std::string& op, float delay) {
    if (Engine* e = Engine::current()) e->schedule(*this, op, delay);
}

void Component::startRoutine(float delay, std::function<void()> then) {
    if (Engine* e = Engine::current()) e->startRoutine(*this, delay, std::move(then));
}

// Returns a reference, so the fallback must be static; it serves until attach() gives a name.
const std::string& Component::typeName() const {
    static const std::string unnamed = "Component";
    return typeName_ ? *typeName_ : unnamed;
}

}  // namespace eng
