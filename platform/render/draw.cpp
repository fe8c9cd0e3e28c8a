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
#include <cstdint>
#include <utility>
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

// A sprite that hides what is behind it, and the pixels it hides.
struct Cover {
    size_t item;
    PixelRect hole;
};

// Sprites smaller than this on the canvas are drawn whole: what tiles would leave out of them
// costs less than the drawing thread's work on their many small quads. All of the hall's
// sprites but its room picture are below it (its clock, plants, chairs, patient, door), and so
// are a room's tools, eyes and table; its chairs, tray, mouth and close-up are above.
constexpr double kTiledPixels = 128 * 1024;

// An opaque sprite of which at most this share is hidden by opaque art in front is drawn whole,
// not in tiles.
constexpr double kWholeHidden = 1.0 / 16;

// A sprite is cut into at most about this many parts around the covers in front of it; beyond,
// the covers further in front are not cut out.
constexpr size_t kMostParts = 12;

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
    const float rad = p.rot * 3.14159265f / 180.f;
    float cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    const float turn = std::fmod(std::fabs(p.rot), 180.f);
    if (turn < 1e-3f || turn > 180.f - 1e-3f) cs = 1, sn = 0;  // upright or upside down: its own box, exactly
    const float hw = 0.5f * (p.w * cs + p.h * sn), hh = 0.5f * (p.w * sn + p.h * cs);
    p.x0 = p.c.x - hw;
    p.x1 = p.c.x + hw;
    p.y0 = p.c.y - hh;
    p.y1 = p.c.y + hh;
    p.drawn = p.x1 > 0 && p.x0 < view.width && p.y1 > 0 && p.y0 < view.height;
    return p;
}

// Upright (or upside down), untinted in alpha: an opaque sprite or rectangle hides what is
// behind it only then.
bool upright(const SpriteRenderer& s, const Placement& p) {
    if (!p.drawn || s.color.a < 1) return false;
    const float turn = std::fmod(std::fabs(p.rot), 180.f);
    return turn < 1e-3f || turn > 180.f - 1e-3f;
}

// An opaque sprite as a whole: drawn without blending.
bool hides(const SpriteRenderer& s, const Placement& p) { return s.opaque && upright(s, p); }

// The whole pixels a sprite certainly covers with opaque art (empty when none): its rectangle
// when it is opaque, else its opaque inner rectangle less a pixel all round (filtering reaches
// up to a pixel beyond the rectangle's art).
PixelRect hole(const SpriteRenderer& s, const Placement& p) {
    if (!upright(s, p)) return {};
    float x0, y0, x1, y1, inset;
    if (s.opaque) {
        x0 = p.c.x - p.w / 2, x1 = p.c.x + p.w / 2, y0 = p.c.y - p.h / 2, y1 = p.c.y + p.h / 2;
        inset = 0;
    } else {
        if (!(s.opaqueMax.x > s.opaqueMin.x && s.opaqueMax.y > s.opaqueMin.y)) return {};
        // The art's unit box on the canvas: mirrored by flipX, both ways when upside down.
        const bool turned = std::fabs(std::fmod(std::fabs(p.rot), 360.f) - 180.f) < 1e-3f;
        const bool mirrorX = p.flip != turned;
        const float ux0 = mirrorX ? 1 - s.opaqueMax.x : s.opaqueMin.x, ux1 = mirrorX ? 1 - s.opaqueMin.x : s.opaqueMax.x;
        const float uy0 = turned ? 1 - s.opaqueMax.y : s.opaqueMin.y, uy1 = turned ? 1 - s.opaqueMin.y : s.opaqueMax.y;
        const float left = p.c.x - p.w / 2, bottom = p.c.y - p.h / 2;
        x0 = left + ux0 * p.w, x1 = left + ux1 * p.w, y0 = bottom + uy0 * p.h, y1 = bottom + uy1 * p.h;
        inset = 1;
    }
    return {int(std::ceil(x0 + inset)), int(std::ceil(y0 + inset)), int(std::floor(x1 - inset)),
            int(std::floor(y1 - inset))};
}

