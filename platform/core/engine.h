#pragma once
// The engine: owns the objects of the current scene, runs the frame, loads scenes.
//
// Game code uses the free functions below (they act on the running engine). Front ends and
// tests create an Engine, feed it pointer input and call frame().
//
// The frame, in this order:
//   1. a scene load asked for in the previous frame happens
//   2. physics steps of 0.02 s of game time (at most 5 a frame; none at time scale 0)
//   3. pointer routing
//   4. first-frame hooks due, then every-frame hooks
//   5. scheduled operations and delayed routines that have come due
//   6. frame parts tick (the ad SDK delivers its events), then advance (animators and
//      particles); destroyed objects are removed
//   (7. drawing is done by the front end after frame(): draw() calls every part in order)
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng {

class Canvas;
class Engine;
struct SceneDesc;
struct ObjectDesc;
class AudioBackend;
class Physics;
struct HookSnapshot;

// ---- the facade used by game code ----
void loadScene(int buildIndex);             // happens at the start of the next frame
int activeSceneIndex();
void keepAcrossLoads(ObjectRef object);     // the object (a root) survives scene loads
ObjectRef spawn(ObjectRef templ, Vec3 position);  // copy of a template, active, identity rotation
void destroy(ObjectRef object);             // removed at the end of the frame; handles empty at once
float deltaTime();                          // frame time (physics step inside contact handlers)
float timeScale();
void setTimeScale(float scale);
int randomRange(int minInclusive, int maxExclusive);  // uniform integer
void trace(const std::string& line);        // a trace line on standard output
// Engine diagnostics on standard error, one line each, in two shapes. A fault of data names what
// it is about first: "<file>: <object path>: <Component>.<field>: <what>", or "'<object>'
// <Component>.<handler>: <what>" for a handler. Every other line starts with its module's tag
// and a colon ("engine: ", "physics: ", "audio: ", "ads: ", "headless: ", "plan: ", "app: "),
// written by the second form. The scene lines ("scene N loaded") stand as they are.
void diagnostic(const std::string& line);
void diagnostic(const char* module, const std::string& text);  // "<module>: <text>"

// A piece of art a part can draw, at the largest size (pixels) it draws it at.
struct ArtUse {
    Sprite sprite;
    float width = 0, height = 0;
    bool latent = false;  // not drawn now: only once something happens (an ad's card, before a show)
};

// What the primary pointer did in a frame: went down, moved while down, or came up.
enum class PointerPhase { Press, Drag, Release };

// A part of the engine that joins the frame at fixed points: the renderer (animators,
// particles, UI buttons, the draw pass) and the ad SDK are parts. Parts are kept in ascending
// order(); at each point of the frame every part is called in that order, except the pointer,
// which visits them from the top down (the part drawn last is asked first).
class FramePart {
public:
    // What the parts above have done with a pointer event. Covered: an overlay hides the game,
    // so the game sees no press; Taken: a part used it (a UI button), the world does not see it.
    enum class Take { None, Taken, Covered };

    virtual ~FramePart() = default;
    // Place among the parts; parts of equal order keep the order they were added in.
    virtual int order() const { return 0; }
    // Frame step 6, first: every part ticks (the ad SDK delivers its events here) ...
    virtual void tick(double /*unscaledNow*/) {}
    // ... then every part advances by the frame time (animators, particles).
    virtual void advance(float /*dt*/) {}
    // Frame step 3, before the world: true means the press/drag/release is covered.
    virtual bool pointer(PointerPhase, Vec2 /*screen*/) { return false; }
    // The full pointer hook; `above` is what the parts above did. By default a part that
    // covers the screen (pointer() true) covers it for everything below.
    virtual Take route(PointerPhase phase, Vec2 screen, Take above) {
        if (above == Take::Covered) return above;
        return pointer(phase, screen) ? Take::Covered : above;
    }
    // Where a screen point is in the world, for pointer routing; false when the part has no view.
    virtual bool toWorld(Vec2 /*screen*/, Vec2& /*world*/) const { return false; }
    // A scene load is about to make its objects (frame step 1): drop what was held.
    virtual void sceneLoading() {}
    // Frame step 7, in order.
    virtual void draw(Canvas&) {}
    // Every piece of art draw() can show on a screen of this size that no scene object shows
    // (the ad SDK's cards), so that it is rasterised ahead with the scene's art.
    virtual void art(int /*screenWidth*/, int /*screenHeight*/, std::vector<ArtUse>& /*out*/) const {}

    // The engine the part was added to.
    Engine& engine() const { return *engine_; }

private:
    friend class Engine;
    Engine* engine_ = nullptr;
};

// Parts every engine starts with (the renderer), enrolled by static initialisers in platform/.
void enrolFramePart(std::unique_ptr<FramePart> (*make)());
#define ENG_FRAME_PART(Type)                                                              \
    static const bool eng_frame_part_##Type = (::eng::enrolFramePart(+[]() -> std::unique_ptr<::eng::FramePart> { \
                                                    return std::make_unique<Type>();      \
                                                }),                                       \
                                               true)

struct PointerState {
    bool down = false;   // primary pointer held
    Vec2 screen;         // pixels, origin bottom-left, y up
};

