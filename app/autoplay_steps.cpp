#include "app/autoplay_steps.h"

namespace app {
namespace {
constexpr int kSecond = 60;  // frames
}

bool waitForTool(Driver& d, const char* tool) {
    if (!d.runUntil([&] { return d.active(tool); }, 20 * kSecond)) return false;
    d.wait(0.8f);
    return true;
}

eng::Vec2 at(Driver& d, const char* name) {
    eng::Vec3 p = d.position(name);
    return {p.x, p.y};
}

eng::Vec2 aim(Driver& d, const char* tool, eng::Vec2 target) { return d.aim(tool, target); }

void workOn(Driver& d, const char* tool, std::initializer_list<std::pair<const char*, const char*>> targets) {
    d.press(at(d, tool));
    for (const auto& step : targets) {
        const char* gone = step.second;
        d.dragTo(aim(d, tool, at(d, step.first)), 0.6f);
        d.runUntil([&] { return !d.active(gone); }, 10 * kSecond);
        d.hold(0.2f);
    }
    d.release();
}

void touchEach(Driver& d, const char* tool, std::initializer_list<const char*> targets, float seconds) {
    d.press(at(d, tool));
    for (const char* target : targets) {
        d.dragTo(aim(d, tool, at(d, target)), 0.6f);
        d.hold(seconds);
    }
    d.release();
}

}  // namespace app