// The whole pixels a sprite may touch on the canvas.
PixelRect touched(const Placement& p, const render_detail::View& view) {
    return {int(std::floor(std::max(p.x0, 0.f))), int(std::floor(std::max(p.y0, 0.f))),
            int(std::ceil(std::min(p.x1, view.width))), int(std::ceil(std::min(p.y1, view.height)))};
}

// Takes `cut` out of each rectangle of `parts` (which do not overlap, nor do the pieces): what
// is left of one is at most four bands, below, above, left and right of the cut.
void subtract(std::vector<PixelRect>& parts, const PixelRect& cut) {
    for (size_t i = parts.size(); i-- > 0;) {
        const PixelRect a = parts[i];
        if (cut.x0 >= a.x1 || cut.x1 <= a.x0 || cut.y0 >= a.y1 || cut.y1 <= a.y0) continue;
        parts.erase(parts.begin() + long(i));
        const int my0 = std::max(a.y0, cut.y0), my1 = std::min(a.y1, cut.y1);
        const PixelRect bands[] = {{a.x0, a.y0, a.x1, my0}, {a.x0, my1, a.x1, a.y1}, {a.x0, my0, cut.x0, my1}, {cut.x1, my0, a.x1, my1}};
        for (const PixelRect& b : bands)
            if (!b.empty()) parts.push_back(b);
    }
}

