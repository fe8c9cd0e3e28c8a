#pragma once
// Screen rectangles of what a player sees, in pixels (origin bottom-left), for the tests that
// check what covers what: a world box through the main camera, a sprite's box, a UI rect's box.
#include <ostream>

#include "platform/platform.h"

namespace boxes {

struct Box {
    float x0, y0, x1, y1;  // screen pixels
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Box united(const Box& o) const {
        return {x0 < o.x0 ? x0 : o.x0, y0 < o.y0 ? y0 : o.y0, x1 > o.x1 ? x1 : o.x1, y1 > o.y1 ? y1 : o.y1};
    }
};
inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << ".." << b.x1 << " x " << b.y0 << ".." << b.y1 << "]";
}

inline Box worldBox(eng::Vec2 centre, eng::Vec2 size) {
    auto cam = eng::Camera::main();
    eng::Vec3 a = cam->worldToScreen({centre.x - size.x / 2, centre.y - size.y / 2, 0});
    eng::Vec3 b = cam->worldToScreen({centre.x + size.x / 2, centre.y + size.y / 2, 0});
    return {a.x, a.y, b.x, b.y};
}
inline Box spriteBox(eng::ObjectRef o) {
    auto sr = o->get<eng::SpriteRenderer>();
    eng::Vec2 s = o->scale();
    return worldBox(o->position().xy(), {sr->size.x * s.x, sr->size.y * s.y});
}
inline Box uiBox(eng::ObjectRef o, const eng::Engine& e) {
    float x, y, w, h;
    o->get<eng::UIRect>()->screenRect(e.screenWidth(), e.screenHeight(), x, y, w, h);
    return {x, y, x + w, y + h};
}

}  // namespace boxes
