#include "platform/render/art_plan.h"

#include <algorithm>
#include <cmath>
#include <set>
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

namespace {

// A sprite's rectangle in the world and its place in the drawing order.
struct Rect {
    float x0, x1, y0, y1;
    int layer, order;
    bool inFront(const Rect& o) const { return layer > o.layer || (layer == o.layer && order > o.order); }
};

// Nothing moves the object: no component on it or its ancestors but sprite renderers.
bool still(Engine& engine, const Object& o) {
    for (const Object* a = &o; a; a = engine.resolve(a->parent()))
        for (auto& comp : a->components())
            if (!(comp->hooks & hook::Sprite)) return false;
    return true;
}

// The bands of `use`'s height (fractions from its top) that show within the view and are not
// wholly behind the covers drawn in front of it: the height is cut at every edge of a cover,
// and each piece shows unless the covers across it span the view's part of its width.
void bandsShown(const Rect& use, const Rect& view, const std::vector<Rect>& covers,
                std::vector<std::pair<float, float>>& out) {
    const float xa = std::max(use.x0, view.x0), xb = std::min(use.x1, view.x1);
    const float ya = std::max(use.y0, view.y0), yb = std::min(use.y1, view.y1);
    if (!(xa < xb) || !(ya < yb)) return;
    std::vector<const Rect*> front;
    std::vector<float> cuts{ya, yb};
    for (const Rect& c : covers)
        if (c.inFront(use) && c.x1 > xa && c.x0 < xb && c.y1 > ya && c.y0 < yb) {
            front.push_back(&c);
            for (float y : {c.y0, c.y1})
                if (y > ya && y < yb) cuts.push_back(y);
        }
    std::sort(cuts.begin(), cuts.end());
    const float high = use.y1 - use.y0;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float lo = cuts[i], hi = cuts[i + 1];
        if (!(hi > lo)) continue;
        std::vector<std::pair<float, float>> spans;
        for (const Rect* c : front)
            if (c->y0 <= lo && c->y1 >= hi) spans.push_back({c->x0, c->x1});
        std::sort(spans.begin(), spans.end());
        float reached = xa;
        for (auto& [s0, s1] : spans)
            if (s0 <= reached) reached = std::max(reached, s1);
        if (reached >= xb) continue;  // hidden across the view's width
        out.push_back({(use.y1 - hi) / high, (use.y1 - lo) / high});
    }
}

// Bands in order, those that meet or touch joined.
std::vector<std::pair<float, float>> joined(std::vector<std::pair<float, float>> bands) {
    std::sort(bands.begin(), bands.end());
    std::vector<std::pair<float, float>> out;
    for (auto& b : bands) {
        if (!out.empty() && b.first <= out.back().second) out.back().second = std::max(out.back().second, b.second);
        else out.push_back(b);
    }
    return out;
}

