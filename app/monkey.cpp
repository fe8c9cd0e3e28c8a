#include "app/monkey.h"

#include <vector>

namespace app {

Monkey::Monkey(uint32_t seed) : rng_(seed * 2654435761u + 0x9e3779b9u) {}

eng::Vec2 Monkey::randomScreenPoint(Driver& d) {
    const eng::Engine& e = d.engine();
    return {static_cast<float>(uniform(0, e.screenWidth() - 1)), static_cast<float>(uniform(0, e.screenHeight() - 1))};
}

bool Monkey::onButton(Driver& d, eng::Vec2 p) const {
    eng::Engine& e = d.engine();
    for (eng::ObjectRef r : e.allObjects()) {
        if (!r->activeInHierarchy() || !r->get<eng::Button>()) continue;
        eng::Ref<eng::UIRect> rect = r->get<eng::UIRect>();
        if (!rect) continue;
        float x, y, w, h;
        rect->screenRect(e.screenWidth(), e.screenHeight(), x, y, w, h);
        if (p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h) return true;
    }
    return false;
}

// Half of the time anywhere on the screen, half of the time on something that can be touched
// (a tool, a target, a patient), so the monkey also drags tools over teeth.
eng::Vec2 Monkey::pickPoint(Driver& d) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        eng::Vec2 p = randomScreenPoint(d);
        if (uniform(0, 1) == 0) {
            std::vector<eng::ObjectRef> touchable;
            for (eng::ObjectRef r : d.engine().allObjects())
                if (r->activeInHierarchy() && r->get<eng::Collider>()) touchable.push_back(r);
            if (!touchable.empty()) {
                eng::Vec3 w = touchable[static_cast<size_t>(uniform(0, static_cast<int>(touchable.size()) - 1))]->position();
                p = d.toScreen({w.x, w.y});
            }
        }
        if (!avoidButtons || !onButton(d, p)) return p;
    }
    return {-1, -1};  // off screen: touches nothing
}

void Monkey::burst(Driver& d, int events) {
    auto world = [&](eng::Vec2 screen) {
        eng::Ref<eng::Camera> cam = eng::Camera::main();
        if (cam.empty()) return screen;
        eng::Vec3 w = cam->screenToWorld({screen.x, screen.y, 0});
        return eng::Vec2{w.x, w.y};
    };
    const int loads = d.engine().loadsDone();
    int done = 0;
    while (done < events && !(stayInScene && d.engine().loadsDone() != loads)) {
        const int kind = uniform(0, 99);
        if (kind < 30) {  // a tap
            d.tapScreen(pickPoint(d));
            done += 2;
        } else if (kind < 70) {  // press, drag about, let go
            d.pressScreen(pickPoint(d));
            ++done;
            for (int legs = uniform(1, 6); legs > 0 && done < events; --legs, ++done)
                d.dragTo(world(pickPoint(d)), static_cast<float>(uniform(1, 12)) / 60.0f);
            if (uniform(0, 3) == 0) d.hold(static_cast<float>(uniform(1, 60)) / 60.0f);
            d.release();
            ++done;
        } else if (kind < 80) {  // fast taps, one frame each
            for (int taps = uniform(3, 6); taps > 0; --taps, done += 2) d.tapScreen(pickPoint(d));
        } else if (kind < 88) {  // held for a while, also across a load
            d.pressScreen(pickPoint(d));
            d.hold(static_cast<float>(uniform(30, 240)) / 60.0f);
            d.release();
            done += 2;
        } else {  // a pause
            d.frames(uniform(1, 30));
            ++done;
        }
    }
    if (d.engine().pointer().down) d.release();
}

}  // namespace app
