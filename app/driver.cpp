/*
 * Keeps one pointer state, down_ and screen_, and advances the game with it. Most input calls
 * change that state and then call step(), which passes it to the engine or the toucher and runs
 * frameFn_ through frame(), where scene loads are noted too. Waiting leaves the state alone, so a
 * press lasts across calls until a release. The readers look objects up by name on each call and
 * hold no references between frames.
 */
#include "app/driver.h"

#include <algorithm>
#include <cmath>

namespace app {

Driver::Driver(eng::Engine& engine, FrameFn frameFn) : engine_(engine), frameFn_(std::move(frameFn)) {}

eng::Vec2 Driver::toScreen(eng::Vec2 world) const {
    eng::Ref<eng::Camera> cam = eng::Camera::main();
    // With no main camera the world point is passed through unchanged as a screen point.
    if (cam.empty()) return world;
    eng::Vec3 s = cam->worldToScreen({world.x, world.y, 0});
    return {s.x, s.y};
}

void Driver::setPointer(bool down, eng::Vec2 screen) {
    down_ = down;
    screen_ = screen;
    if (!toucher_) engine_.setPointer({down, screen});  // else the touch screen sets it
}

void Driver::step() {
    if (!toucher_) {
        // The pointer is set again before every frame: a front end's pump must not move it.
        engine_.setPointer({down_, screen_});
        frame();
        return;
    }
    // The toucher is asked again only when the wanted state differs from the last one asked for;
    // asked_ forces the first request, which could otherwise match the initial values.
    if (!asked_ || askedDown_ != down_ || askedAt_.x != screen_.x || askedAt_.y != screen_.y) {
        toucher_(down_, screen_);
        asked_ = true;
        askedDown_ = down_;
        askedAt_ = screen_;
    }
    // Asked again now and then, should the touch screen have missed it.
    for (int waited = 1;; ++waited) {
        frame();
        if (seesTouch()) return;
        if (waited % 120 == 0) toucher_(down_, screen_);
    }
}

void Driver::frame() {
    frameFn_();
    // Comparing the load count, not the scene index, also catches a reload of the same scene.
    if (engine_.loadsDone() != loadsSeen_) {
        loadsSeen_ = engine_.loadsDone();
        eng::keepBounded(loads_, engine_.sceneIndex());
    }
}

// The pointer the game read is the one asked for: down or up as asked, and where asked within
// two pixels while down (a touch's point goes through the page's own units and back).
bool Driver::seesTouch() const {
    const eng::PointerState& p = engine_.pointer();
    if (p.down != down_) return false;
    // Once the pointer is up, its position does not matter.
    if (!down_) return true;
    return std::fabs(p.screen.x - screen_.x) <= 2.f && std::fabs(p.screen.y - screen_.y) <= 2.f;
}

void Driver::press(eng::Vec2 world) { pressScreen(toScreen(world)); }

void Driver::pressScreen(eng::Vec2 screen) {
    if (down_) release();  // a press needs the pointer up first
    setPointer(true, screen);
    step();
}

void Driver::dragTo(eng::Vec2 world, float seconds) {
    // 0.6 s gives 36 steps. At least one step runs, so a drag of zero seconds still reaches the
    // target.
    int n = std::max(1, static_cast<int>(std::lround(seconds * 60.0f)));
    eng::Vec2 from = screen_;
    for (int i = 1; i <= n; ++i) {
        // The target is re-projected every frame, so a moving camera does not bend the line.
        eng::Vec2 to = toScreen(world);
        // The line runs in screen space from the point where the drag began: step 18 of 36 is
        // halfway, and the last step has t = 1 and lands on the target as projected for that
        // frame.
        float t = static_cast<float>(i) / static_cast<float>(n);
        setPointer(true, from + (to - from) * t);
        step();
    }
}

void Driver::hold(float seconds) { wait(seconds); }

// Lets go at the last screen point, so the release adds no movement.
void Driver::release() {
    setPointer(false, screen_);
    step();
}

void Driver::releaseAt(eng::Vec2 world) {
    setPointer(false, toScreen(world));
    step();
}

void Driver::pointTo(eng::Vec2 screen, bool down) { setPointer(down, screen); }

void Driver::tap(eng::Vec2 world) {
    press(world);
    release();
}

void Driver::tapScreen(eng::Vec2 screen) {
    pressScreen(screen);
    release();
}

bool Driver::tapButton(const std::string& name) {
    eng::ObjectRef o = find(name);
    if (o.empty()) return false;
    eng::Ref<eng::UIRect> rect = o->get<eng::UIRect>();
    if (rect.empty()) return false;
    float x, y, w, h;
    // Fills x, y, w and h in screen pixels; a rect at x = 100 with width 80 is tapped at x = 140.
    rect->screenRect(engine_.screenWidth(), engine_.screenHeight(), x, y, w, h);
    tapScreen({x + w / 2, y + h / 2});
    return true;
}

void Driver::frames(int n) {
    for (int i = 0; i < n; ++i) step();
}

// Rounds to whole steps, so 0.2 s is 12; a negative time runs none.
void Driver::wait(float seconds) { frames(std::max(0, static_cast<int>(std::lround(seconds * 60.0f)))); }

bool Driver::runUntil(const std::function<bool()>& done, int frameLimit) {
    for (int i = 0; i < frameLimit; ++i) {
        if (done()) return true;
        step();
    }
    // A last look after the final step, so a condition met by that step still counts. A limit of 0
    // checks once and runs nothing. The limit counts steps, which with a toucher may be more
    // frames.
    return done();
}

eng::ObjectRef Driver::find(const std::string& name) const { return engine_.find(name); }
eng::ObjectRef Driver::findTag(const std::string& tag) const { return engine_.findWithTag(tag); }

bool Driver::active(const std::string& name) const {
    eng::ObjectRef o = find(name);
    return !o.empty() && o->activeInHierarchy();
}

eng::Vec3 Driver::position(const std::string& name) const {
    eng::ObjectRef o = find(name);
    // A missing object yields a default Vec3, which looks like any position; check active() first
    // where that matters.
    return o.empty() ? eng::Vec3{} : o->position();
}

eng::Vec2 Driver::aim(const std::string& tool, eng::Vec2 target) const {
    eng::ObjectRef t = find(tool);
    if (t.empty()) return target;
    for (const auto& c : t->components()) {
        auto* collider = dynamic_cast<const eng::Collider*>(c.get());
        // The first collider with a non-zero mask is taken as the working part. Its offset is
        // scaled and subtracted: offset (0.5, -1) at scale (2, 2) and target (3, 4) give a pointer
        // at (2, 6). Rotation is not taken into account.
        if (collider && collider->mask != 0) {
            eng::Vec2 s = t->scale();
            return {target.x - collider->offset.x * s.x, target.y - collider->offset.y * s.y};
        }
    }
    return target;
}

float Driver::spriteAlpha(const std::string& name) const {
    eng::ObjectRef o = find(name);
    if (o.empty()) return -1;
    eng::Ref<eng::SpriteRenderer> s = o->get<eng::SpriteRenderer>();
    // -1 keeps a missing sprite apart from a fully transparent one, whose alpha is 0.
    return s.empty() ? -1 : s->color.a;
}

std::string Driver::spritePath(const std::string& name) const {
    eng::ObjectRef o = find(name);
    if (o.empty()) return {};
    eng::Ref<eng::SpriteRenderer> s = o->get<eng::SpriteRenderer>();
    return s.empty() ? std::string() : s->sprite.path;
}

float Driver::fillAmount(const std::string& name) const {
    eng::ObjectRef o = find(name);
    if (o.empty()) return -1;
    eng::Ref<eng::Image> img = o->get<eng::Image>();
    return img.empty() ? -1 : img->fillAmount();
}

int Driver::soundsStarted(const std::string& source) const {
    auto& ev = engine_.soundEvents();
    // Start and stop events share one list; the play flag tells them apart.
    return static_cast<int>(std::count_if(ev.begin(), ev.end(), [&](const eng::SoundEvent& e) {
        return e.play && e.source == source;
    }));
}

int Driver::soundsStopped(const std::string& source) const {
    auto& ev = engine_.soundEvents();
    return static_cast<int>(std::count_if(ev.begin(), ev.end(), [&](const eng::SoundEvent& e) {
        return !e.play && e.source == source;
    }));
}

int Driver::traceCount(const std::string& line) const {
    auto& t = engine_.traceLines();
    // Counts lines equal to the whole text, not lines that contain it.
    return static_cast<int>(std::count(t.begin(), t.end(), line));
}

}  // namespace app