// Canvas pixels hidden by opaque art in front, a bit each. Each row is a run of words; a
// rectangle takes its first and last words in part and the words between whole. Only the rows
// set since the last reset are cleared, and rows outside them are known to be clear. Rectangles
// are set when the mask is next looked at, so what the backmost covers add (the hall's room
// picture, all of the canvas) costs nothing.
class CoverMask {
public:
    void reset(int w, int h) {
        added_.clear();
        settled_ = 0;
        w = std::max(0, w), h = std::max(0, h);
        if (w != w_ || h != h_) {
            w_ = w, h_ = h, words_ = (w_ + 63) / 64;
            bits_.assign(size_t(words_) * size_t(h_), 0);
        } else if (used1_ > used0_) {
            std::fill(bits_.begin() + long(used0_) * words_, bits_.begin() + long(used1_) * words_, 0);
        }
        used0_ = h_, used1_ = 0;
    }
    void add(PixelRect r) {
        if (clip(r)) added_.push_back(r);
    }
    // Every pixel of r on the canvas (none: true).
    bool covers(PixelRect r) {
        if (!clip(r)) return true;
        settle();
        if (r.y0 < used0_ || r.y1 > used1_) return false;
        const Span sp(r.x0, r.x1);
        for (int y = r.y0; y < r.y1; ++y) {
            const uint64_t* row = &bits_[size_t(y) * size_t(words_)];
            if (sp.w0 == sp.w1) {
                if ((row[sp.w0] & (sp.first & sp.last)) != (sp.first & sp.last)) return false;
                continue;
            }
            if ((row[sp.w0] & sp.first) != sp.first || (row[sp.w1] & sp.last) != sp.last) return false;
            for (int w = sp.w0 + 1; w < sp.w1; ++w)
                if (row[w] != ~uint64_t(0)) return false;
        }
        return true;
    }
    // At least how many pixels of r are not covered: r's area less that of every rectangle
    // added, where it meets r (they may overlap, so this may be less than what is clear).
    long clearAtLeast(PixelRect r) const {
        PixelRect c = r;
        if (!clip(c)) return 0;
        long clear = long(c.x1 - c.x0) * long(c.y1 - c.y0);
        for (const PixelRect& a : added_) {
            const int x0 = std::max(a.x0, c.x0), x1 = std::min(a.x1, c.x1), y0 = std::max(a.y0, c.y0), y1 = std::min(a.y1, c.y1);
            if (x1 > x0 && y1 > y0) clear -= long(x1 - x0) * long(y1 - y0);
        }
        return clear;
    }
    // The columns of `band` whose every pixel in its rows is covered, for covered() (a row of
    // tiles shares its rows: each tile is then one look). False when there are none.
    bool columns(PixelRect band, std::vector<uint64_t>& out) {
        if (!clip(band)) {
            out.assign(size_t(words_), ~uint64_t(0));  // nothing of it on the canvas
            return true;
        }
        settle();
        out.assign(size_t(words_), 0);
        if (band.y0 < used0_ || band.y1 > used1_) return false;  // some of its rows are clear
        // The words still holding a covered column, narrowed row by row.
        int w0 = band.x0 / 64, w1 = (band.x1 + 63) / 64;
        std::copy(&bits_[size_t(band.y0) * size_t(words_)] + w0, &bits_[size_t(band.y0) * size_t(words_)] + w1, out.begin() + w0);
        for (int y = band.y0 + 1; y < band.y1 && w0 < w1; ++y) {
            const uint64_t* row = &bits_[size_t(y) * size_t(words_)];
            for (int w = w0; w < w1; ++w) out[size_t(w)] &= row[w];
            while (w0 < w1 && out[size_t(w0)] == 0) ++w0;
            while (w1 > w0 && out[size_t(w1 - 1)] == 0) --w1;
        }
        return std::any_of(out.begin() + w0, out.begin() + w1, [](uint64_t b) { return b != 0; });
    }
    // Whether columns x0 .. x1 (clipped to the canvas) are all set in what columns() gave.
    bool covered(const std::vector<uint64_t>& cols, int x0, int x1) const {
        x0 = std::max(x0, 0), x1 = std::min(x1, w_);
        if (x1 <= x0) return true;
        const Span sp(x0, x1);
        if (sp.w0 == sp.w1) return (cols[size_t(sp.w0)] & (sp.first & sp.last)) == (sp.first & sp.last);
        if ((cols[size_t(sp.w0)] & sp.first) != sp.first || (cols[size_t(sp.w1)] & sp.last) != sp.last) return false;
        for (int w = sp.w0 + 1; w < sp.w1; ++w)
            if (cols[size_t(w)] != ~uint64_t(0)) return false;
        return true;
    }

private:
    // Sets the rectangles added since the last look.
    void settle() {
        for (; settled_ < added_.size(); ++settled_) {
            const PixelRect& r = added_[settled_];
            used0_ = std::min(used0_, r.y0), used1_ = std::max(used1_, r.y1);
            const Span sp(r.x0, r.x1);
            for (int y = r.y0; y < r.y1; ++y) {
                uint64_t* row = &bits_[size_t(y) * size_t(words_)];
                if (sp.w0 == sp.w1) {
                    row[sp.w0] |= sp.first & sp.last;
                    continue;
                }
                row[sp.w0] |= sp.first;
                std::fill(row + sp.w0 + 1, row + sp.w1, ~uint64_t(0));
                row[sp.w1] |= sp.last;
            }
        }
    }
    // Columns x0 .. x1 (x1 > x0) of a row: the words they begin and end in, and their bits there.
    struct Span {
        int w0, w1;
        uint64_t first, last;
        Span(int x0, int x1)
            : w0(x0 / 64), w1((x1 - 1) / 64), first(~uint64_t(0) << (x0 % 64)),
              last(~uint64_t(0) >> (63 - (x1 - 1) % 64)) {}
    };
    bool clip(PixelRect& r) const {
        r = {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, w_), std::min(r.y1, h_)};
        return !r.empty();
    }
    int w_ = -1, h_ = -1, words_ = 0;
    int used0_ = 0, used1_ = 0;  // the rows set since the last reset
    std::vector<uint64_t> bits_;
    std::vector<PixelRect> added_;  // every rectangle added since the last reset
    size_t settled_ = 0;            // those of them set
};