// Fills plan.rowsShown for the still pictures of the scene, seen by `cam` at its widest, from
// anywhere on its travel (where it is, when that is not known: a zoom about its place).
void rowsTheCameraShows(Engine& engine, const Camera& cam, const Object& camObj, int width, int height,
                        float widestSize, const std::set<std::string>& notStill, ArtPlan& plan) {
    plan.widestSize = std::max(cam.orthographicSize, widestSize);
    const Vec2 at = camObj.position().xy();
    Vec2 lo = at, hi = at;
    if (cam.travelKnown()) {
        lo = {std::min(lo.x, cam.travelMin.x), std::min(lo.y, cam.travelMin.y)};
        hi = {std::max(hi.x, cam.travelMax.x), std::max(hi.y, cam.travelMax.y)};
    }
    // The widest view of a camera size from anywhere on the travel.
    auto viewAt = [&](float size) {
        const auto v = render_detail::View::of(at, size, cam.minAspect, float(width), float(height));
        return Rect{lo.x - v.halfWidth(), hi.x + v.halfWidth(), lo.y - v.halfHeight, hi.y + v.halfHeight, 0, 0};
    };
    const Rect view = viewAt(plan.widestSize);
    std::vector<Rect> covers;
    // Each use's rectangle, and the view it is seen in at its widest.
    struct Use {
        Rect r, seen;
        bool sized;  // shown only at some camera sizes
    };
    std::map<std::string, std::vector<Use>> uses;
    std::set<std::string> whole(notStill);
    engine.forEachObject([&](Object& o) {
        for (auto& comp : o.components()) {
            if (!(comp->hooks & hook::Sprite)) continue;
            auto* s = static_cast<const SpriteRenderer*>(comp.get());
            if (s->sprite.empty()) continue;
            const Vec2 sc = o.scale(), c = o.position().xy();
            const float hw = 0.5f * s->size.x * std::fabs(sc.x), hh = 0.5f * s->size.y * sc.y;
            // Shown only at some camera sizes, it says it stays put: seen at the widest of them.
            const bool sized = s->shownAtSizes.y > 0;
            if (!(sized || still(engine, o)) || std::fabs(o.rotation()) > 1e-3f || !(hh > 0) || !(hw > 0)) {
                whole.insert(s->sprite.path);
                continue;
            }
            const Rect r{c.x - hw, c.x + hw, c.y - hh, c.y + hh, s->sortingLayer, s->order};
            uses[s->sprite.path].push_back({r, sized ? viewAt(std::min(plan.widestSize, s->shownAtSizes.y)) : view, sized});
            if (s->opaque && s->color.a >= 1 && o.activeInHierarchy()) covers.push_back(r);
        }
    });
    // While it zooms, each row needs the pixels a unit of the closest view that shows it: the
    // sizes from the closest to the widest are looked at in steps, and a row first seen at a
    // step gets the pixels a unit of the step before (never fewer than any view it shows in
    // draws it with). Sprites shown only at some sizes get full size where they show.
    constexpr int kZoomSteps = 8;
    const float closest = cam.smallestSize;
    const bool zooms = closest > 0 && plan.widestSize > closest * 1.001f;
    auto ppu = [&](float size) { return render_detail::View::of(at, size, cam.minAspect, float(width), float(height)).pixelsPerUnit(); };
    for (auto& [path, list] : uses) {
        if (whole.count(path) || !plan.sizes.count(path)) continue;
        std::vector<std::pair<float, float>> bands;
        for (const Use& u : list) bandsShown(u.r, u.seen, covers, bands);
        bands = joined(std::move(bands));
        const bool all = bands.size() == 1 && bands[0].first <= 0 && bands[0].second >= 1;
        if (zooms && !bands.empty()) {
            std::vector<ArtPlan::ScaledBand> scaled;
            std::vector<std::pair<float, float>> seen;  // the rows shown at the steps so far
            float before = closest;
            for (int k = 0; k <= kZoomSteps; ++k) {
                const float size = k == kZoomSteps ? plan.widestSize
                                                   : closest * std::pow(plan.widestSize / closest, float(k) / kZoomSteps);
                std::vector<std::pair<float, float>> now;
                for (const Use& u : list)
                    if (!u.sized || k == 0) bandsShown(u.r, u.sized ? u.seen : viewAt(size), covers, now);
                const float scale = k == 0 ? 1.f : std::min(1.f, ppu(before) / ppu(closest));
                for (auto band : joined(std::move(now))) {
                    // Its rows not seen at a closer step.
                    std::vector<std::pair<float, float>> fresh{band};
                    for (auto [t, b] : seen) {
                        std::vector<std::pair<float, float>> left;
                        for (auto [ft, fb] : fresh) {
                            if (b <= ft || t >= fb) left.push_back({ft, fb});
                            else {
                                if (t > ft) left.push_back({ft, t});
                                if (b < fb) left.push_back({b, fb});
                            }
                        }
                        fresh = std::move(left);
                    }
                    for (auto [ft, fb] : fresh)
                        if (fb > ft) scaled.push_back({ft, fb, scale});
                    seen.push_back(band);
                }
                seen = joined(std::move(seen));
                before = size;
            }
            std::sort(scaled.begin(), scaled.end(), [](const auto& a, const auto& b) { return a.top < b.top; });
            if (std::any_of(scaled.begin(), scaled.end(), [](const auto& b) { return b.scale < 1; }))
                plan.rowsScaled[path] = std::move(scaled);
        }
        if (all) continue;  // all of it shows
        plan.rowsShown[path] = std::move(bands);
    }
}

}  // namespace

