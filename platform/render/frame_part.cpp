// The renderer's part of the frame: animators and particles advance by the frame time (step 6),
// UI buttons take presses before the world (step 3; the top-most button under the pointer takes
// the press alone and clicks when released over itself), the main camera maps screen points to
// the world for pointer routing, and the draw pass draws world then UI (step 7). It comes first
// among the parts, so overlays (the ad SDK) draw over it and see the pointer before it.
#include "platform/core/engine.h"
#include "platform/core/hooks.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/render/view.h"

namespace eng {

namespace {

bool inside(const UIRect& r, Vec2 p, int w, int h) {
    float x, y, rw, rh;
    r.screenRect(w, h, x, y, rw, rh);
    return p.x >= x && p.x <= x + rw && p.y >= y && p.y <= y + rh;
}

class RenderPart : public FramePart {
public:
    int order() const override { return -1000; }

    void advance(float dt) override {
        Engine& engine = this->engine();
        std::shared_ptr<const HookSnapshot> hooks = engine.hookLists();
        for (const HookEntry& h : (*hooks)[kListAdvance]) {
            Object* o = engine.resolve(h.object);
            if (!o || !o->activeInHierarchy()) continue;
            Component* c = o->componentAt(h.slot);
            if (!c) continue;
            if (h.kind == HookKind::Animator) {
                auto* a = static_cast<Animator*>(c);
                engine.guarded(*c, "advance", [a, dt] { a->advance(dt); });
            } else {
                auto* p = static_cast<ParticleSystem*>(c);
                engine.guarded(*c, "advance", [p, dt] { p->advance(dt); });
            }
        }
    }

    Take route(PointerPhase phase, Vec2 screen, Take above) override {
        Engine& engine = this->engine();
        const int w = engine.screenWidth(), h = engine.screenHeight();
        if (phase == PointerPhase::Press) {
            held_ = false;
            if (above != Take::None) return above;
            int bestOrder = 0;
            bool found = false;
            for (ObjectRef r : engine.allObjects()) {
                Object* o = engine.resolve(r);
                if (!o->activeInHierarchy()) continue;
                Ref<Button> b = o->get<Button>();
                Ref<UIRect> rect = o->get<UIRect>();
                if (!b || !rect || !inside(*rect.get(), screen, w, h)) continue;
                if (!found || rect.get()->order >= bestOrder) {
                    found = true;
                    bestOrder = rect.get()->order;
                    button_ = b;
                }
            }
            held_ = found;
            return found ? Take::Taken : Take::None;
        }
        if (phase == PointerPhase::Release && held_) {
            held_ = false;
            Object* o = engine.resolve(button_.object());
            if (above != Take::Covered && button_ && o->activeInHierarchy()) {
                Ref<UIRect> rect = o->get<UIRect>();
                Ref<Button> b = button_;
                if (rect && inside(*rect.get(), screen, w, h)) engine.guarded(*b.get(), "click", [&b] { b.get()->click(); });
            }
        }
        return above;
    }

    bool toWorld(Vec2 screen, Vec2& world) const override {
        Camera* cam = Camera::main().get();
        if (!cam) return false;
        world = cam->screenToWorld(Vec3{screen.x, screen.y, 0}).xy();
        return true;
    }

    void sceneLoading() override { held_ = false; }

    void draw(Canvas& canvas) override { render_detail::drawScene(engine(), canvas); }

private:
    Ref<Button> button_;
    bool held_ = false;
};

}  // namespace

ENG_FRAME_PART(RenderPart);

}  // namespace eng
