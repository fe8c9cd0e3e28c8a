#include "app/autoplay.h"

namespace app {

namespace {
const char* const kSeated[] = {"crocodileObject", "lionObject", "pandaobject", "dogObject"};
}

void hallScript(Driver& d) {
    int loads = d.engine().loadsDone();
    d.wait(1.0f);
    if (d.engine().loadsDone() != loads) return;
    for (const char* name : kSeated) {
        if (d.active(name)) {
            eng::Vec3 p = d.position(name);
            d.tap({p.x, p.y});
            return;
        }
    }
}

void backButtonScript(Driver& d) {
    int loads = d.engine().loadsDone();
    d.wait(3.0f);
    if (d.engine().loadsDone() != loads) return;
    d.tapButton("BackButton");
}

std::map<int, SceneScript>& autoplayScripts() {
    static std::map<int, SceneScript> table = {
        {0, hallScript},
        {1, backButtonScript},  // crocodile
        {2, backButtonScript},  // lion
        {3, backButtonScript},  // panda
        {4, backButtonScript},  // dog
    };
    return table;
}

void runAutoplay(Driver& d) {
    eng::Engine& e = d.engine();
    d.runUntil([&] { return e.loadsDone() > 0; }, 600);
    for (;;) {
        int loads = e.loadsDone();
        auto& table = autoplayScripts();
        if (auto it = table.find(e.sceneIndex()); it != table.end()) it->second(d);
        d.runUntil([&] { return e.loadsDone() != loads; }, 60 * 60);
    }
}

}  // namespace app
