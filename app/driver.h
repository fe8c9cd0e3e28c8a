#pragma once
// Drives the game the way a player does: pointer presses, drags and releases at world points,
// plus readers of what a player would see and hear. Autoplay and the play-through tests both
// use it, so they exercise exactly the input path of a real touch.
//
// Every input call runs frames through `frameFn`, which advances the game one frame (the main
// loop's pump/frame/present, or a bare Engine::frame in tests). A stop condition may throw
// out of frameFn; the Driver lets it pass.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace app {

// Thrown from a frame function to end the run (time limit, play-through count, window closed).
struct StopRun : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Driver {
public:
    using FrameFn = std::function<void()>;
    Driver(eng::Engine& engine, FrameFn frameFn);

    eng::Engine& engine() { return engine_; }

    // A touch screen outside the game (the browser test's): asked for the pointer state the next
    // move needs (down or up, at a screen point in pixels from the bottom-left), it makes that
    // touch and the game reads it as any touch. With one, every step asks once and runs frames
    // until the game sees the touch (a real one arrives a frame or more later); the step's frame
    // is the first that sees it. Without one (the default) the Driver sets the pointer itself.
    using Toucher = std::function<void(bool down, eng::Vec2 screen)>;
    void touchBy(Toucher toucher) { toucher_ = std::move(toucher); }

    // ---- pointer input at world points (converted with the main camera, every frame) ----
    void press(eng::Vec2 world);                  // pointer down, one frame
    void dragTo(eng::Vec2 world, float seconds);  // held, along a line, one step per frame
    void hold(float seconds);                     // held where it is
    void release();                               // pointer up, one frame
    void releaseAt(eng::Vec2 world);              // pointer up at a world point, one frame
    void tap(eng::Vec2 world);                    // press, then release
    // Screen-space input, for UI buttons (pixels, origin bottom-left).
    void pressScreen(eng::Vec2 screen);
    void tapScreen(eng::Vec2 screen);
    // The pointer at a screen point, up or down, from the next frame on; runs no frame.
    void pointTo(eng::Vec2 screen, bool down);
    // Taps the centre of a UI element (an object with a UIRect). False when there is none.
    bool tapButton(const std::string& name);

    // ---- time ----
    void frames(int n);
    void wait(float seconds);  // frames at 60 per second of game time, pointer unchanged
    // Runs frames until `done` is true (checked before each frame); false at the frame limit.
    bool runUntil(const std::function<bool()>& done, int frameLimit);

    // ---- finding ----
    eng::ObjectRef find(const std::string& name) const;
    eng::ObjectRef findTag(const std::string& tag) const;

    // ---- what a player sees and hears ----
    bool active(const std::string& name) const;      // found and active in hierarchy
    eng::Vec3 position(const std::string& name) const;
    // Where the pointer holds `tool` so that its working part (the collider that meets targets;
    // a grip with mask 0 only takes presses) lies on `target`.
    eng::Vec2 aim(const std::string& tool, eng::Vec2 target) const;
    float spriteAlpha(const std::string& name) const;  // -1 when there is no sprite
    std::string spritePath(const std::string& name) const;  // art shown; empty when none
    float fillAmount(const std::string& name) const;   // -1 when there is no image
    const std::vector<int>& sceneLoads() const { return loads_; }  // build indices, in order (the latest)
    int soundsStarted(const std::string& source) const;
    int soundsStopped(const std::string& source) const;
    const std::vector<std::string>& traceLines() const { return engine_.traceLines(); }
    int traceCount(const std::string& line) const;

    eng::Vec2 toScreen(eng::Vec2 world) const;

private:
    void step();
    void frame();
    bool seesTouch() const;
    void setPointer(bool down, eng::Vec2 screen);

    eng::Engine& engine_;
    FrameFn frameFn_;
    std::vector<int> loads_;
    int loadsSeen_ = 0;
    eng::Vec2 screen_;
    bool down_ = false;
    Toucher toucher_;
    bool asked_ = false, askedDown_ = false;
    eng::Vec2 askedAt_;
};

}  // namespace app
