// Orthographic camera. It looks at its object's world position; rotation of the camera object
// is not used (the game never turns its cameras).
#include "platform/core/engine.h"
#include "platform/core/hooks.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/render.h"
#include "platform/render/view.h"

namespace eng {

namespace {
// Maps with the engine's screen size, while the draw pass builds its view from the canvas's size,
// so points here are in screen pixels even when the canvas differs. Without an engine it takes
// 1280 x 720, and without an object it centres on the origin.
render_detail::View viewOf(const Camera& cam) {
    Engine* e = Engine::current();
    float w = e ? float(e->screenWidth()) : 1280.f;
    float h = e ? float(e->screenHeight()) : 720.f;
    Object* o = cam.object().get();
    Vec2 c = o ? o->position().xy() : Vec2{};
    return render_detail::View::of(c, cam.orthographicSize, cam.minAspect, w, h);
}
}  // namespace

// The input's z is ignored and the result's is 0, so a world point taken to the screen and back
// loses its depth.
Vec3 Camera::screenToWorld(Vec3 screen) const {
    Vec2 w = viewOf(*this).toWorld(screen.xy());
    return {w.x, w.y, 0};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
    Vec2 s = viewOf(*this).toScreen(world.xy());
    return {s.x, s.y, 0};
}

Ref<Camera> Camera::main() {
    Engine* e = Engine::current();
    if (!e) return {};
    // Holding the snapshot keeps the list alive throughout the loop.
    std::shared_ptr<const HookSnapshot> hooks = e->hookLists();
    for (const HookEntry& h : (*hooks)[kListCamera]) {
        Object* o = e->resolve(h.object);
        if (!o || !o->activeInHierarchy()) continue;
        auto* cam = static_cast<Camera*>(o->componentAt(h.slot));
        // The first active camera marked main wins, in list order; later ones are ignored.
        if (cam && cam->isMain) return Ref<Camera>(h.object, h.slot);
    }
    // With an empty result drawScene clears to black and skips the world items, but still draws
    // the UI.
    return {};
}

ENG_REGISTER_AS(Camera, "Camera") {
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("smallestSize", &Camera::smallestSize);
    t.field("isMain", &Camera::isMain);
    t.field("background", &Camera::background);
    t.field("minAspect", &Camera::minAspect);
    t.field("travelMin", &Camera::travelMin);
    t.field("travelMax", &Camera::travelMax);
}

}  // namespace eng