// The records kept for tests and diagnostics (sound events, trace lines, scene loads) are
// bounded: once a record holds kRecordLimit entries its older half is dropped, so a session of
// any length keeps a flat footprint while a test still sees everything of a short run.
inline constexpr size_t kRecordLimit = 2048;
template <class T>
void keepBounded(std::vector<T>& record, T entry, size_t limit = kRecordLimit) {
    if (record.size() >= limit) record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(limit / 2));
    record.push_back(std::move(entry));
}

// A sound started or stopped, for the play-through checks.
struct SoundEvent {
    double gameTime;
    std::string source;  // name of the source's object
    std::string clip;
    bool play;           // false: stop
};

class Engine {
public:
    struct Options {
        uint32_t seed = 0;
        bool seeded = false;
        bool fixedStep = false;      // headless: every frame is 1/60 s
        int screenWidth = 1280, screenHeight = 720;
    };
    explicit Engine(Options options);
    ~Engine();
    static Engine* current();

    // Scenes. A build index maps to scenes/<index>-*.json in the scene folder, or to a scene
    // added in memory (tests).
    void addScene(int buildIndex, std::shared_ptr<const SceneDesc> scene);
    void start(int firstScene = 0);  // asks for the first load
    void requestLoad(int buildIndex);
    int sceneIndex() const { return sceneIndex_; }
    int loadsDone() const { return loadsDone_; }

    // One frame of the loop. `realSeconds` is ignored with fixedStep.
    void frame(double realSeconds);
    float deltaTime() const { return dt_; }
    double gameTime() const { return gameTime_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }
    uint64_t frameCount() const { return frames_; }

    // Input, set by the front end before frame().
    void setPointer(PointerState p) { pointer_ = p; }
    const PointerState& pointer() const { return pointer_; }
    bool pointerPressedThisFrame() const { return pressedThisFrame_; }
    void setScreenSize(int w, int h) { opts_.screenWidth = w; opts_.screenHeight = h; }
    int screenWidth() const { return opts_.screenWidth; }
    int screenHeight() const { return opts_.screenHeight; }

    // Objects.
    ObjectRef createObject(const std::string& name, ObjectRef parent = {});
    template <class T>
    Ref<T> addComponent(ObjectRef object);  // for tests and engine code
    // Adds a registered component; returns its slot on the object. Creation hooks run when
    // the object is (or becomes) active, as for scene objects.
    uint32_t addComponentByName(ObjectRef object, const std::string& typeName);
    uint32_t addComponentByType(ObjectRef object, std::type_index type);
    void destroyObject(ObjectRef o);
    ObjectRef spawnCopy(ObjectRef templ, Vec3 position);
    ObjectRef find(const std::string& name) const;          // first live object by name
    ObjectRef findWithTag(const std::string& tag) const;
    std::vector<ObjectRef> allObjects() const;               // live objects, scene and kept
    // Every object, inactive ones and templates included, in creation order.
    void forEachObject(const std::function<void(Object&)>& fn) const;
    Object* resolve(ObjectRef r) const;                      // nullptr when empty
    void onActivated(Object& o);                             // creation hooks due
    void onDeactivated(Object& o);                           // contacts end, routines stop
    // The scene's shape changed (objects made, removed, re-parented, components added).
    void structureChanged();
    // The components of each pass in scene order (platform/core/hooks.h); engine code only.
    std::shared_ptr<const HookSnapshot> hookLists() const;

    // Scheduling.
    void schedule(Component& c, const std::string& op, float delay);
    void startRoutine(Component& c, float delay, std::function<void()> then);

    // Runs a handler, catching NullReference (and other exceptions) with a diagnostic naming
    // the object, the component and the handler.
    void guarded(Component& c, const char* handler, const std::function<void()>& fn);

    // Parts.
    Physics& physics();
    void addFramePart(std::unique_ptr<FramePart> s);
    const std::vector<std::unique_ptr<FramePart>>& frameParts() const { return frameParts_; }
    void setAudioBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& audio();
    // The latest sound events and trace lines (see kRecordLimit).
    std::vector<SoundEvent>& soundEvents() { return soundEvents_; }
    // The sounds of sources marked `cue` (the answering sounds beside the sound bank): their own
    // record, so the bank's record reads as it always has.
    std::vector<SoundEvent>& cueEvents() { return cueEvents_; }
    std::vector<std::string>& traceLines() { return traceLines_; }
    // The diagnostic() lines written while this engine was current (the latest; see kRecordLimit).
    std::vector<std::string>& diagnosticLines();
    int randomRange(int minInclusive, int maxExclusive);
    // True the first time this engine is given `key`: for faults named once however often they
    // happen (a missing asset). Bounded: past 10000 keys everything counts as reported.
    bool firstReport(const std::string& key);

    // Draws the current frame (world, UI, frame parts) onto a canvas.
    void draw(Canvas& canvas);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Options opts_;
    int sceneIndex_ = -1;
    int loadsDone_ = 0;
    float dt_ = 0;
    double gameTime_ = 0, unscaledTime_ = 0;
    float timeScale_ = 1;
    uint64_t frames_ = 0;
    PointerState pointer_;
    bool pressedThisFrame_ = false;
    std::vector<std::unique_ptr<FramePart>> frameParts_;
    std::vector<SoundEvent> soundEvents_;
    std::vector<SoundEvent> cueEvents_;
    std::vector<std::string> traceLines_;
    std::mt19937 rng_;
};

template <class T>
Ref<T> Engine::addComponent(ObjectRef object) {
    return Ref<T>(object, addComponentByType(object, typeid(T)));
}

}  // namespace eng