ArtPlan planArt(Engine& engine, int width, int height, bool now, const ArtLimits& limits, float widestSize) {
    // The closest view of the scene: the smallest size any main camera reaches (on a screen
    // narrower than its camera's least aspect the view widens: fewer pixels a unit).
    float closest = 0, closestAspect = 0;
    const Camera* zoom = nullptr;  // the main camera, when it zooms about its place
    const Camera* known = nullptr;  // the main camera, when every view it shows is known
    const Object* knownObj = nullptr;
    int mainCameras = 0;
    engine.forEachObject([&](Object& o) {
        for (auto& comp : o.components()) {
            if (!(comp->hooks & hook::Camera)) continue;
            auto* cam = static_cast<const Camera*>(comp.get());
            if (!cam->isMain) continue;
            ++mainCameras;
            if (cam->smallestSize > 0 && o.activeInHierarchy()) zoom = cam;
            if ((cam->smallestSize > 0 || cam->travelKnown()) && o.activeInHierarchy()) {
                known = cam;
                knownObj = &o;
            }
            float s = cam->orthographicSize;
            if (cam->smallestSize > 0 && !now) s = std::min(s, cam->smallestSize);
            if (s > 0 && (closest <= 0 || s < closest)) closest = s, closestAspect = cam->minAspect;
        }
    });
    const float ppu =
        closest > 0 ? render_detail::View::of({}, closest, closestAspect, float(width), float(height)).pixelsPerUnit() : 0;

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
    std::set<std::string> notStill;  // art that something other than a still sprite renderer shows
    std::set<std::string> shown;     // art that an active object or a drawing frame part holds
    std::set<std::string> overlaid;  // art a frame part can draw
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
        // A template's copies are spawned active at any moment (a burst of particles is short:
        // its first frames count): its art is held as an active object's.
        const bool active = o.activeInHierarchy() || o.isTemplate;
        auto hold = [&](const Sprite& s) {
            if (active && !s.empty()) shown.insert(s.path);
        };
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
                hold(s->sprite);
                ow = std::max(ow, w);
                oh = std::max(oh, hh);
            } else if (h & hook::Particles) {
                auto* p = static_cast<const ParticleSystem*>(comp.get());
                float d = std::max(p->startSize, p->endSize) * ppu;
                want(p->sprite, d, d);
                hold(p->sprite);
                notStill.insert(p->sprite.path);
            } else if ((h & hook::Image) && rect) {
                auto* img = static_cast<const Image*>(comp.get());
                float x, y, w, hh;
                rect->screenRect(width, height, x, y, w, hh);
                want(img->sprite, w, hh);
                want(img->background, w, hh);
                hold(img->sprite);
                hold(img->background);
                notStill.insert(img->sprite.path);
                notStill.insert(img->background.path);
                ow = std::max(ow, w);
                oh = std::max(oh, hh);
            }
        }
        // Art the object's scripts and animators can put on a sprite or image: each component's
        // set of art, with the size of this object's own sprite or image.
        auto group = [&](std::vector<Sprite>&& art) {
            for (const Sprite& s : art) hold(s);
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
        for (const Sprite& s : g.art) {
            want(s, w, h);
            notStill.insert(s.path);
        }
    }
    // What the frame parts (the ad SDK) can draw over the scene.
    std::vector<ArtUse> overlays;
    for (auto& part : engine.frameParts()) part->art(width, height, overlays);
    for (const ArtUse& u : overlays) {
        want(u.sprite, u.width, u.height);
        notStill.insert(u.sprite.path);
        if (!u.sprite.empty()) overlaid.insert(u.sprite.path);
        if (!u.latent && !u.sprite.empty()) shown.insert(u.sprite.path);
    }

    ArtPlan out;
    // Where the main camera zooms about its place, the zoom's course brings in what inactive
    // objects hold (the close-up, the tray): only the frame parts' art waits for its event there.
    for (auto& [path, size] : wanted) {
        if (!shown.count(path) && (!zoom || overlaid.count(path))) out.latent.insert(path);
        if (!shown.count(path) && !overlaid.count(path)) out.heldInactive.insert(path);
    }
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
    if (known && mainCameras == 1) rowsTheCameraShows(engine, *known, *knownObj, width, height, widestSize, notStill, out);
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
