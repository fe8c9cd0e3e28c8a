#pragma once
// The test fixtures' family, small scene first. Every fixture starts as a fresh run would (one
// reset of every class-wide field, eng::resetClassWide) and drives the pointer through
// app::Driver, as autoplay does. tests/support/playthrough.h builds the whole game on the same
// pieces.
//
//   MiniScene s;                                   // Engine with fixed 1/60 s frames, seed 1
//   auto cam = s.camera();                         // main camera at the origin, size 5
//   auto a = s.make("A", {}, {1, 0, 0});
//   Probe& p = s.probe(a);                         // records its hooks in hookLog()
//   s.frames(3);
//   s.press({1, 0}); s.dragTo({2, 0}); s.release({2, 0});   // pointer at world points
//   s.driver().dragTo({3, 1}, 0.5f);               // the Driver itself, for longer gestures
//
// Scenes are written as structured values, as a scene file has them:
//
//   s.useGameAssets();
//   auto faults = s.startScene({
//       Obj("tray").at({0, -3.4f}).with(Comp("Animator").set("controller", eng::AssetPath{"anim/tray.json"}))
//           .child(Obj("slot0")).child(Obj("slot1").inactive()),
//       Obj("tool").with(Comp("Collider").set("size", eng::Vec2{1.6f, 1.6f})).with(Comp("Body"))});
//
// startScene puts a main camera (size 5, at the origin) first, loads the scene and runs its
// first frame; it returns the diagnostics of the load. object()/component()/value()/ref() and
// addScene() remain for scenes that are loaded later. Probe is a registered component ("Probe")
// with a few fields and operations, so scene descriptions and the scheduler can use it too.
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/driver.h"
#include "platform/core/scene.h"
#include "platform/platform.h"

