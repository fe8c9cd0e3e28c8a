#pragma once
// A small in-memory scene for engine and component tests.
//
//   MiniScene s;                                   // Engine with fixed 1/60 s frames, seed 1
//   auto cam = s.camera();                         // main camera at the origin, size 5
//   auto a = s.make("A", {}, {1, 0, 0});
//   Probe& p = s.probe(a);                         // records its hooks in hookLog()
//   s.frames(3);
//   s.press({1, 0}); s.dragTo({2, 0}); s.release({2, 0});   // pointer at world points
//
// Scenes for loads are described in memory with object()/component()/value()/ref() and given
// to the engine with addScene(). Probe is a registered component ("Probe") with a few fields
// and operations, so scene descriptions and the scheduler can use it too.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene.h"
#include "platform/platform.h"

namespace minis {

// Every Probe hook call: "<object name>.<hook>"; contacts add ":<other tag>".
inline std::vector<std::string>& hookLog() {
    static std::vector<std::string> log;
    return log;
}

// The entries of hookLog() that start with `prefix` (an object name and a dot, say).
inline std::vector<std::string> hooksOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : hookLog())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

class Probe : public eng::Component {
public:
    // Scene fields.
    eng::ObjectRef target;
    eng::Ref<Probe> peer;
    std::vector<eng::ObjectRef> list;
    int value = 0;
    // Optional behaviour run after a hook is logged; gets the hook's name.
    std::function<void(Probe&, const std::string&)> then;
    // The frame time seen in the last contact handler.
    float contactDt = -1;
    // What the scene fields held when the creation hook ran.
    int valueAtCreate = -1;
    eng::ObjectRef targetAtCreate;

    void onCreate() override {
        valueAtCreate = value;
        targetAtCreate = target;
        note("onCreate");
    }
    void onStart() override { note("onStart"); }
    void onUpdate() override { note("onUpdate"); }
    void onContactBegin(const eng::Contact& c) override { contact("onContactBegin", c); }
    void onContactStay(const eng::Contact& c) override { contact("onContactStay", c); }
    void onContactEnd(const eng::Contact& c) override { contact("onContactEnd", c); }
    void onPointerPressed() override { note("onPointerPressed"); }
    void onPointerDragged() override { note("onPointerDragged"); }
    void onPointerReleased() override { note("onPointerReleased"); }
    // Operations for the scheduler and buttons.
    void Ping() { note("Ping"); }
    void Pong() { note("Pong"); }
    // Dereferences `target`, which throws when the reference is empty.
    void Poke() { note("Poke:" + target->name); }

    void note(const std::string& hook) {
        eng::Object* o = object().get();
        hookLog().push_back((o ? o->name : std::string("?")) + "." + hook);
        if (then) then(*this, hook);
    }

private:
    void contact(const char* hook, const eng::Contact& c) {
        contactDt = eng::deltaTime();
        note(std::string(hook) + ":" + c.tag);
    }
};

inline void describeProbe(eng::TypeBuilder<Probe>& t) {
    t.field("target", &Probe::target);
    t.field("peer", &Probe::peer);
    t.field("list", &Probe::list);
    t.field("value", &Probe::value);
    t.op("Ping", &Probe::Ping);
    t.op("Pong", &Probe::Pong);
    t.op("Poke", &Probe::Poke);
}
inline const eng::Registration<Probe> probeRegistration("Probe", &describeProbe);

class MiniScene {
public:
    explicit MiniScene(uint32_t seed = 1, int width = 1280, int height = 720, bool fixedStep = true) {
        hookLog().clear();
        eng::resetClassWide();  // each test starts as a fresh run would
        eng::Engine::Options o;
        o.seed = seed;
        o.seeded = true;
        o.fixedStep = fixedStep;
        o.screenWidth = width;
        o.screenHeight = height;
        engine = std::make_unique<eng::Engine>(o);
    }

    std::unique_ptr<eng::Engine> engine;
    eng::Engine& e() { return *engine; }

    // ---- objects ----
    eng::ObjectRef make(const std::string& name, eng::ObjectRef parent = {}, eng::Vec3 position = {},
                        const std::string& tag = "") {
        eng::ObjectRef r = engine->createObject(name, parent);
        r->localPosition = position;
        r->tag = tag;
        return r;
    }
    template <class T>
    T& add(eng::ObjectRef o) {
        return *engine->addComponent<T>(o).get();
    }
    Probe& probe(eng::ObjectRef o) { return add<Probe>(o); }
    // A box collider `size` across on the object; `order` places it in draw order.
    eng::Collider& box(eng::ObjectRef o, eng::Vec2 size = {1, 1}, int order = 0) {
        auto& sr = add<eng::SpriteRenderer>(o);
        sr.order = order;
        auto& c = add<eng::Collider>(o);
        c.size = size;
        return c;
    }
    // The main camera, at `position`, half the visible height `size`.
    eng::Camera& camera(float size = 5, eng::Vec3 position = {}) {
        auto& cam = add<eng::Camera>(make("Camera", {}, position));
        cam.orthographicSize = size;
        return cam;
    }

    // ---- time ----
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine->frame(1.0 / 60.0);
    }
    // Frames covering `s` seconds of game time at time scale 1.
    void seconds(double s) { frames(static_cast<int>(std::ceil(s * 60.0 - 1e-6))); }

    // ---- pointer at world points (through the main camera), one frame each ----
    eng::Vec2 toScreen(eng::Vec2 world) const {
        eng::Camera* cam = eng::Camera::main().get();
        return cam ? cam->worldToScreen({world.x, world.y, 0}).xy() : world;
    }
    void pointerAt(eng::Vec2 screen, bool down) { engine->setPointer({down, screen}); }
    void press(eng::Vec2 world) {
        pointerAt(toScreen(world), true);
        frames(1);
    }
    void dragTo(eng::Vec2 world) {
        pointerAt(toScreen(world), true);
        frames(1);
    }
    void release(eng::Vec2 world) {
        pointerAt(toScreen(world), false);
        frames(1);
    }

    // ---- scene descriptions ----
    static eng::ComponentDesc component(const std::string& type, std::vector<eng::ComponentDesc::Field> fields = {}) {
        eng::ComponentDesc c;
        c.type = type;
        c.fields = std::move(fields);
        return c;
    }
    static eng::ComponentDesc::Field value(const std::string& name, eng::FieldValue v) {
        eng::ComponentDesc::Field f;
        f.name = name;
        f.value = std::move(v);
        return f;
    }
    // A reference field naming object ids (one for an object or component, several for a list).
    static eng::ComponentDesc::Field ref(const std::string& name, std::vector<std::string> ids) {
        eng::ComponentDesc::Field f;
        f.name = name;
        f.refIds = std::move(ids);
        return f;
    }
    static eng::ObjectDesc object(const std::string& id, std::vector<eng::ComponentDesc> components = {},
                                  std::vector<eng::ObjectDesc> children = {}) {
        eng::ObjectDesc d;
        d.id = id;
        d.name = id;
        d.components = std::move(components);
        d.children = std::move(children);
        return d;
    }
    void addScene(int index, std::vector<eng::ObjectDesc> objects, std::vector<eng::ObjectDesc> templates = {}) {
        auto s = std::make_shared<eng::SceneDesc>();
        s->file = "mini-" + std::to_string(index) + ".json";
        s->buildIndex = index;
        s->objects = std::move(objects);
        s->templates = std::move(templates);
        engine->addScene(index, s);
    }
    // Diagnostics written so far that contain `text`.
    int diagnosticsWith(const std::string& text) {
        int n = 0;
        for (auto& l : engine->diagnosticLines()) n += l.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace minis
