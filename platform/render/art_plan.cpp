#include "platform/render/art_plan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/render.h"
#include "platform/render/view.h"

namespace eng {

int ArtLimits::side(float d) { return std::clamp(int(std::ceil(d - 1e-3f)), 1, kMaxSide); }

double ArtPlan::pixels() const {
    double p = 0;
    for (auto& [path, size] : sizes) p += double(size.first) * size.second;
    return p;
}

std::pair<int, int> fitPixels(float w, float h, double mostPixels) {
    const int W = ArtLimits::side(w), H = ArtLimits::side(h);
    if (!(mostPixels > 0) || double(W) * H <= mostPixels) return {W, H};
    double scale = std::sqrt(mostPixels / (double(W) * H));
    return {ArtLimits::side(float(W * scale)), ArtLimits::side(float(H * scale))};
}

ArtPlan planArt(Engine& engine, int width, int height, bool now, const ArtLimits& limits) {
    // The closest view of the scene: the smallest size any main camera reaches.
    float closest = 0;
    engine.forEachObject([&](Object& o) {
        for (auto& comp : o.components()) {
            if (!(comp->hooks & hook::Camera)) continue;
            auto* cam = static_cast<const Camera*>(comp.get());
            if (!cam->isMain) continue;
            float s = cam->orthographicSize;
            if (cam->smallestSize > 0 && !now) s = std::min(s, cam->smallestSize);
            if (s > 0 && (closest <= 0 || s < closest)) closest = s;
        }
    });
    const float ppu = closest > 0 ? float(height) / (2 * closest) : 0;

    // The largest size each file is drawn at.
    std::map<std::string, std::pair<float, float>> wanted;
    auto want = [&](const Sprite& s, float w, float h) {
        if (s.empty() || !(w > 0) || !(h > 0)) return;
        auto& [mw, mh] = wanted[s.path];
        mw = std::max(mw, w);
        mh = std::max(mh, h);
    };
    struct Group {
        std::vector<Sprite> art;
        float w, h;  // the holder's own sprite or image
    };
    std::vector<Group> groups;
    // How much larger than now animators can make an object: their scale keys over its own
    // scale, for it and each of its ancestors.
    auto animatedGrowth = [&](const Object& o) {
        Vec2 g{1, 1};
        for (const Object* a = &o; a; a = engine.resolve(a->parent()))
            for (auto& comp : a->components()) {
                if (!(comp->hooks & hook::Animator)) continue;
                Vec2 most = static_cast<Animator*>(comp.get())->largestScaleKey();
                if (most.x > std::fabs(a->localScale.x) && a->localScale.x != 0) g.x *= most.x / std::fabs(a->localScale.x);
                if (most.y > std::fabs(a->localScale.y) && a->localScale.y != 0) g.y *= most.y / std::fabs(a->localScale.y);
            }
        return g;
    };
    engine.forEachObject([&](Object& o) {
        Vec2 sc = o.scale();
        Vec2 growth = animatedGrowth(o);
        sc = {std::fabs(sc.x) * growth.x, std::fabs(sc.y) * growth.y};
        float ow = 0, oh = 0;  // the size the object's own sprite or image is drawn at
        const UIRect* rect = nullptr;
        for (auto& comp : o.components())
            if ((comp->hooks & hook::UIRect) && !rect) rect = static_cast<const UIRect*>(comp.get());
        for (auto& comp : o.components()) {
            const uint32_t h = comp->hooks;
            if (h & hook::Sprite) {
                auto* s = static_cast<const SpriteRenderer*>(comp.get());
                float w = s->size.x * std::fabs(sc.x) * ppu, hh = s->size.y * std::fabs(sc.y) * ppu;
                want(s->sprite, w, hh);
                ow = std::max(ow, w);
                oh = std::max(oh, hh);
            } else if (h & hook::Particles) {
                auto* p = static_cast<const ParticleSystem*>(comp.get());
                float d = std::max(p->startSize, p->endSize) * ppu;
                want(p->sprite, d, d);
            } else if ((h & hook::Image) && rect) {
                auto* img = static_cast<const Image*>(comp.get());
                float x, y, w, hh;
                rect->screenRect(width, height, x, y, w, hh);
                want(img->sprite, w, hh);
                want(img->background, w, hh);
                ow = std::max(ow, w);
                oh = std::max(oh, hh);
            }
        }
        // Art the object's scripts and animators can put on a sprite or image: each component's
        // set of art, with the size of this object's own sprite or image.
        auto group = [&](std::vector<Sprite>&& art) {
            if (!art.empty()) groups.push_back({std::move(art), ow, oh});
        };
        for (auto& comp : o.components()) {
            if (comp->hooks & (hook::Sprite | hook::Particles | hook::Image)) continue;
            if (comp->hooks & hook::Animator) {
                group(static_cast<Animator*>(comp.get())->spriteKeys());
                continue;
            }
            std::vector<Sprite> art;
            if (const TypeInfo* info = Registry::instance().find(comp->typeName()))
                for (const FieldInfo& f : info->fields) {
                    if (!f.get || (f.kind != FieldKind::Sprite && f.kind != FieldKind::SpriteList)) continue;
                    FieldValue v = f.get(*comp);
                    if (auto* one = std::get_if<Sprite>(&v)) art.push_back(*one);
                    else if (auto* many = std::get_if<std::vector<Sprite>>(&v))
                        art.insert(art.end(), many->begin(), many->end());
                }
            group(std::move(art));
        }
    });
    // A set of art of which some sprite or image of the scene shows one now is for those (a
    // face's eyes, set on its eye objects): it takes the largest size those are drawn at. Any other set
    // takes the size of the sprite or image on its holder's object.
    const auto drawn = wanted;
    for (auto& g : groups) {
        float w = 0, h = 0;
        for (const Sprite& s : g.art)
            if (auto it = drawn.find(s.path); it != drawn.end()) {
                w = std::max(w, it->second.first);
                h = std::max(h, it->second.second);
            }
        if (!(w > 0)) {
            w = g.w;
            h = g.h;
        }
        for (const Sprite& s : g.art) want(s, w, h);
    }
    // What the frame parts (the ad SDK) can draw over the scene.
    std::vector<ArtUse> overlays;
    for (auto& part : engine.frameParts()) part->art(width, height, overlays);
    for (const ArtUse& u : overlays) want(u.sprite, u.width, u.height);

    ArtPlan out;
    // Art larger than a few screens (a backdrop that covers every screen shape and the zoom)
    // is mostly out of sight or hidden behind the scene: made at most that large, in its shape.
    const double most = limits.screens * double(width) * double(height);
    std::map<std::string, std::pair<float, float>> capped;
    for (auto& [path, size] : wanted) {
        double scale = std::min(1.0, std::sqrt(most / (double(size.first) * size.second)));
        capped[path] = {float(size.first * scale), float(size.second * scale)};
        out.sizes[path] = {ArtLimits::side(capped[path].first), ArtLimits::side(capped[path].second)};
    }
    out.mostPixels = most;
    // Over the memory budget (a huge window): all of it made smaller by one factor, as for a
    // smaller window, and drawn scaled up.
    if (!(limits.budgetPixels > 0)) return out;
    for (int round = 0; round < 8 && out.pixels() > limits.budgetPixels; ++round) {
        out.scale *= float(std::sqrt(limits.budgetPixels / out.pixels()) * (round == 0 ? 1.0 : 0.995));
        for (auto& [path, size] : capped)
            out.sizes[path] = {ArtLimits::side(size.first * out.scale), ArtLimits::side(size.second * out.scale)};
    }
    out.mostPixels = most * double(out.scale) * double(out.scale);
    return out;
}

std::set<std::string> artOnScreen(Engine& engine, int width, int height) {
    std::set<std::string> out;
    const Camera* cam = nullptr;
    const Object* camObj = nullptr;
    engine.forEachObject([&](Object& o) {
        if (cam || !o.activeInHierarchy()) return;
        for (auto& comp : o.components())
            if ((comp->hooks & hook::Camera) && static_cast<const Camera*>(comp.get())->isMain) {
                cam = static_cast<const Camera*>(comp.get());
                camObj = &o;
                return;
            }
    });
    const float W = float(width), H = float(height);
    engine.forEachObject([&](Object& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& comp : o.components()) {
            if ((comp->hooks & hook::Image)) {
                auto* img = static_cast<const Image*>(comp.get());
                if (!img->sprite.empty()) out.insert(img->sprite.path);
                if (!img->background.empty()) out.insert(img->background.path);
            } else if ((comp->hooks & hook::Sprite) && cam) {
                auto* s = static_cast<const SpriteRenderer*>(comp.get());
                if (s->sprite.empty() || s->color.a <= 0) continue;
                const auto view = render_detail::View::of(camObj->position().xy(), cam->orthographicSize, cam->minAspect, W, H);
                const Vec2 sc = o.scale(), c = view.toScreen(o.position().xy());
                const float ppu = view.pixelsPerUnit();
                // Within the circle around the sprite's rectangle, whatever its rotation.
                const float r = 0.5f * std::hypot(s->size.x * sc.x * ppu, s->size.y * sc.y * ppu);
                if (c.x + r >= 0 && c.x - r <= W && c.y + r >= 0 && c.y - r <= H) out.insert(s->sprite.path);
            }
        }
    });
    return out;
}

}  // namespace eng
