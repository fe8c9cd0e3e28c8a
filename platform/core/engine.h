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
//   6. engine services (ad SDK) tick and deliver events; animators and particles advance;
//      destroyed objects are removed
//   (7. drawing is done by the front end after frame())
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace eng {

class Canvas;
struct SceneDesc;
struct ObjectDesc;
class AudioBackend;
class Physics;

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
void diagnostic(const std::string& line);   // an engine diagnostic on standard error

// A part of the engine ticked every frame after the scheduler (the ad SDK is one). It may
// draw over everything and may take the pointer while it covers the screen.
class Service {
public:
    virtual ~Service() = default;
    virtual void tick(double unscaledNow) = 0;
    // Called before pointer routing; true means the press/drag/release is consumed.
    virtual bool pointer(int /*phase: 0 press, 1 drag, 2 release*/, Vec2 /*screen*/) { return false; }
    virtual void draw(Canvas&) {}
};

struct PointerState {
    bool down = false;   // primary pointer held
    Vec2 screen;         // pixels, origin bottom-left, y up
};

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
    Object* resolve(ObjectRef r) const;                      // nullptr when empty
    void onActivated(Object& o);                             // creation hooks due
    void onDeactivated(Object& o);                           // contacts end, routines stop

    // Scheduling.
    void schedule(Component& c, const std::string& op, float delay);
    void startRoutine(Component& c, float delay, std::function<void()> then);

    // Runs a handler, catching NullReference (and other exceptions) with a diagnostic naming
    // the object, the component and the handler.
    void guarded(Component& c, const char* handler, const std::function<void()>& fn);

    // Parts.
    Physics& physics();
    void addService(std::unique_ptr<Service> s);
    const std::vector<std::unique_ptr<Service>>& services() const { return services_; }
    void setAudioBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& audio();
    std::vector<SoundEvent>& soundEvents() { return soundEvents_; }
    std::vector<std::string>& traceLines() { return traceLines_; }
    // Every diagnostic() line written while this engine was current (the first 10000).
    std::vector<std::string>& diagnosticLines();
    int randomRange(int minInclusive, int maxExclusive);

    // Draws the current frame (world, UI, services) onto a canvas.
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
    std::vector<std::unique_ptr<Service>> services_;
    std::vector<SoundEvent> soundEvents_;
    std::vector<std::string> traceLines_;
    std::mt19937 rng_;
};

template <class T>
Ref<T> Engine::addComponent(ObjectRef object) {
    return Ref<T>(object, addComponentByType(object, typeid(T)));
}

}  // namespace eng