// A tile's pixels: those it may touch (centres in it or on its edges, give or take a little),
// and those it certainly fills (centres well inside it).
constexpr float kEdge = 1.f / 64;
inline int down(float v) {  // floor, for values well within int's range
    const int i = int(v);
    return i - (v < float(i));
}
inline int up(float v) { return -down(-v); }
inline PixelRect reach(const ArtTile& t) {
    return {up(t.x0 - 0.5f - kEdge), up(t.y0 - 0.5f - kEdge), down(t.x1 - 0.5f + kEdge) + 1, down(t.y1 - 0.5f + kEdge) + 1};
}
inline PixelRect fills(const ArtTile& t) {
    return {up(t.x0 - 0.5f + kEdge), up(t.y0 - 0.5f + kEdge), down(t.x1 - 0.5f - kEdge) + 1, down(t.y1 - 0.5f - kEdge) + 1};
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
    static thread_local std::vector<Cover> covers;  // items that hide what is behind them
    static thread_local std::vector<PixelRect> holes;  // each item's, parallel to items
    static thread_local std::vector<PixelRect> parts, inner;  // the parts of a sprite to draw, blended or not
    // On a canvas that draws in tiles: each sprite's tiles that show ([begin, end) of `tiles`;
    // begin > end: drawn as a whole sprite) and the pixels hidden by what is in front.
    static thread_local std::vector<ArtTile> tiles;
    static thread_local std::vector<std::pair<size_t, size_t>> shown;
    static thread_local std::vector<bool> hidden;  // a whole sprite wholly behind opaque tiles
    static thread_local CoverMask mask;
    static thread_local std::vector<uint64_t> columns;  // of a row of tiles, in the mask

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
        // Only what shows: sprites wholly off the canvas are not drawn, and of the rest only the
        // parts not behind the opaque rectangles of sprites drawn after them (whole sprites marked
        // opaque, or opaque inner rectangles), each part clipped to its rectangle. A sprite's own
        // opaque inner rectangle is drawn without blending.
        placements.clear();
        holes.clear();
        covers.clear();
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i].sprite) {
                placements.emplace_back();
                holes.emplace_back();
                continue;
            }
            placements.push_back(place(view, *items[i].sprite->object().get(), *items[i].sprite));
            holes.push_back(hole(*items[i].sprite, placements.back()));
            if (!holes.back().empty()) covers.push_back({i, holes.back()});
        }
        // In tiles, from the front back: a sprite's tiles that are clear or wholly behind opaque
        // ones in front are left out, and its opaque ones hide what is behind them.
        const bool tiling = canvas.tiling();
        tiles.clear();
        shown.assign(items.size(), {1, 0});
        hidden.assign(items.size(), false);
        if (tiling) mask.reset(canvas.width(), canvas.height());
        for (size_t i = items.size(); tiling && i-- > 0;) {
            const Placement& p = placements[i];
            if (!items[i].sprite || !p.drawn) continue;
            const SpriteRenderer& s = *items[i].sprite;
            const size_t begin = tiles.size();
            const PixelRect box = touched(p, view);
            // Wholly behind one rectangle in front (the hall's backdrop behind its room picture)
            // needs no look at the mask.
            const bool behindOne = std::any_of(covers.begin(), covers.end(), [&](const Cover& c) {
                return c.item > i && c.hole.x0 <= box.x0 && c.hole.y0 <= box.y0 && c.hole.x1 >= box.x1 && c.hole.y1 >= box.y1;
            });
            if (behindOne || mask.covers(box)) {
                hidden[i] = true;
            } else if (hides(s, p) && double(mask.clearAtLeast(box)) >= (1 - kWholeHidden) * double(box.x1 - box.x0) * double(box.y1 - box.y0)) {
                // An opaque sprite little of which is hidden is copied whole: what tiles would leave
                // out of it costs less than making them (the hall's room picture, about 4 %).
            } else if (std::fmod(p.rot, 360.f) == 0 && double(box.x1 - box.x0) * double(box.y1 - box.y0) >= kTiledPixels &&
                       canvas.tiles(s.sprite, p.c.x, p.c.y, p.w, p.h, p.flip, tiles)) {
                const bool copy = hides(s, p);
                size_t end = begin;
                // Row by row (a row's tiles share their pixel rows).
                for (size_t k = begin; k < tiles.size();) {
                    size_t rowEnd = k + 1;
                    while (rowEnd < tiles.size() && tiles[rowEnd].piece == tiles[k].piece && tiles[rowEnd].row == tiles[k].row) ++rowEnd;
                    // Side by side: the row's ends are its first and last tiles (mirrored: the other way round).
                    PixelRect band = reach(tiles[k]);
                    const PixelRect last = reach(tiles[rowEnd - 1]);
                    band.x0 = std::min(band.x0, last.x0), band.x1 = std::max(band.x1, last.x1);
                    const bool someCovered = mask.columns(band, columns);
                    for (size_t j = k; j < rowEnd; ++j) {
                        const ArtTile& t = tiles[j];
                        if ((copy || t.kind != ArtKind::Clear) &&
                            !(someCovered && mask.covered(columns, up(t.x0 - 0.5f - kEdge), down(t.x1 - 0.5f + kEdge) + 1)))
                            tiles[end++] = t;
                    }
                    k = rowEnd;
                }
                tiles.resize(end);
                shown[i] = {begin, end};
                // Its opaque tiles, a run side by side at a time.
                for (size_t k = begin; upright(s, p) && k < end;) {
                    if (tiles[k].kind != ArtKind::Opaque) {
                        ++k;
                        continue;
                    }
                    ArtTile run = tiles[k];
                    size_t j = k + 1;
                    for (; j < end && tiles[j].kind == ArtKind::Opaque && tiles[j].piece == run.piece && tiles[j].row == run.row; ++j) {
                        if (tiles[j].x0 == run.x1) run.x1 = tiles[j].x1;
                        else if (tiles[j].x1 == run.x0) run.x0 = tiles[j].x0;  // mirrored: the next to the left
                        else break;
                    }
                    // What its own opaque rectangle (added below) covers need not be added twice.
                    const PixelRect f = fills(run), &h = holes[i];
                    if (h.empty() || f.x0 < h.x0 || f.y0 < h.y0 || f.x1 > h.x1 || f.y1 > h.y1) {
                        parts.assign(1, f);
                        if (!h.empty()) subtract(parts, h);
                        for (const PixelRect& part : parts) mask.add(part);
                    }
                    k = j;
                }
            }
            if (!holes[i].empty()) mask.add(holes[i]);
        }
        for (size_t i = 0; i < items.size(); ++i) {
            const WorldItem& it = items[i];
            if (!it.sprite) {
                drawParticles(canvas, view, *it.particles);
                continue;
            }
            const Placement& p = placements[i];
            if (!p.drawn || hidden[i]) continue;
            const SpriteRenderer& s = *it.sprite;
            if (shown[i].first <= shown[i].second) {
                const size_t n = shown[i].second - shown[i].first;
                if (n > 0) canvas.drawTiles(s.sprite, p.c.x, p.c.y, p.w, p.h, s.color, p.flip, hides(s, p), &tiles[shown[i].first], n);
                continue;
            }
            auto draw = [&](bool opaque) {
                if (opaque) canvas.drawOpaqueSprite(s.sprite, p.c.x, p.c.y, p.w, p.h, p.rot, s.color, p.flip);
                else canvas.drawSprite(s.sprite, p.c.x, p.c.y, p.w, p.h, p.rot, s.color, p.flip);
            };
            const bool whole = hides(s, p);
            const PixelRect all = touched(p, view);
            parts.assign(1, all);
            inner.clear();
            if (!whole && !holes[i].empty()) {
                const PixelRect& h = holes[i];
                const PixelRect in{std::max(h.x0, all.x0), std::max(h.y0, all.y0), std::min(h.x1, all.x1), std::min(h.y1, all.y1)};
                if (!in.empty()) {
                    subtract(parts, in);
                    inner.push_back(in);
                }
            }
            for (const Cover& c : covers) {
                if (c.item <= i) continue;
                if (parts.size() <= kMostParts) subtract(parts, c.hole);
                if (inner.size() <= kMostParts) subtract(inner, c.hole);
            }
            if (parts.empty() && inner.empty()) continue;  // wholly behind
            const bool cut = !(inner.empty() && parts.size() == 1 && parts[0] == all);
            if (!cut || !canvas.clipTo(parts.empty() ? &inner[0] : &parts[0])) {
                draw(whole);
                continue;
            }
            for (size_t k = 0; k < parts.size(); ++k) {
                if (k > 0) canvas.clipTo(&parts[k]);
                draw(whole);
            }
            for (size_t k = 0; k < inner.size(); ++k) {
                if (k > 0 || !parts.empty()) canvas.clipTo(&inner[k]);
                draw(true);
            }
            canvas.clipTo(nullptr);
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
