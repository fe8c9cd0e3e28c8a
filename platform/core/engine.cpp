// The engine: slot table of objects, the frame, time, the scheduler, pointer routing and the
// log. Scene instantiation and loads are in instantiate.cpp.
//
// Handles are (slot index, generation) pairs. destroy marks the object and its subtree at once
// (every handle reads empty from then on) and the memory is released at the end of the frame,
// so a handler that destroys its own object can still finish.
//
// Choices where the rules are silent:
// - Work scheduled while the scheduler runs (a zero delay from inside an operation) waits for
//   the next frame, so an operation that reschedules itself cannot stall a frame.
// - Physics time beyond the five steps of a frame is dropped rather than owed to later frames.
// - A routine started on an inactive object is ignored (it would stop at once anyway).
// - Render and UI join the frame as parts (FramePart): core knows the frame's order, not what
//   the parts draw or animate.
// - When a frame part takes the pointer, the game sees no press; a release still reaches
//   the object that held the pointer, so nothing stays grabbed behind an ad.
// - keepAcrossLoads on an object that is not a root writes a diagnostic and keeps nothing.
// - spawn copies any object made from a scene description (templates are the usual case).
// - Frame step 4, "first-frame hooks due, then every-frame hooks", when a hook turns objects
//   on or off: a component that a first-frame hook makes or activates has its first-frame hook
//   in the same pass (it is due), so it also updates in that frame; a started component that
//   an earlier every-frame hook activates or re-activates updates in the same pass, one that it
//   deactivates does not; one first activated by an every-frame hook starts in the next frame.
//   (runStartAndUpdate; the test EngineFrame.ObjectsTurnedOnOrOffByAHookFollowTheFrameOrder.)
#include <algorithm>
#include <functional>
#include <iostream>

#include "platform/core/engine_impl.h"
#include "platform/frontend.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"

