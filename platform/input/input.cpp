// The primary pointer as the running engine sees it this frame.
#include "platform/input/input.h"

#include "platform/core/engine.h"

namespace eng::input {

bool pointerPressedThisFrame() {
    Engine* e = Engine::current();
    return e && e->pointerPressedThisFrame();
}

bool pointerHeld() {
    Engine* e = Engine::current();
    return e && e->pointer().down;
}

Vec2 pointerPosition() {
    Engine* e = Engine::current();
    return e ? e->pointer().screen : Vec2{};
}

}  // namespace eng::input
