// The draw pass of the renderer's frame part: camera background, world sprites and particles,
// UI images. Parts after the renderer (ad overlays) draw over it.
//
// World items are gathered in hierarchy order (roots in engine order, children depth first,
// from the engine's lists of sprites and particle systems) and stably sorted by sorting layer,
// then order, so ties keep hierarchy order. The item lists keep their memory between frames. Positions map to
// the canvas through the main camera using the canvas's own size, so an off-screen canvas of any
// size draws the same view. Template objects and inactive objects are not drawn.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/hooks.h"
#include "platform/core/object.h"
#include "platform/render/render.h"
#include "platform/render/view.h"

namespace eng {

namespace {

Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

struct WorldItem {
    int layer, order;
    const SpriteRenderer* sprite;
    const ParticleSystem* particles;
};

struct UiItem {
    int order;
    const UIRect* rect;
    const Image* image;
};

void drawSpriteRenderer(Canvas& canvas, const render_detail::View& view, const Object& o, const SpriteRenderer& s) {
    if (s.sprite.empty() || s.color.a <= 0) return;
    Vec2 scale = o.scale();
    float ppu = view.pixelsPerUnit();
    float w = s.size.x * std::fabs(scale.x) * ppu, h = s.size.y * std::fabs(scale.y) * ppu;
    if (w <= 0 || h <= 0) return;
    Vec2 c = view.toScreen(o.position().xy());
    float rot = o.rotation();
    bool flip = s.flipX != (scale.x < 0);
    if (scale.y < 0) {  // a vertical mirror is a horizontal one turned half way round
        flip = !flip;
        rot += 180;
    }
    canvas.drawSprite(s.sprite, c.x, c.y, w, h, rot, s.color, flip);
}

void drawParticles(Canvas& canvas, const render_detail::View& view, const ParticleSystem& ps) {
    float ppu = view.pixelsPerUnit();
    for (auto& p : ps.particles()) {
        float t = p.life > 0 ? std::clamp(p.age / p.life, 0.f, 1.f) : 1.f;
        Color col = lerp(ps.startColor, ps.endColor, t);
        if (col.a <= 0) continue;
        float size = (ps.startSize + (ps.endSize - ps.startSize) * t) * ppu;
        if (size <= 0) continue;
        Vec2 c = view.toScreen(p.pos);
        if (ps.sprite.empty()) canvas.fillRect(c.x - size / 2, c.y - size / 2, size, size, col);
        else canvas.drawSprite(ps.sprite, c.x, c.y, size, size, p.rot, col);
    }
}

void drawImage(Canvas& canvas, const UIRect& rect, const Image& img) {
    float x, y, w, h;
    rect.screenRect(canvas.width(), canvas.height(), x, y, w, h);
    if (w <= 0 || h <= 0) return;
    float cx = x + w / 2, cy = y + h / 2;
    if (!img.background.empty()) canvas.drawSprite(img.background, cx, cy, w, h, 0, Color{});
    if (img.color.a <= 0) return;
    float fill = img.fillMethod == "horizontal" ? img.fillAmount() : 1.f;
    if (fill <= 0) return;
    if (img.sprite.empty()) {
        // A plain image is a tinted rectangle (panels, bar fills without art).
        canvas.fillRect(x, y, w * fill, h, img.color);
        return;
    }
    canvas.drawSprite(img.sprite, cx, cy, w, h, 0, img.color, false, fill);
}

}  // namespace

namespace render_detail {

void drawScene(const Engine& engine, Canvas& canvas) {
    std::shared_ptr<const HookSnapshot> hooks = engine.hookLists();
    // Reused every frame; drawing is not re-entered.
    static thread_local std::vector<WorldItem> items;
    static thread_local std::vector<UiItem> ui;

    Ref<Camera> camRef = Camera::main();
    Camera* cam = camRef.get();
    canvas.clear(cam ? cam->background : Color{0, 0, 0, 1});

    if (cam) {
        Object* camObj = camRef.object().get();
        render_detail::View view = render_detail::View::of(camObj->position().xy(), cam->orthographicSize, cam->minAspect,
                                                           float(canvas.width()), float(canvas.height()));
        items.clear();
        for (const HookEntry& h : (*hooks)[kListWorld]) {
            Object* o = engine.resolve(h.object);
            if (!o || !o->activeInHierarchy()) continue;
            Component* c = o->componentAt(h.slot);
            if (h.kind == HookKind::SpriteRenderer) {
                auto* s = static_cast<const SpriteRenderer*>(c);
                items.push_back({s->sortingLayer, s->order, s, nullptr});
            } else {
                auto* p = static_cast<const ParticleSystem*>(c);
                items.push_back({p->sortingLayer, p->order, nullptr, p});
            }
        }
        std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
            return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
        });
        for (auto& it : items) {
            if (it.sprite) drawSpriteRenderer(canvas, view, *it.sprite->object().get(), *it.sprite);
            else drawParticles(canvas, view, *it.particles);
        }
    }

    ui.clear();
    for (const HookEntry& h : (*hooks)[kListUi]) {
        Object* o = engine.resolve(h.object);
        if (!o || !o->activeInHierarchy()) continue;
        auto* img = static_cast<const Image*>(o->componentAt(h.slot));
        auto* rect = static_cast<const UIRect*>(o->componentAt(h.aux));
        ui.push_back({rect->order, rect, img});
    }
    std::stable_sort(ui.begin(), ui.end(), [](const UiItem& a, const UiItem& b) { return a.order < b.order; });
    for (auto& it : ui) drawImage(canvas, *it.rect, *it.image);
}

}  // namespace render_detail

}  // namespace eng
