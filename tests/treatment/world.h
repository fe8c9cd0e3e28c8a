#pragma once
// A small headless world for the treatment tests: an engine with fixed 1/60 s frames, an empty
// scene to build objects in, a main camera, and pointer helpers that work in world points.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/core/scene.h"

namespace eng {
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace eng

namespace stagetest {

class World {
public:
    // `objectsJson` and `templatesJson`: the scene's "objects" and "templates" arrays, written as
    // in a scene file. A main camera of size 5 at the origin comes first.
    explicit World(const std::string& objectsJson = "[]", const std::string& templatesJson = "[]")
        : engine(options()) {
        eng::assets::setSearchPath({SMILE_BUILD_DIR "/assets", SMILE_SOURCE_DIR "/assets"});
        std::string text = R"({"name": "treatment-test", "objects": [)"
                           R"({"id": "camera", "name": "Main Camera", "components": [)"
                           R"({"type": "Camera", "orthographicSize": 5}]})";
        std::string objs = objectsJson;
        size_t open = objs.find('['), close = objs.rfind(']');
        std::string inner = objs.substr(open + 1, close - open - 1);
        if (inner.find_first_not_of(" \n\t") != std::string::npos) text += "," + inner;
        text += "], \"templates\": " + templatesJson + "}";
        eng::LoadResult r = eng::parseScene(text, "treatment-test.json");
        faults = r.faults;
        if (r.scene) {
            r.scene->buildIndex = 1;
            engine.addScene(1, r.scene);
        }
        engine.start(1);
        frames();
        camera = engine.find("Main Camera");
    }

    eng::ObjectRef find(const std::string& name) const { return engine.find(name); }

    eng::ObjectRef make(const std::string& name, eng::Vec3 localPosition = {}, eng::ObjectRef parent = {}) {
        eng::ObjectRef o = engine.createObject(name, parent);
        o->localPosition = localPosition;
        return o;
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    // Runs frames until `seconds` of game time have passed.
    void run(double seconds) {
        double end = engine.gameTime() + seconds - 1e-9;
        while (engine.gameTime() < end) frames();
    }

    eng::Vec2 screenOf(eng::Vec3 world) const {
        eng::Vec3 s = eng::Camera::main()->worldToScreen(world);
        return {s.x, s.y};
    }
    // Where the engine puts the pointer's world point for a screen point.
    eng::Vec3 worldOf(eng::Vec2 screen) const {
        return eng::Camera::main()->screenToWorld({screen.x, screen.y, 0});
    }
    void pointer(bool down, eng::Vec3 world) { engine.setPointer({down, screenOf(world)}); }
    void press(eng::Vec3 world) { pointer(true, world); frames(); }
    void dragTo(eng::Vec3 world, int steps) {
        eng::Vec2 from = engine.pointer().screen, to = screenOf(world);
        for (int i = 1; i <= steps; ++i) {
            float t = float(i) / steps;
            engine.setPointer({true, from + (to - from) * t});
            frames();
        }
    }
    void release() {
        engine.setPointer({false, engine.pointer().screen});
        frames();
    }

    int countNamed(const std::string& name) const {
        int n = 0;
        for (eng::ObjectRef o : engine.allObjects())
            if (o->name == name && !o->isTemplate && !o->destroyPending) ++n;
        return n;
    }

    eng::Engine engine;
    eng::ObjectRef camera;
    std::vector<std::string> faults;  // the loader's complaints about the scene text

private:
    static eng::Engine::Options options() {
        eng::Engine::Options o;
        o.fixedStep = true;
        o.seeded = true;
        o.seed = 7;
        return o;
    }
};

}  // namespace stagetest
