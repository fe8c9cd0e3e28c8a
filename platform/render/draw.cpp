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

// Where a sprite renderer draws this frame, in canvas pixels.
struct Placement {
    Vec2 c;
    float w = 0, h = 0, rot = 0;
    bool flip = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box around it, whatever its rotation
    bool drawn = false;  // false: nothing to draw, or wholly outside the canvas
};

Placement place(const render_detail::View& view, const Object& o, const SpriteRenderer& s) {
    Placement p;
    if (s.sprite.empty() || s.color.a <= 0) return p;
    Vec2 scale = o.scale();
    float ppu = view.pixelsPerUnit();
    p.w = s.size.x * std::fabs(scale.x) * ppu;
    p.h = s.size.y * std::fabs(scale.y) * ppu;
    if (p.w <= 0 || p.h <= 0) return p;
    p.c = view.toScreen(o.position().xy());
    p.rot = o.rotation();
    p.flip = s.flipX != (scale.x < 0);
    if (scale.y < 0) {  // a vertical mirror is a horizontal one turned half way round
        p.flip = !p.flip;
        p.rot += 180;
    }
    const float rad = p.rot * 3.14159265f / 180.f, cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    const float hw = 0.5f * (p.w * cs + p.h * sn), hh = 0.5f * (p.w * sn + p.h * cs);
    p.x0 = p.c.x - hw;
    p.x1 = p.c.x + hw;
    p.y0 = p.c.y - hh;
    p.y1 = p.c.y + hh;
    p.drawn = p.x1 > 0 && p.x0 < view.width && p.y1 > 0 && p.y0 < view.height;
    return p;
}

// The rectangle an opaque sprite hides: its own when it is upright (or upside down), untinted
// in alpha; none otherwise.
bool hides(const SpriteRenderer& s, const Placement& p) {
    if (!s.opaque || !p.drawn || s.color.a < 1) return false;
    const float turn = std::fmod(std::fabs(p.rot), 180.f);
    return turn < 1e-3f || turn > 180.f - 1e-3f;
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
        // Wholly off the canvas (turned, a particle's square stays within 0.71 of its size).
        const float r = size * 0.71f;
        if (c.x + r < 0 || c.x - r > view.width || c.y + r < 0 || c.y - r > view.height) continue;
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
    static thread_local std::vector<Placement> placements;
    static thread_local std::vector<size_t> covers;  // items that hide what is behind them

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
        // Only what shows: sprites wholly off the canvas, and those wholly behind an opaque
        // sprite drawn after them (of what is on the canvas), are not drawn.
        placements.clear();
        covers.clear();
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i].sprite) {
                placements.emplace_back();
                continue;
            }
            placements.push_back(place(view, *items[i].sprite->object().get(), *items[i].sprite));
            if (hides(*items[i].sprite, placements.back())) covers.push_back(i);
        }
        auto hidden = [&](size_t i) {
            const Placement& p = placements[i];
            const float x0 = std::max(p.x0, 0.f), y0 = std::max(p.y0, 0.f);
            const float x1 = std::min(p.x1, view.width), y1 = std::min(p.y1, view.height);
            for (size_t j : covers) {
                if (j <= i) continue;
                const Placement& q = placements[j];
                if (q.c.x - q.w / 2 <= x0 && q.c.x + q.w / 2 >= x1 && q.c.y - q.h / 2 <= y0 && q.c.y + q.h / 2 >= y1) return true;
            }
            return false;
        };
        for (size_t i = 0; i < items.size(); ++i) {
            const WorldItem& it = items[i];
            if (!it.sprite) {
                drawParticles(canvas, view, *it.particles);
                continue;
            }
            const Placement& p = placements[i];
            if (!p.drawn || (!covers.empty() && hidden(i))) continue;
            if (hides(*it.sprite, p)) canvas.drawOpaqueSprite(it.sprite->sprite, p.c.x, p.c.y, p.w, p.h, p.rot, it.sprite->color, p.flip);
            else canvas.drawSprite(it.sprite->sprite, p.c.x, p.c.y, p.w, p.h, p.rot, it.sprite->color, p.flip);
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