namespace eng {

namespace {
Engine* g_current = nullptr;
// Generations are unique across engines, so a handle kept from an engine that is gone (a
// class-wide field, say) never names an object of the next one.
uint32_t g_nextGeneration = 1;
std::vector<std::unique_ptr<FramePart> (*)()>& framePartMakers() {
    static std::vector<std::unique_ptr<FramePart> (*)()> makers;
    return makers;
}
std::unique_ptr<Physics> (*g_makePhysics)() = nullptr;
std::unique_ptr<AudioBackend> (*g_makeAudio)() = nullptr;
uint32_t newGeneration() {
    uint32_t g = g_nextGeneration++;
    if (g_nextGeneration == 0) g_nextGeneration = 1;
    return g;
}

// Stands in when no audio backend is enrolled: plays nothing, knows no lengths.
class NoAudio : public AudioBackend {
public:
    int play(const std::string&, float, bool) override { return -1; }
    void stop(int) override {}
    bool playing(int) const override { return false; }
    double length(const std::string&) override { return 0; }
};

std::unique_ptr<AudioBackend> firstAudio() {
    std::unique_ptr<AudioBackend> a = g_makeAudio ? g_makeAudio() : nullptr;
    return a ? std::move(a) : std::make_unique<NoAudio>();
}

// Stands in when no physics backend could be made: no contacts, nothing under the pointer.
class NoPhysics : public Physics {
public:
    void step() override {}
    Ref<Collider> pointQuery(Vec2) const override { return {}; }
    bool touching(ObjectRef) const override { return false; }
    void forget(ObjectRef) override {}
    void reset() override {}
};

std::string nameOf(const Object* o) { return o ? o->name : std::string("(removed object)"); }

// A diagnostic is one line: line breaks inside it (an exception's text, say) become one space.
std::string oneLine(const std::string& text) {
    if (text.find_first_of("\r\n") == std::string::npos) return text;
    std::string out;
    bool gap = false;
    for (char ch : text) {
        if (ch == '\r' || ch == '\n') {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        out += ch;
    }
    return out;
}
constexpr double kDueSlack = 1e-7;  // float delays added to double time
constexpr size_t kMaxReportKeys = 10000;
}  // namespace

// ---------------------------------------------------------------- construction

Engine::Engine(Options options) : impl_(std::make_unique<Impl>(*this)), opts_(options) {
    rng_.seed(opts_.seeded ? opts_.seed : std::random_device{}());
    g_current = this;
    if (g_makePhysics) impl_->physics = g_makePhysics();
    if (!impl_->physics) impl_->physics = std::make_unique<NoPhysics>();
    impl_->audio = firstAudio();
    for (auto make : framePartMakers()) addFramePart(make());
}

Engine::~Engine() {
    Engine* previous = g_current;
    g_current = this;  // components may still reach the engine while they are destroyed
    impl_->scheduled.clear();
    // Objects go first: their components may still talk to the audio backend.
    std::vector<std::unique_ptr<Object>> dead;
    for (auto& s : impl_->slots)
        if (s.object) dead.push_back(std::move(s.object));
    dead.clear();
    frameParts_.clear();
    impl_->physics.reset();
    impl_->audio.reset();
    g_current = previous == this ? nullptr : previous;
}

Engine* Engine::current() { return g_current; }

// ---------------------------------------------------------------- objects

Object* Engine::Impl::raw(ObjectRef r) const {
    uint32_t i = r.index();
    if (i == 0 || i >= slots.size()) return nullptr;
    const Slot& s = slots[i];
    if (!s.object || s.generation != r.generation()) return nullptr;
    return s.object.get();
}

Object* Engine::resolve(ObjectRef r) const {
    Object* o = impl_->raw(r);
    return o && !o->destroyPending ? o : nullptr;
}

ObjectRef Engine::Impl::newObject(const std::string& name, ObjectRef parent) {
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& s = slots[index];
    s.generation = newGeneration();
    s.object = std::make_unique<Object>();
    ObjectRef ref(index, s.generation);
    Object& o = *s.object;
    o.setSelf(ref);
    o.name = name;
    o.sceneIndex = engine.sceneIndex_;
    if (Object* p = engine.resolve(parent)) {
        o.setParentRaw(parent);
        p->childrenRaw().push_back(ref);
    }
    creationOrder.push_back(ref);
    engine.structureChanged();
    return ref;
}

ObjectRef Engine::createObject(const std::string& name, ObjectRef parent) { return impl_->newObject(name, parent); }

void Engine::Impl::collectPreOrder(ObjectRef r, std::vector<ObjectRef>& out, bool includeTemplates) const {
    Object* o = engine.resolve(r);
    if (!o || (o->isTemplate && !includeTemplates)) return;
    out.push_back(r);
    for (ObjectRef c : o->children()) collectPreOrder(c, out, includeTemplates);
}

std::vector<ObjectRef> Engine::Impl::roots() const {
    std::vector<ObjectRef> out;
    for (ObjectRef r : creationOrder) {
        Object* o = engine.resolve(r);
        if (o && !o->isTemplate && !o->parent().get()) out.push_back(r);
    }
    return out;
}

std::vector<ObjectRef> Engine::allObjects() const {
    std::vector<ObjectRef> out;
    for (ObjectRef r : impl_->roots()) impl_->collectPreOrder(r, out, false);
    return out;
}

void Engine::forEachObject(const std::function<void(Object&)>& fn) const {
    for (ObjectRef r : impl_->creationOrder)
        if (Object* o = resolve(r)) fn(*o);
}

// The first object of the scene tree, in the order allObjects() lists them, that `match`
// accepts; walks the tree without building the list, since lookups by name run every frame.
template <class Match>
static ObjectRef firstInTree(const Engine& e, ObjectRef r, const Match& match) {
    Object* o = e.resolve(r);
    if (!o || o->isTemplate) return {};
    if (match(*o)) return r;
    for (ObjectRef c : o->children())
        if (ObjectRef f = firstInTree(e, c, match); !f.empty()) return f;
    return {};
}

template <class Match>
static ObjectRef firstInScene(const Engine& e, const std::vector<ObjectRef>& creationOrder, const Match& match) {
    for (ObjectRef r : creationOrder) {
        Object* o = e.resolve(r);
        if (!o || o->isTemplate || o->parent().get()) continue;
        if (ObjectRef f = firstInTree(e, r, match); !f.empty()) return f;
    }
    return {};
}

ObjectRef Engine::find(const std::string& name) const {
    return firstInScene(*this, impl_->creationOrder, [&](const Object& o) { return o.name == name; });
}

ObjectRef Engine::findWithTag(const std::string& tag) const {
    return firstInScene(*this, impl_->creationOrder, [&](const Object& o) { return o.tag == tag; });
}

uint32_t Engine::addComponentByName(ObjectRef object, const std::string& typeName) {
    constexpr uint32_t kNoSlot = 0xffffffffu;
    Object* o = resolve(object);
    const TypeInfo* info = Registry::instance().find(typeName);
    if (!o) {
        diagnostic("engine", "addComponent " + typeName + ": the object no longer exists");
        return kNoSlot;
    }
    if (!info || !info->create) {
        diagnostic("engine", "addComponent on '" + o->name + "': no registered component type '" + typeName + "'");
        return kNoSlot;
    }
    Component* c = o->addComponent(info->create(), &info->name);
    uint32_t slot = static_cast<uint32_t>(o->components().size() - 1);
    // Creation runs now when the object is already live; otherwise at its first activation.
    if (impl_->instantiating == 0 && !o->isTemplate && o->activeInHierarchy()) {
        c->created = true;
        o->created = true;
        structureChanged();
        guarded(*c, "onCreate", [c] { c->onCreate(); });
    }
    return slot;
}

uint32_t Engine::addComponentByType(ObjectRef object, std::type_index type) {
    const TypeInfo* info = Registry::instance().find(type);
    if (!info) {
        diagnostic("engine", std::string("addComponent: component type ") + type.name() + " is not registered");
        return 0xffffffffu;
    }
    return addComponentByName(object, info->name);
}

void Engine::Impl::runCreation(Object& root) {
    if (instantiating > 0) return;
    std::vector<ObjectRef> order;
    collectPreOrder(root.ref(), order, false);
    for (ObjectRef r : order) {
        for (size_t i = 0;; ++i) {
            Object* o = engine.resolve(r);
            if (!o || !o->activeInHierarchy() || i >= o->components().size()) break;
            Component* c = o->componentAt(static_cast<uint32_t>(i));
            if (c->created) continue;
            c->created = true;
            o->created = true;
            engine.structureChanged();
            engine.guarded(*c, "onCreate", [c] { c->onCreate(); });
        }
    }
}

void Engine::onActivated(Object& o) {
    structureChanged();
    impl_->runCreation(o);
}

void Engine::onDeactivated(Object& o) {
    structureChanged();
    std::vector<ObjectRef> subtree;
    impl_->collectPreOrder(o.ref(), subtree, true);
    std::unordered_set<uint64_t> keys;
    for (ObjectRef r : subtree) {
        impl_->physics->forget(r);
        keys.insert(Impl::key(r));
    }
    impl_->dropScheduledOf(keys, true);
}

void Engine::destroyObject(ObjectRef r) {
    Object* o = resolve(r);
    if (!o) return;
    std::vector<ObjectRef> subtree;
    impl_->collectPreOrder(r, subtree, true);
    std::unordered_set<uint64_t> keys;
    for (ObjectRef x : subtree) {
        impl_->physics->forget(x);
        keys.insert(Impl::key(x));
    }
    impl_->dropScheduledOf(keys, false);
    for (ObjectRef x : subtree) resolve(x)->destroyPending = true;
    impl_->removalPending = true;
    structureChanged();
}

void Engine::Impl::removeObjectNow(ObjectRef r) {
    Object* o = raw(r);
    if (!o) return;
    std::vector<ObjectRef> kids = o->children();
    for (ObjectRef k : kids) removeObjectNow(k);
    if (Object* p = raw(o->parent())) {
        auto& sib = p->childrenRaw();
        sib.erase(std::remove(sib.begin(), sib.end(), r), sib.end());
    }
    for (auto it = scheduled.begin(); it != scheduled.end();)
        it = it->second.object == r ? scheduled.erase(it) : std::next(it);
    sources.erase(key(r));
    engine.structureChanged();
    Slot& s = slots[r.index()];
    std::unique_ptr<Object> dead = std::move(s.object);
    s.generation = 0;  // matches no handle; a new object here gets a new generation
    freeSlots.push_back(r.index());
    dead.reset();  // the slot is already empty while the components are destroyed
}

void Engine::Impl::removeDestroyed() {
    if (!removalPending) return;
    removalPending = false;
    std::vector<ObjectRef> order = creationOrder;
    for (ObjectRef r : order) {
        Object* o = raw(r);
        if (o && o->destroyPending) removeObjectNow(r);
    }
    creationOrder.erase(std::remove_if(creationOrder.begin(), creationOrder.end(),
                                       [this](ObjectRef r) { return raw(r) == nullptr; }),
                        creationOrder.end());
}

// ---------------------------------------------------------------- scheduler

void Engine::Impl::dropScheduledOf(const std::unordered_set<uint64_t>& objects, bool routinesOnly) {
    for (auto it = scheduled.begin(); it != scheduled.end();) {
        bool drop = objects.count(key(it->second.object)) && (!routinesOnly || it->second.routine);
        it = drop ? scheduled.erase(it) : std::next(it);
    }
}

void Engine::schedule(Component& c, const std::string& op, float delay) {
    Object* o = resolve(c.object());
    const TypeInfo* info = Registry::instance().find(c.typeName());
    if (!info || !info->ops.count(op)) {
        diagnostic("engine", "schedule on '" + nameOf(o) + "': " + c.typeName() + " has no operation '" + op + "'");
        return;
    }
    Impl::Scheduled s;
    s.due = gameTime_ + std::max(0.0f, delay);
    s.object = c.object();
    s.slot = c.self<Component>().slot();
    s.op = op;
    impl_->scheduled.emplace(impl_->nextSequence++, std::move(s));
}

void Engine::startRoutine(Component& c, float delay, std::function<void()> then) {
    Object* o = resolve(c.object());
    if (!o || !o->activeInHierarchy()) return;  // an inactive object runs no routines
    Impl::Scheduled s;
    s.due = gameTime_ + std::max(0.0f, delay);
    s.object = c.object();
    s.slot = c.self<Component>().slot();
    s.then = std::move(then);
    s.routine = true;
    impl_->scheduled.emplace(impl_->nextSequence++, std::move(s));
}

void Engine::Impl::runScheduled() {
    if (engine.timeScale_ <= 0) return;
    const double now = engine.gameTime_;
    // Only what was scheduled before this step: work scheduled from inside runs later.
    const uint64_t limit = nextSequence;
    std::vector<std::pair<double, uint64_t>> due;
    for (auto& [seq, s] : scheduled)
        if (seq < limit && s.due <= now + kDueSlack) due.emplace_back(s.due, seq);
    std::sort(due.begin(), due.end());
    for (auto [when, seq] : due) {
        auto it = scheduled.find(seq);
        if (it == scheduled.end()) continue;  // dropped by an earlier one
        Scheduled s = std::move(it->second);
        scheduled.erase(it);
        Object* o = engine.resolve(s.object);
        Component* c = o ? o->componentAt(s.slot) : nullptr;
        if (!c) continue;
        if (s.routine) {
            if (!o->activeInHierarchy()) continue;
            engine.guarded(*c, "routine", s.then);
        } else {
            const TypeInfo* info = Registry::instance().find(c->typeName());
            if (!info) continue;
            auto op = info->ops.find(s.op);
            if (op == info->ops.end()) continue;
            auto fn = op->second;
            engine.guarded(*c, s.op.c_str(), [&fn, c] { fn(*c); });
        }
    }
}

// ---------------------------------------------------------------- the frame

void Engine::frame(double realSeconds) {
    g_current = this;
    ++frames_;
    double real = opts_.fixedStep ? 1.0 / 60.0 : std::clamp(realSeconds, 0.0, 0.1);
    unscaledTime_ += real;
    dt_ = static_cast<float>(real * timeScale_);
    gameTime_ += dt_;

    if (impl_->loadPending) {                               // 1
        impl_->performLoad();
        yieldToPage();  // the browser's page draws between a scene's load and its first frame
    }
    impl_->stepPhysics();                                  // 2
    impl_->routePointer();                                 // 3
    impl_->runStartAndUpdate();                            // 4
    impl_->runScheduled();                                 // 5
    for (size_t i = 0; i < frameParts_.size(); ++i) {        // 6
        try {
            frameParts_[i]->tick(unscaledTime_);
        } catch (const std::exception& e) {
            diagnostic("engine", std::string("frame part tick: ") + e.what());
        }
    }
    for (size_t i = 0; i < frameParts_.size(); ++i) {
        try {
            frameParts_[i]->advance(dt_);
        } catch (const std::exception& e) {
            diagnostic("engine", std::string("frame part advance: ") + e.what());
        }
    }
    impl_->removeDestroyed();
}

void Engine::Impl::stepPhysics() {
    if (engine.timeScale_ <= 0) return;
    physicsDebt += engine.dt_;
    const float frameDt = engine.dt_;
    int steps = 0;
    while (physicsDebt + 1e-9 >= Physics::kStep && steps < 5) {
        physicsDebt -= Physics::kStep;
        ++steps;
        engine.dt_ = Physics::kStep;
        try {
            physics->step();
        } catch (const std::exception& e) {
            eng::diagnostic("physics", std::string("step: ") + e.what());
        }
    }
    engine.dt_ = frameDt;
    // A frame owes at most five steps; what is beyond is dropped, not carried.
    if (physicsDebt > Physics::kStep) physicsDebt = Physics::kStep;
}

void Engine::Impl::runStartAndUpdate() {
    // Frame step 4, first-frame hooks due, then every-frame hooks. Each pass reads the lists
    // (hooks.h); when a hook changes the scene's shape the pass reads them again, so:
    // - First-frame hooks: every created component of an active object that has not started, in
    //   scene order, also one that a first-frame hook makes or activates: the pass looks again
    //   until none is due (up to kStartRounds rounds; what is made beyond them starts next frame).
    // - Every-frame hooks: once a frame, each started component whose object is active when its
    //   turn comes, in scene order; one that an earlier hook activates or re-activates has its turn
    //   in the same pass, one that an earlier hook deactivates has none. A component first
    //   activated by an every-frame hook has its first frame due, so it starts and first updates in
    //   the next frame: its first-frame hook always runs before its first every-frame hook.
    auto live = [this](const HookEntry& h) -> Component* {
        Object* o = engine.resolve(h.object);
        if (!o || !o->activeInHierarchy()) return nullptr;
        Component* c = o->componentAt(h.slot);
        return c && c->created ? c : nullptr;
    };
    constexpr int kStartRounds = 100;
    for (int round = 0; round < kStartRounds; ++round) {
        std::shared_ptr<HookSnapshot> snap = currentHooks();
        const uint64_t version = shapeVersion;
        for (const HookEntry& h : snap->lists[kListStart]) {
            Component* c = live(h);
            if (!c || c->started) continue;
            c->started = true;
            if (c->hooks & hook::Start) engine.guarded(*c, "onStart", [c] { c->onStart(); });
        }
        // Nothing changed meanwhile: every entry has started (or is gone), none is due again.
        if (version == shapeVersion && snap == hooks) {
            snap->lists[kListStart].clear();
            break;
        }
    }
    const uint64_t frame = engine.frames_;
    for (bool again = true; again;) {
        again = false;
        std::shared_ptr<HookSnapshot> snap = currentHooks();
        const uint64_t version = shapeVersion;
        for (const HookEntry& h : snap->lists[kListUpdate]) {
            Component* c = live(h);
            if (!c || !c->started || c->updatedInFrame == frame) continue;
            c->updatedInFrame = frame;
            engine.guarded(*c, "onUpdate", [c] { c->onUpdate(); });
            // The shape changed: the rest of the pass goes by the new lists (those that had
            // their turn are skipped).
            if (version != shapeVersion) {
                again = true;
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- pointer

namespace {
using PointerHook = void (Component::*)();

void deliver(Engine& e, ObjectRef target, PointerHook hook, const char* name) {
    for (size_t i = 0;; ++i) {
        Object* o = e.resolve(target);
        if (!o || !o->activeInHierarchy() || i >= o->components().size()) break;
        Component* c = o->componentAt(static_cast<uint32_t>(i));
        auto call = [c, hook] { (c->*hook)(); };
        e.guarded(*c, name, std::cref(call));  // by reference: nothing to allocate while dragging
    }
}

}  // namespace

void Engine::Impl::routePointer() {
    const PointerState p = engine.pointer_;
    const bool moved = p.down || wasDown;  // nothing happens while the pointer stays up
    const PointerPhase phase = !p.down ? PointerPhase::Release : wasDown ? PointerPhase::Drag : PointerPhase::Press;
    wasDown = p.down;
    engine.pressedThisFrame_ = false;
    if (!moved) return;

    // The parts see it from the top down: an ad covering the screen first, then UI buttons.
    FramePart::Take take = FramePart::Take::None;
    for (size_t i = engine.frameParts_.size(); i-- > 0;) {
        try {
            take = engine.frameParts_[i]->route(phase, p.screen, take);
        } catch (const std::exception& e) {
            eng::diagnostic("engine", std::string("frame part pointer: ") + e.what());
        }
    }
    // A press a part took (an ad over the screen, a UI button) is not a press for the game's
    // tap tests.
    engine.pressedThisFrame_ = phase == PointerPhase::Press && take == FramePart::Take::None;

    if (phase == PointerPhase::Press) {
        pressed = {};
        if (take != FramePart::Take::None) return;
        bool seen = false;
        Vec2 world;
        for (size_t i = engine.frameParts_.size(); i-- > 0 && !seen;) seen = engine.frameParts_[i]->toWorld(p.screen, world);
        if (!seen) return;
        Ref<Collider> hit = physics->pointQuery(world);
        Object* target = engine.resolve(hit.object());
        if (!target || !target->activeInHierarchy()) return;
        pressed = hit.object();
        deliver(engine, pressed, &Component::onPointerPressed, "onPointerPressed");
    } else if (phase == PointerPhase::Drag) {
        if (take == FramePart::Take::Covered || !pressed) return;
        deliver(engine, pressed, &Component::onPointerDragged, "onPointerDragged");
    } else {
        // The object that took the press lets go, wherever the pointer is now.
        ObjectRef target = pressed;
        pressed = {};
        if (target) deliver(engine, target, &Component::onPointerReleased, "onPointerReleased");
    }
}

// ---------------------------------------------------------------- guarded handlers, log

void Engine::guarded(Component& c, const char* handler, const std::function<void()>& fn) {
    auto report = [&](const std::string& what) {
        diagnostic("'" + nameOf(impl_->raw(c.object())) + "' " + c.typeName() + "." + handler + ": " + what);
    };
    try {
        fn();
    } catch (const NullReference& e) {
        report(std::string("empty reference (") + e.what() + ")");
    } catch (const std::exception& e) {
        report(std::string("error: ") + e.what());
    } catch (...) {
        report("unknown error");
    }
}

std::vector<std::string>& Engine::diagnosticLines() { return impl_->diagnostics; }

bool Engine::firstReport(const std::string& key) {
    if (impl_->reported.size() >= kMaxReportKeys) return false;
    return impl_->reported.insert(key).second;
}

Physics& Engine::physics() { return *impl_->physics; }

void Engine::addFramePart(std::unique_ptr<FramePart> s) {
    if (!s) return;
    s->engine_ = this;
    const int order = s->order();
    auto at = std::find_if(frameParts_.begin(), frameParts_.end(), [order](auto& p) { return p->order() > order; });
    frameParts_.insert(at, std::move(s));
}

void enrolPhysics(std::unique_ptr<Physics> (*make)()) { g_makePhysics = make; }
void enrolAudio(std::unique_ptr<AudioBackend> (*make)()) { g_makeAudio = make; }
void enrolFramePart(std::unique_ptr<FramePart> (*make)()) { framePartMakers().push_back(make); }

void Engine::draw(Canvas& canvas) {
    for (auto& s : frameParts_) s->draw(canvas);
}

void Engine::setAudioBackend(std::unique_ptr<AudioBackend> backend) {
    impl_->audio = backend ? std::move(backend) : firstAudio();
}

AudioBackend& Engine::audio() { return *impl_->audio; }

int Engine::randomRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return uniformInt(rng_, minInclusive, maxExclusive - 1);
}

// ---------------------------------------------------------------- the facade

void loadScene(int buildIndex) {
    if (Engine* e = Engine::current()) e->requestLoad(buildIndex);
}

int activeSceneIndex() {
    Engine* e = Engine::current();
    return e ? e->sceneIndex() : -1;
}

void keepAcrossLoads(ObjectRef object) {
    Object* o = object.get();
    if (!o) return;
    if (o->parent().get()) {
        diagnostic("engine", "keepAcrossLoads: '" + o->name + "' is not a root object; only root objects are kept");
        return;
    }
    o->keptAcrossLoads = true;
}

ObjectRef spawn(ObjectRef templ, Vec3 position) {
    Engine* e = Engine::current();
    return e ? e->spawnCopy(templ, position) : ObjectRef{};
}

void destroy(ObjectRef object) {
    if (Engine* e = Engine::current()) e->destroyObject(object);
}

float deltaTime() {
    Engine* e = Engine::current();
    return e ? e->deltaTime() : 0.0f;
}

float timeScale() {
    Engine* e = Engine::current();
    return e ? e->timeScale() : 1.0f;
}

void setTimeScale(float scale) {
    if (Engine* e = Engine::current()) e->setTimeScale(scale);
}

int randomRange(int minInclusive, int maxExclusive) {
    Engine* e = Engine::current();
    return e ? e->randomRange(minInclusive, maxExclusive) : minInclusive;
}

void trace(const std::string& line) {
    if (Engine* e = Engine::current()) keepBounded(e->traceLines(), line);
    std::cout << line << std::endl;
}

void diagnostic(const char* module, const std::string& text) { diagnostic(std::string(module) + ": " + text); }

void diagnostic(const std::string& text) {
    const std::string line = oneLine(text);
    if (Engine* e = Engine::current()) {
        keepBounded(e->diagnosticLines(), line);
    }
    std::cerr << line << std::endl;
}

}  // namespace eng