namespace eng {
inline void PrintTo(const Vec3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace eng

namespace minis {

// ---- what every fixture shares ----

// The asset search path and scene folder of the real game.
inline void useGameAssets() {
    eng::assets::setSearchPath({SMILE_BUILD_DIR "/assets", SMILE_SOURCE_DIR "/assets"});
    eng::assets::setSceneDir(SMILE_SOURCE_DIR "/scenes");
}

inline eng::Engine::Options headlessOptions(uint32_t seed, int width = 1280, int height = 720, bool fixedStep = true) {
    eng::Engine::Options o;
    o.seed = seed;
    o.seeded = true;
    o.fixedStep = fixedStep;
    o.screenWidth = width;
    o.screenHeight = height;
    return o;
}

// ---- structured scene values ----

// A scene of these objects and templates, under a build index, named `file` in messages.
inline std::shared_ptr<eng::SceneDesc> scene(std::string file, int buildIndex, std::vector<eng::ObjectDesc> objects,
                                             std::vector<eng::ObjectDesc> templates = {}) {
    auto s = std::make_shared<eng::SceneDesc>();
    s->file = std::move(file);
    s->buildIndex = buildIndex;
    s->objects = std::move(objects);
    s->templates = std::move(templates);
    return s;
}

// A component with its fields, as a scene file gives them. A whole number for a float field is
// taken as that float (as the loader does); a field the component does not register stops the
// test at once with its name.
class Comp {
public:
    explicit Comp(std::string type) { d_.type = std::move(type); }
    Comp& set(const std::string& name, eng::FieldValue v) {
        const eng::FieldInfo* f = info(name);
        if (f->kind == eng::FieldKind::Float && std::holds_alternative<int>(v)) v = static_cast<float>(std::get<int>(v));
        eng::ComponentDesc::Field field;
        field.name = name;
        field.info = f;
        field.value = std::move(v);
        d_.fields.push_back(std::move(field));
        return *this;
    }
    template <size_t N>
    Comp& set(const std::string& name, const char (&text)[N]) {
        return set(name, eng::FieldValue{std::string(text)});
    }
    // An object, component or list reference by ids; no id (or "") for none.
    Comp& ref(const std::string& name, std::vector<std::string> ids) {
        eng::ComponentDesc::Field field;
        field.name = name;
        field.info = info(name);
        for (auto& id : ids)
            if (!id.empty()) field.refIds.push_back(id);
        d_.fields.push_back(std::move(field));
        return *this;
    }
    Comp& ref(const std::string& name, const std::string& id) { return ref(name, std::vector<std::string>{id}); }
    operator eng::ComponentDesc() const { return d_; }

private:
    const eng::FieldInfo* info(const std::string& name) const {
        const eng::TypeInfo* t = eng::Registry::instance().find(d_.type);
        if (!t) throw std::logic_error("test scene: no registered component '" + d_.type + "'");
        const eng::FieldInfo* f = t->findField(name);
        if (!f) throw std::logic_error("test scene: " + d_.type + " has no field '" + name + "'");
        return f;
    }
    eng::ComponentDesc d_;
};

// An object with its place, its components and its children. Its name is its id unless named().
class Obj {
public:
    explicit Obj(std::string id) {
        d_.id = id;
        d_.name = std::move(id);
    }
    Obj& named(std::string name) { return d_.name = std::move(name), *this; }
    Obj& at(eng::Vec3 localPosition) { return d_.position = localPosition, *this; }
    Obj& tag(std::string t) { return d_.tag = std::move(t), *this; }
    Obj& layer(int l) { return d_.layer = l, *this; }
    Obj& inactive() { return d_.active = false, *this; }
    Obj& kept() { return d_.kept = true, *this; }
    Obj& with(eng::ComponentDesc c) { return d_.components.push_back(std::move(c)), *this; }
    Obj& child(eng::ObjectDesc c) { return d_.children.push_back(std::move(c)), *this; }
    operator eng::ObjectDesc() const { return d_; }

private:
    eng::ObjectDesc d_;
};

// ---- shared builders of the station and hall tests ----

// One source of a test's sound bank: the bank's field, the clip (none when empty), whether it
// loops, and its object's id and name (the field's name when empty).
struct BankSource {
    BankSource(std::string f, std::string c = "", bool l = false, std::string i = "")
        : field(std::move(f)), clip(std::move(c)), loop(l), id(std::move(i)) {}
    std::string field;
    std::string clip;
    bool loop;
    std::string id;
};

// The sound bank: an object named "AudioManager" with the AudioManager component and one child
// source per field.
inline eng::ObjectDesc soundBank(const std::vector<BankSource>& sources) {
    Comp manager("AudioManager");
    Obj bank("bank");
    bank.named("AudioManager");
    for (const BankSource& s : sources) {
        const std::string id = s.id.empty() ? s.field : s.id;
        manager.ref(s.field, id);
        Comp source("AudioSource");
        if (!s.clip.empty()) source.set("clip", eng::AudioClip{s.clip});
        if (s.loop) source.set("loop", true);
        bank.child(Obj(id).with(source));
    }
    return bank.with(manager);
}

// The bank's nine sources, each playing `clip`.
inline std::vector<BankSource> nineSources(const std::string& clip) {
    std::vector<BankSource> out;
    for (const char* f : {"_GermSound", "_Brushing", "_Background", "_Cavity", "_Drill", "_Notification", "_Spray",
                          "_Clapping", "_Door"})
        out.emplace_back(f, clip);
    return out;
}

// The two sources the hall uses (its music and the door), for tests that write small halls.
inline eng::ObjectDesc hallBank() { return soundBank({{"_Background", "sounds/music.wav", true}, {"_Door", "sounds/door.wav"}}); }

// The object placed at (x, y) with a tag, active or not.
inline eng::ObjectDesc at(eng::ObjectDesc o, float x, float y, const std::string& tag = "", bool active = true) {
    o.position = {x, y, 0};
    o.tag = tag;
    o.active = active;
    return o;
}

// A target a tool fades or takes: a sprite 0.8 across (showing `art`, if given) and a collider
// 0.8 across, tagged, at (x, y).
inline eng::ObjectDesc target(const std::string& id, const std::string& tag, float x, float y, const std::string& art = "",
                              bool active = true) {
    Comp sprite("SpriteRenderer");
    if (!art.empty()) sprite.set("sprite", eng::Sprite{art});
    sprite.set("size", eng::Vec2{0.8f, 0.8f});
    return at(Obj(id).with(sprite).with(Comp("Collider").set("size", eng::Vec2{0.8f, 0.8f})), x, y, tag, active);
}

// Where a station test's tools wait: far apart in a row above everything else, the n-th tool
// of `names` at (x0 + 4 n, 20), any other name after the last.
struct ToolRack {
    std::vector<std::string> names;
    float x0 = 20;

    eng::Vec3 parking(const std::string& id) const {
        float x = x0;
        for (const std::string& n : names) {
            if (id == n) break;
            x += 4;
        }
        return {x, 20, 0};
    }
    // A tool: a Body, a collider 0.6 across (meeting `mask`, when given) and its station, parked.
    eng::ObjectDesc tool(const std::string& id, eng::ComponentDesc station, int mask = -1) const {
        Comp box("Collider");
        box.set("size", eng::Vec2{0.6f, 0.6f});
        if (mask >= 0) box.set("mask", mask);
        eng::Vec3 p = parking(id);
        return Obj(id).at(p).with(Comp("Body")).with(box).with(std::move(station));
    }
};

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
        engine = std::make_unique<eng::Engine>(headlessOptions(seed, width, height, fixedStep));
        driver_ = std::make_unique<app::Driver>(*engine, [this] { engine->frame(1.0 / 60.0); });
    }

    std::unique_ptr<eng::Engine> engine;
    eng::Engine& e() { return *engine; }
    // Pointer input and what a player sees, as autoplay drives the game.
    app::Driver& driver() { return *driver_; }
    void useGameAssets() { minis::useGameAssets(); }

    // Loads a scene of these objects (after a main camera "Main Camera" of size 5 at the origin)
    // and templates, and runs its first frame. Returns the diagnostics the load wrote.
    std::vector<std::string> startScene(std::vector<eng::ObjectDesc> objects, std::vector<eng::ObjectDesc> templates = {},
                                        int buildIndex = 1) {
        objects.insert(objects.begin(), Obj("camera").named("Main Camera").with(Comp("Camera").set("orthographicSize", 5)));
        const size_t before = engine->diagnosticLines().size();
        addScene(buildIndex, std::move(objects), std::move(templates));
        engine->start(buildIndex);
        frames(1);
        const auto& lines = engine->diagnosticLines();
        std::vector<std::string> faults;
        for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].rfind("scene ", 0) != 0) faults.push_back(lines[i]);
        return faults;
    }
    eng::ObjectRef find(const std::string& name) const { return engine->find(name); }
    // Live scene objects with this name (spawned copies carry their template's name).
    int countNamed(const std::string& name) const {
        int n = 0;
        for (eng::ObjectRef o : engine->allObjects()) n += o->name == name && !o->isTemplate && !o->destroyPending;
        return n;
    }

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
    // Frames until `s` seconds of game time have passed, whatever the time scale.
    void run(double s) {
        const double end = engine->gameTime() + s - 1e-9;
        while (engine->gameTime() < end) frames(1);
    }

    // ---- pointer at world points (through the main camera), one frame each, by the Driver ----
    eng::Vec2 toScreen(eng::Vec2 world) const { return driver_->toScreen(world); }
    // Where the engine puts the pointer's world point for a screen point.
    eng::Vec2 toWorld(eng::Vec2 screen) const {
        eng::Camera* cam = eng::Camera::main().get();
        return cam ? cam->screenToWorld({screen.x, screen.y, 0}).xy() : screen;
    }
    // The pointer at a screen point, up or down, for the next frame (no frame is run).
    void pointerAt(eng::Vec2 screen, bool down) { driver_->pointTo(screen, down); }
    void press(eng::Vec2 world) { driver_->press(world); }
    void dragTo(eng::Vec2 world) { driver_->dragTo(world, 0); }
    void release(eng::Vec2 world) { driver_->releaseAt(world); }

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
        engine->addScene(index, scene("mini-" + std::to_string(index) + ".json", index, std::move(objects), std::move(templates)));
    }
    // Diagnostics written so far that contain `text`.
    int diagnosticsWith(const std::string& text) {
        int n = 0;
        for (auto& l : engine->diagnosticLines()) n += l.find(text) != std::string::npos;
        return n;
    }

private:
    std::unique_ptr<app::Driver> driver_;
};

}  // namespace minis
