// The draw pass, seen through a canvas that records its calls, and the real canvas drawing
// off-screen (headless screenshots).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <set>
#include <unistd.h>

#include "platform/core/scene.h"
#include "platform/frontend.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_canvas.h"
#include "tests/support/canvas_scene.h"

namespace {

using namespace eng;
namespace fs = std::filesystem;

struct Recorder : Canvas {
    struct Call {
        std::string what;  // "clear", sprite path, or "rect"
        float cx, cy, w, h, rot;
        Color tint;
        bool flip;
        float frac;
    };
    std::vector<Call> calls;
    int width() const override { return 1000; }
    int height() const override { return 500; }
    void clear(Color c) override { calls.push_back({"clear", 0, 0, 0, 0, 0, c, false, 1}); }
    void drawSprite(const Sprite& s, float cx, float cy, float w, float h, float rot, Color tint, bool flip,
                    float frac) override {
        calls.push_back({s.path, cx, cy, w, h, rot, tint, flip, frac});
    }
    void fillRect(float x, float y, float w, float h, Color c) override { calls.push_back({"rect", x, y, w, h, 0, c, false, 1}); }
    bool savePng(const std::string&) override { return false; }
    std::vector<std::string> order() const {
        std::vector<std::string> out;
        for (auto& c : calls) out.push_back(c.what);
        return out;
    }
};

struct OverlayPart : FramePart {
    void tick(double) override {}
    void draw(Canvas& c) override { c.fillRect(0, 0, 10, 10, Color{1, 0, 0, 1}); }
};

struct DrawFixture : ::testing::Test {
    std::unique_ptr<Engine> engine;
    ObjectRef camObj;
    Ref<Camera> cam;
    void SetUp() override {
        assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
        Engine::Options o;
        o.fixedStep = true;
        o.screenWidth = 1000;
        o.screenHeight = 500;
        engine = std::make_unique<Engine>(o);
        camObj = engine->createObject("camera");
        camObj->localPosition = {1, 0, -10};
        cam = engine->addComponent<Camera>(camObj);
        cam->orthographicSize = 5;  // 50 px per unit on a 500 px high canvas
        cam->background = Color{0.2f, 0.4f, 0.6f, 1};
    }
    Ref<SpriteRenderer> sprite(const std::string& name, const std::string& art, int layer, int order,
                               ObjectRef parent = {}) {
        ObjectRef o = engine->createObject(name, parent);
        auto s = engine->addComponent<SpriteRenderer>(o);
        s->sprite = Sprite{art};
        s->sortingLayer = layer;
        s->order = order;
        return s;
    }
};

TEST_F(DrawFixture, WorldSpritesBySortingLayerThenOrderThenHierarchyThenUiThenFrameParts) {
    engine->addFramePart(std::make_unique<OverlayPart>());
    sprite("front", "front", 1, 5);
    auto parent = sprite("tieA", "tieA", 0, 2);
    sprite("tieB", "tieB", 0, 2, parent.object());  // same key: hierarchy order
    sprite("back", "back", -1, 100);
    sprite("tieC", "tieC", 0, 2);
    auto hidden = sprite("transparent", "transparent", 0, 0);
    hidden->color.a = 0;
    auto negative = sprite("negative", "negative", 0, 0);
    negative->color.a = -0.5f;
    sprite("inactive", "inactive", 0, 0).object()->setActive(false);
    sprite("noart", "", 0, 0);

    ObjectRef ui = engine->createObject("bar");
    engine->addComponent<UIRect>(ui);
    auto img = engine->addComponent<Image>(ui);
    img->sprite = Sprite{"ui"};
    ObjectRef ui2 = engine->createObject("panel");
    auto r2 = engine->addComponent<UIRect>(ui2);
    r2->order = -1;  // drawn before "bar" though later in the hierarchy
    engine->addComponent<Image>(ui2)->sprite = Sprite{"panel"};

    Recorder rec;
    engine->draw(rec);
    EXPECT_EQ(rec.order(), (std::vector<std::string>{"clear", "back", "tieA", "tieB", "tieC", "front", "panel", "ui", "rect"}));
    EXPECT_EQ(rec.calls[0].tint, cam->background);

    // Without a main camera there is no world, only UI and overlays.
    camObj->setActive(false);
    Recorder noCam;
    engine->draw(noCam);
    EXPECT_EQ(noCam.order(), (std::vector<std::string>{"clear", "panel", "ui", "rect"}));
}

// Only what shows is drawn: a sprite wholly off the canvas (by its turned box), or wholly behind
// an opaque sprite in front of it (of what is on the canvas), is skipped; an opaque sprite that
// is turned or faded hides nothing.
TEST_F(DrawFixture, SpritesOffTheCanvasOrWhollyBehindAnOpaqueOneAreNotDrawn) {
    // The canvas shows x -9 .. 11, y -5 .. 5.
    struct Case {
        const char* name;
        Vec2 at, size;
        int layer;
        float rotation = 0, alpha = 1;
        bool opaque = false;
        bool drawn;
    } cases[] = {
        {"left-out", {-10.6f, 0}, {1, 1}, 0, 0, 1, false, false},
        {"edge", {-9.4f, 0}, {1, 1}, 0, 0, 1, false, true},
        {"upright-out", {-9.6f, -3}, {0.2f, 3}, 0, 0, 1, false, false},
        {"turned-in", {-9.6f, -1}, {0.2f, 3}, 0, 90, 1, false, true},
        {"above-out", {1, 5.6f}, {1, 1}, 0, 0, 1, false, false},
        {"wall", {1, 0}, {4, 4}, 0, 0, 1, true, true},
        {"behind", {1, 0}, {2, 2}, -1, 0, 1, false, false},
        {"sticking-out", {2.5f, 0}, {2, 2}, -1, 0, 1, false, true},
        {"in-front", {1, 0}, {1, 1}, 1, 0, 1, false, true},
        {"faded-wall", {7, 0}, {2, 2}, 0, 0, 0.5f, true, true},
        {"behind-faded", {7, 0}, {1, 1}, -1, 0, 1, false, true},
        {"turned-wall", {-5, 0}, {3, 3}, 0, 30, 1, true, true},
        {"behind-turned", {-5, 0}, {0.5f, 0.5f}, -1, 0, 1, false, true},
        {"edge-wall", {-8.5f, 3.5f}, {1.5f, 2}, 0, 0, 1, true, true},
        {"edge-behind", {-9.3f, 3.5f}, {1, 1}, -1, 0, 1, false, false},  // its visible part is behind
    };
    std::set<std::string> expected;
    for (const Case& c : cases) {
        auto s = sprite(c.name, c.name, c.layer, 0);
        s.object()->localPosition = {c.at.x, c.at.y, 0};
        s.object()->localRotation = c.rotation;
        s->size = c.size;
        s->color.a = c.alpha;
        s->opaque = c.opaque;
        if (c.drawn) expected.insert(c.name);
    }
    Recorder rec;
    engine->draw(rec);
    std::set<std::string> drawn;
    for (auto& call : rec.calls)
        if (call.what != "clear") drawn.insert(call.what);
    EXPECT_EQ(drawn, expected);
}

// A canvas that clips, as the window's does: each draw with the clip rectangle it was made in,
// and whether it was drawn without blending.
struct ClipRecorder : Recorder {
    bool clipped = false;
    PixelRect clip;
    struct Draw {
        std::string path;
        std::optional<PixelRect> clip;
        bool opaque;
    };
    std::vector<Draw> draws;
    bool clipTo(const PixelRect* area) override {
        clipped = area != nullptr;
        if (area) clip = *area;
        return true;
    }
    void drawSprite(const Sprite& s, float cx, float cy, float w, float h, float rot, Color tint, bool flip,
                    float frac) override {
        Recorder::drawSprite(s, cx, cy, w, h, rot, tint, flip, frac);
        draws.push_back({s.path, clipped ? std::optional<PixelRect>(clip) : std::nullopt, false});
    }
    void drawOpaqueSprite(const Sprite& s, float cx, float cy, float w, float h, float rot, Color tint, bool flip) override {
        Recorder::drawSprite(s, cx, cy, w, h, rot, tint, flip, 1);
        draws.push_back({s.path, clipped ? std::optional<PixelRect>(clip) : std::nullopt, true});
    }
    // The clip rectangles of a sprite's draws, blended or not (unclipped: {-1, -1, -1, -1}).
    std::vector<PixelRect> clipsOf(const std::string& what, bool opaque = false) const {
        std::vector<PixelRect> out;
        for (auto& d : draws)
            if (d.path == what && d.opaque == opaque) out.push_back(d.clip ? *d.clip : PixelRect{-1, -1, -1, -1});
        std::sort(out.begin(), out.end(), [](const PixelRect& a, const PixelRect& b) {
            return std::tie(a.y0, a.x0) < std::tie(b.y0, b.x0);
        });
        return out;
    }
};

// Behind a sprite's opaque inner rectangle (upright, not faded) the sprites drawn before it are
// drawn only around it, in bands clipped to whole pixels a pixel inside the rectangle; what lies
// wholly in it is not drawn; the rectangle follows the art when mirrored or upside down. The
// sprite itself is drawn blended around it and without blending inside it.
TEST_F(DrawFixture, BehindAnOpaqueInnerRectangleOnlyTheBandsAroundItAreDrawn) {
    // The canvas shows x -9 .. 11, y -5 .. 5 at 50 px a unit.
    auto back = sprite("back", "back", -1, 0);
    back.object()->localPosition = {1, 0, 0};
    back->size = {20, 10};  // the whole canvas
    auto tucked = sprite("tucked", "tucked", -1, 1);
    tucked.object()->localPosition = {-0.6f, 1.4f, 0};  // 40 x 40 px at (400..440, 300..340)
    tucked->size = {0.8f, 0.8f};
    auto head = sprite("head", "head", 0, 0);
    head.object()->localPosition = {1, 0, 0};
    head->size = {8, 6};  // x 300 .. 700, y 100 .. 400 px
    head->opaqueMin = {0.1f, 0.5f};
    head->opaqueMax = {0.6f, 0.9f};
    const PixelRect whole{-1, -1, -1, -1};  // drawn unclipped
    auto around = [](int x0, int y0, int x1, int y1) {
        return std::vector<PixelRect>{{0, 0, 1000, y0}, {0, y0, x0, y1}, {x1, y0, 1000, y1}, {0, y1, 1000, 500}};
    };
    struct Case {
        const char* name;
        bool flip = false;
        Vec2 scale{1, 1};
        float rotation = 0, alpha = 1;
        std::vector<PixelRect> backParts;  // and the head's blended parts
        bool tuckedDrawn;
    } cases[] = {
        {"upright", false, {1, 1}, 0, 1, around(341, 251, 539, 369), false},
        {"flipped", true, {1, 1}, 0, 1, around(461, 251, 659, 369), true},
        {"upside down", false, {1, -1}, 0, 1, around(341, 131, 539, 249), true},
        {"turned", false, {1, 1}, 30, 1, {whole}, true},
        {"faded", false, {1, 1}, 0, 0.5f, {whole}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        head->flipX = c.flip;
        head.object()->localScale = c.scale;
        head.object()->localRotation = c.rotation;
        head->color.a = c.alpha;
        ClipRecorder rec;
        engine->draw(rec);
        EXPECT_EQ(rec.clipsOf("back"), c.backParts);
        EXPECT_EQ(rec.clipsOf("tucked").size(), c.tuckedDrawn ? 1u : 0u);
        const bool cut = c.backParts.size() > 1;
        std::vector<PixelRect> headParts = c.backParts, headInside;
        if (cut) {
            // Within the canvas the head's parts are the bands around its rectangle cut to its own box.
            headParts.clear();
            for (PixelRect b : c.backParts) {
                b = {std::max(b.x0, 300), std::max(b.y0, 100), std::min(b.x1, 700), std::min(b.y1, 400)};
                if (!b.empty()) headParts.push_back(b);
            }
            const PixelRect& below = c.backParts[0];
            const PixelRect& above = c.backParts[3];
            headInside = {{c.backParts[1].x1, below.y1, c.backParts[2].x0, above.y0}};
        }
        EXPECT_EQ(rec.clipsOf("head"), headParts) << "blended around its opaque rectangle";
        EXPECT_EQ(rec.clipsOf("head", true), headInside) << "copied without blending inside it";
        EXPECT_FALSE(rec.clipped) << "the clip is let go after the bands";
    }

    // A canvas that cannot clip draws the sprite behind whole, and still not what the rectangle hides.
    head->flipX = false;
    head.object()->localScale = {1, 1};
    head.object()->localRotation = 0;
    head->color.a = 1;
    Recorder plain;
    engine->draw(plain);
    EXPECT_EQ(plain.order(), (std::vector<std::string>{"clear", "back", "head"}));
}

// A canvas that draws in tiles, as the window's does: each sprite's box in a grid of 4 x 2
// tiles (mirrored with it), their kinds as given per art (top row first, the art's own columns),
// any other art Mixed; it records the tiles drawn.
struct TileRecorder : Recorder {
    std::map<std::string, std::vector<ArtKind>> kinds;
    struct Drawn {
        std::string path;
        int col, row;
        bool copy;
        float alpha;
        bool operator<(const Drawn& o) const { return std::tie(path, row, col) < std::tie(o.path, o.row, o.col); }
    };
    std::vector<Drawn> drawn;
    std::vector<std::string> copiedWhole;  // drawn whole, without blending
    bool tiling() const override { return true; }
    void drawOpaqueSprite(const Sprite& s, float cx, float cy, float w, float h, float rot, Color tint, bool flip) override {
        copiedWhole.push_back(s.path);
        drawSprite(s, cx, cy, w, h, rot, tint, flip, 1);
    }
    bool tiles(const Sprite& s, float cx, float cy, float w, float h, bool flip, std::vector<ArtTile>& out) override {
        auto k = kinds.find(s.path);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c) {
                const int at = flip ? 3 - c : c;  // the column's place from the left
                const float x0 = cx - w / 2 + w * float(at) / 4, y1 = cy + h / 2 - h * float(r) / 2;
                out.push_back({x0, y1 - h / 2, x0 + w / 4, y1, k == kinds.end() ? ArtKind::Mixed : k->second[size_t(r * 4 + c)],
                               uint16_t(c), uint16_t(r), 0});
            }
        return true;
    }
    void drawTiles(const Sprite& s, float, float, float, float, Color tint, bool, bool copy, const ArtTile* t,
                   size_t n) override {
        calls.push_back({s.path, 0, 0, 0, 0, 0, tint, false, 1});
        for (size_t i = 0; i < n; ++i) drawn.push_back({s.path, t[i].col, t[i].row, copy, tint.a});
    }
    std::vector<std::pair<int, int>> tilesOf(const std::string& path) const {
        std::vector<Drawn> mine;
        for (auto& d : drawn)
            if (d.path == path) mine.push_back(d);
        std::sort(mine.begin(), mine.end());
        std::vector<std::pair<int, int>> out;
        for (auto& d : mine) out.push_back({d.col, d.row});
        return out;
    }
};

// On a canvas that draws in tiles, a sprite's clear tiles are not drawn, and what lies wholly
// behind opaque tiles of sprites in front (upright, not faded) is not drawn: tiles behind them
// and whole sprites the canvas draws only whole (a turned one); what is only partly behind is.
// An opaque sprite is copied, its clear tiles too, and hides what its box covers: in tiles when
// opaque art in front hides more than a little of it, else as a whole (what tiles would leave out
// is not worth making them).
TEST_F(DrawFixture, OnATilingCanvasClearTilesAndWhatOpaqueTilesHideAreNotDrawn) {
    // The canvas shows x -9 .. 11, y -5 .. 5 at 50 px a unit.
    auto back = sprite("back", "back", -1, 0);
    back.object()->localPosition = {1, 0, 0};
    back->size = {20, 10};  // the whole canvas: tiles 250 x 250 px
    auto turned = sprite("turned", "turned", -1, 1);
    turned.object()->localPosition = {7, -3, 0};  // about 766 .. 834 x 66 .. 134 px
    turned.object()->localRotation = 30;
    auto front = sprite("front", "front", 0, 0);
    front.object()->localPosition = {6, 0, 0};
    front->size = {10, 10};  // x 500 .. 1000 px: tiles 125 x 250 px
    auto lid = sprite("lid", "lid", 1, 0);  // opaque, in front of the front's top right tile
    lid->opaque = true;
    using K = ArtKind;
    const std::vector<ArtKind> frontKinds{K::Opaque, K::Opaque, K::Clear, K::Mixed, K::Opaque, K::Opaque, K::Opaque, K::Opaque};
    using Tiles = std::vector<std::pair<int, int>>;  // (column, row), the top row 0
    const Tiles all{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}};
    struct Case {
        const char* name;
        bool flip = false, opaque = false;
        float alpha = 1;
        Tiles back, front;
        bool turnedDrawn, copied;
        int lid = 0;  // 0: none; 1: over all of that tile (12.5 % of the front); 2: a strip of its top (1.25 %)
    } cases[] = {
        {"upright", false, false, 1, {{0, 0}, {1, 0}, {3, 0}, {0, 1}, {1, 1}},
         {{0, 0}, {1, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}, false, false},
        // Mirrored, its top row reads Mixed, Clear, Opaque, Opaque from the left.
        {"flipped", true, false, 1, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}},
         {{0, 0}, {1, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}, false, false},
        {"faded", false, false, 0.5f, all, {{0, 0}, {1, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}, true, false},
        {"opaque", false, true, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {}, false, true},
        {"opaque, partly behind", false, true, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}}, false, true, 1},
        {"opaque, a little behind", false, true, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {}, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        front->flipX = c.flip;
        front->opaque = c.opaque;
        front->color.a = c.alpha;
        lid.object()->setActive(c.lid != 0);
        // x 870 .. 1005 px; y 245 .. 505 px, or 480 .. 505 px
        lid.object()->localPosition = {9.75f, c.lid == 1 ? 2.5f : 4.85f, 0};
        lid->size = {2.7f, c.lid == 1 ? 5.2f : 0.5f};
        TileRecorder rec;
        rec.kinds["front"] = frontKinds;
        rec.kinds["lid"] = std::vector<ArtKind>(8, K::Opaque);
        engine->draw(rec);
        EXPECT_EQ(rec.tilesOf("back"), c.back);
        EXPECT_EQ(rec.tilesOf("front"), c.front);
        std::vector<std::string> order{"clear", "back", "front"};
        if (c.turnedDrawn) order.insert(order.begin() + 2, "turned");
        if (c.lid) order.push_back("lid");
        EXPECT_EQ(rec.order(), order) << "in their order, each once";
        for (auto& d : rec.drawn) {
            EXPECT_EQ(d.copy, d.path == "front" && c.copied) << d.path;
            EXPECT_EQ(d.alpha, d.path == "front" ? c.alpha : 1.f);
        }
        std::vector<std::string> whole;
        if (c.copied && c.lid != 1) whole.push_back("front");
        if (c.lid) whole.push_back("lid");
        EXPECT_EQ(rec.copiedWhole, whole);
    }
}

// A tile behind opaque art is left out only when every pixel it touches is hidden: by one
// opaque sprite or by several together, by opaque tiles and an opaque rectangle of the same
// sprite together, across the 64-pixel words the hidden pixels are kept in, and not when one
// pixel column or row of it shows. A sprite wholly behind is not drawn at all.
TEST_F(DrawFixture, OnATilingCanvasATileIsLeftOutOnlyWhenAllItsPixelsAreHidden) {
    // 64 px a unit, canvas x = 64 * world x, y = 64 * world y + 250: pixel edges fall exactly.
    camObj->localPosition = {7.8125f, 0, -10};
    cam->orthographicSize = 3.90625f;
    // The back sprite spans x 64 .. 576 and the canvas's height: tiles 128 x 250 px.
    auto back = sprite("back", "back", -1, 0);
    back.object()->localPosition = {5, 0, 0};
    back->size = {8, 7.8125f};
    struct Rect {
        int x0, y0, x1, y1;
    };
    using Tiles = std::vector<std::pair<int, int>>;  // (column, row), the top row 0
    const Tiles all{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}};
    auto allBut = [&](Tiles hidden) {
        Tiles out;
        for (auto t : all)
            if (std::find(hidden.begin(), hidden.end(), t) == hidden.end()) out.push_back(t);
        return out;
    };
    struct Case {
        const char* name;
        std::vector<Rect> opaque;  // opaque sprites in front, in canvas pixels
        Tiles back;               // the back sprite's tiles drawn
        bool backDrawn = true;
        bool tiledFront = false;  // a front sprite with opaque tiles and an opaque inner rectangle
    } cases[] = {
        {"a column of tiles, on word edges", {{64, 0, 192, 500}}, allBut({{0, 0}, {0, 1}})},
        {"its first pixel column shows", {{65, 0, 192, 500}}, all},
        {"its last pixel column shows", {{64, 0, 191, 500}}, all},
        {"two columns", {{0, 0, 320, 500}}, allBut({{0, 0}, {0, 1}, {1, 0}, {1, 1}})},
        {"the lower row only", {{64, 0, 192, 250}}, allBut({{0, 1}})},
        {"the top pixel row shows", {{64, 0, 192, 499}}, allBut({{0, 1}})},
        {"two sprites together, meeting inside a word", {{64, 0, 130, 500}, {130, 0, 192, 500}}, allBut({{0, 0}, {0, 1}})},
        {"two sprites with a column between", {{64, 0, 129, 500}, {130, 0, 192, 500}}, all},
        {"all but its top pixel row", {{0, 0, 1000, 499}}, allBut({{0, 1}, {1, 1}, {2, 1}, {3, 1}})},
        {"wholly behind", {{0, 0, 1000, 500}}, {}, false},
        {"wholly behind one larger than the canvas", {{-100, -10, 1100, 510}}, {}, false},
        {"behind opaque tiles and a rectangle of one sprite", {}, allBut({{0, 0}, {0, 1}, {1, 0}, {1, 1}}), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ObjectRef> made;
        for (size_t k = 0; k < c.opaque.size(); ++k) {
            const Rect& r = c.opaque[k];
            auto s = sprite("wall", "wall" + std::to_string(k), 0, int(k));
            s->opaque = true;
            s.object()->localPosition = {float(r.x0 + r.x1) / 128, float(r.y0 + r.y1) / 128 - 250.f / 64, 0};
            s->size = {float(r.x1 - r.x0) / 64, float(r.y1 - r.y0) / 64};
            made.push_back(s.object());
        }
        TileRecorder rec;
        if (c.tiledFront) {
            // x 64 .. 384 (large enough to be drawn in tiles), every tile opaque; its inner
            // rectangle x 145 .. 303 (its unit box 0.25 .. 0.75, less a pixel all round) lies
            // across the tiles' runs, which must count around it.
            auto s = sprite("head", "head", 0, 0);
            s.object()->localPosition = {3.5f, 0, 0};
            s->size = {5, 7.8125f};
            s->opaqueMin = {0.25f, 0};
            s->opaqueMax = {0.75f, 1};
            rec.kinds["head"] = std::vector<ArtKind>(8, ArtKind::Opaque);
            made.push_back(s.object());
        }
        engine->draw(rec);
        EXPECT_EQ(rec.tilesOf("back"), c.back);
        const auto order = rec.order();
        EXPECT_EQ(std::count(order.begin(), order.end(), "back"), c.backDrawn ? 1 : 0);
        for (ObjectRef& o : made) engine->destroyObject(o);
        engine->frame(0);
    }
}

TEST_F(DrawFixture, SpritesFollowWorldPositionRotationAndScale) {
    auto parent = sprite("parent", "p", 0, 0);
    parent.object()->localPosition = {3, 1, 0};
    parent.object()->localRotation = 90;
    parent.object()->localScale = {2, 2};
    auto child = sprite("child", "c", 0, 1, parent.object());
    child->size = {1, 0.5f};
    child.object()->localPosition = {1, 0, 0};  // 2 units along the parent's turned x axis
    auto mirrored = sprite("mirrored", "m", 0, 2);
    mirrored.object()->localScale = {-1, 1};
    mirrored->flipX = false;
    auto upside = sprite("upside", "u", 0, 3);
    upside.object()->localScale = {1, -1};

    Recorder rec;
    engine->draw(rec);
    ASSERT_EQ(rec.calls.size(), 5u);
    auto& p = rec.calls[1];
    EXPECT_NEAR(p.cx, 500 + (3 - 1) * 50, 1e-3);
    EXPECT_NEAR(p.cy, 250 + 1 * 50, 1e-3);
    EXPECT_NEAR(p.w, 100, 1e-3);
    EXPECT_NEAR(p.rot, 90, 1e-3);
    auto& c = rec.calls[2];
    EXPECT_NEAR(c.cx, 500 + (3 - 1) * 50, 1e-2);
    EXPECT_NEAR(c.cy, 250 + (1 + 2) * 50, 1e-2);
    EXPECT_NEAR(c.w, 100, 1e-3);
    EXPECT_NEAR(c.h, 50, 1e-3);
    EXPECT_NEAR(c.rot, 90, 1e-3);
    EXPECT_TRUE(rec.calls[3].flip) << "negative x scale mirrors";
    EXPECT_NEAR(rec.calls[3].w, 50, 1e-3);
    EXPECT_TRUE(rec.calls[4].flip);
    EXPECT_NEAR(std::fmod(rec.calls[4].rot, 360.f), 180, 1e-3) << "negative y scale is a mirror turned round";
}

TEST_F(DrawFixture, ImagesFillFromTheLeftOverTheirWholeBackground) {
    engine->setScreenSize(1000, 500);
    ObjectRef o = engine->createObject("bar");
    auto rect = engine->addComponent<UIRect>(o);
    rect->anchor = {0, 1};
    rect->pivot = {0, 1};
    rect->offset = {1, -1};
    rect->size = {4, 1};  // units of height/10: 200 x 50 px
    auto img = engine->addComponent<Image>(o);
    img->sprite = Sprite{"fill"};
    img->background = Sprite{"frame"};
    img->fillMethod = "horizontal";
    img->setFillAmount(0.25f);

    Recorder rec;
    engine->draw(rec);
    ASSERT_EQ(rec.order(), (std::vector<std::string>{"clear", "frame", "fill"}));
    for (int i : {1, 2}) {  // both get the whole rectangle: left 50, top 450
        EXPECT_NEAR(rec.calls[i].cx, 50 + 100, 1e-3);
        EXPECT_NEAR(rec.calls[i].cy, 450 - 25, 1e-3);
        EXPECT_NEAR(rec.calls[i].w, 200, 1e-3);
        EXPECT_NEAR(rec.calls[i].h, 50, 1e-3);
    }
    EXPECT_EQ(rec.calls[1].frac, 1.f);
    EXPECT_EQ(rec.calls[2].frac, 0.25f);

    struct Case {
        const char* method;
        float fill;
        std::vector<std::string> drawn;
    } cases[] = {{"horizontal", 0.f, {"clear", "frame"}}, {"none", 0.f, {"clear", "frame", "fill"}}};
    for (auto& cs : cases) {
        img->fillMethod = cs.method;
        img->setFillAmount(cs.fill);
        Recorder r;
        engine->draw(r);
        EXPECT_EQ(r.order(), cs.drawn) << cs.method;
    }
}

TEST_F(DrawFixture, ParticlesDrawAtTheirSystemsPlaceInTheOrderAndTemplatesNever) {
    sprite("under", "under", 5, -1);
    sprite("over", "over", 5, 1);
    auto templ = sprite("template", "template", 5, 0);
    templ.object()->isTemplate = true;  // as the loader marks effects copied at run time
    ObjectRef fx = engine->createObject("fx");
    fx->setActive(false);
    auto ps = engine->addComponent<ParticleSystem>(fx);
    ps->sprite = Sprite{"spark"};
    ps->burst = 3;
    ps->rate = 0;
    ps->lifetime = 10;
    ps->sortingLayer = 5;
    ps->order = 0;
    ps->startColor = Color{1, 1, 1, 1};
    ps->endColor = Color{1, 1, 1, 1};
    fx->setActive(true);
    engine->frame(1.0 / 60);
    Recorder rec;
    engine->draw(rec);
    EXPECT_EQ(rec.order(), (std::vector<std::string>{"clear", "under", "spark", "spark", "spark", "over"}));
    EXPECT_NEAR(rec.calls[2].w, ps->startSize * 50, 5) << "about the start size";
}

// --- the real canvas, off-screen ---

struct Pixels {
    SDL_Surface* s = nullptr;
    explicit Pixels(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Pixels() { if (s) SDL_FreeSurface(s); }
    // x, y from the bottom-left, like the canvas.
    SDL_Color at(int x, int y) const {
        auto* row = static_cast<const Uint8*>(s->pixels) + (s->h - 1 - y) * s->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

bool near(SDL_Color c, int r, int g, int b, int tol = 12) {
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

TEST_F(DrawFixture, HeadlessScreenshotOfASmallSceneShowsItsArt) {
    fs::path out = fs::temp_directory_path() / ("render-shot-" + std::to_string(::getpid()));
    fs::create_directories(out);
    cam->background = Color{0.2f, 0.4f, 0.6f, 1};  // (51, 102, 153)
    auto blob = sprite("blob", "art/blob.svg", 0, 0);
    blob.object()->localPosition = {1, 0, 0};  // the centre of the screen
    blob->size = {4, 4};
    auto faded = sprite("faded", "art/blob.svg", 0, 1);
    faded.object()->localPosition = {-6, 0, 0};
    faded->color.a = 0;
    ObjectRef bar = engine->createObject("bar");
    auto rect = engine->addComponent<UIRect>(bar);
    rect->anchor = {0, 0};
    rect->pivot = {0, 0};
    rect->size = {4, 1};  // 200 x 50 px at the bottom-left corner
    auto img = engine->addComponent<Image>(bar);
    img->color = Color{0, 1, 0, 1};
    img->fillMethod = "horizontal";
    img->setFillAmount(0.5f);
    sprite("broken", "art/broken.svg", 0, 2);
    sprite("missing", "art/nowhere.svg", 0, 3);

    FrontendOptions fo;
    fo.width = 1000;
    fo.height = 500;
    auto fe = makeHeadlessFrontend(fo);
    ASSERT_TRUE(fe->headless());
    EXPECT_EQ(fe->frameSeconds(), 1.0 / 60);
    ASSERT_TRUE(fe->pump(*engine));
    EXPECT_EQ(engine->screenWidth(), 1000);
    std::string path = (out / "shot.png").string();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(fe->screenshot(*engine, path));
    ASSERT_TRUE(fe->screenshot(*engine, path));
    std::string err = ::testing::internal::GetCapturedStderr();
    for (const char* file : {"broken.svg", "nowhere.svg"}) {
        size_t at = err.find(file);
        ASSERT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(file, at + 1), std::string::npos) << "one diagnostic per file:\n" << err;
    }

    Pixels px(path);
    ASSERT_TRUE(px.s) << IMG_GetError();
    ASSERT_EQ(px.s->w, 1000);
    ASSERT_EQ(px.s->h, 500);
    std::set<uint32_t> colours;
    for (int y = 0; y < 500; y += 7)
        for (int x = 0; x < 1000; x += 7) {
            SDL_Color c = px.at(x, y);
            colours.insert(c.r << 16 | c.g << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 4u) << "not one flat colour";
    EXPECT_TRUE(near(px.at(900, 400), 51, 102, 153)) << "background";
    EXPECT_TRUE(near(px.at(500, 180), 0xf6, 0xa0, 0x4d)) << "the blob's orange face at the centre";
    EXPECT_TRUE(near(px.at(500 - 7 * 50, 250), 51, 102, 153)) << "alpha 0 draws nothing";
    EXPECT_TRUE(near(px.at(50, 25), 0, 255, 0)) << "the filled half of the bar";
    EXPECT_TRUE(near(px.at(150, 25), 51, 102, 153)) << "the empty half of the bar";
    std::error_code ec;
    fs::remove_all(out, ec);
}

// Two small scenes on a 400 x 300 off-screen canvas: the first shows a star (a sprite on an
// inactive object, 2 units at a camera that zooms from 5 to 2.5: 120 px), a blob as a
// particle template and a bar as a UI image; the second only the blob, 1.8 units across.
struct CanvasPlan : ::testing::Test {
    SDL_Surface* target = nullptr;
    SDL_Renderer* r = nullptr;
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
        target = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGBA32);
        r = SDL_CreateSoftwareRenderer(target);
        ASSERT_TRUE(r);
        Engine::Options o;
        o.fixedStep = true;
        o.screenWidth = 400;
        o.screenHeight = 300;
        engine = std::make_unique<Engine>(o);
        auto first = parseScene(R"({ "objects": [
            { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "smallestSize": 2.5 } ] },
            { "id": "star", "active": false, "scale": [2, 1],
              "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [1, 2] } ] },
            { "id": "bar", "components": [ { "type": "UIRect", "size": [2, 1] }, { "type": "Image", "sprite": "art/bar.svg" } ] } ],
            "templates": [ { "id": "fx", "components": [ { "type": "ParticleSystem", "sprite": "art/blob.svg", "startSize": 0.5, "endSize": 1 } ] } ] })",
                                "first.json");
        auto second = parseScene(R"({ "objects": [
            { "id": "cam", "components": [ { "type": "Camera" } ] },
            { "id": "blob", "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [1.8, 1.8] } ] } ] })",
                                 "second.json");
        ASSERT_TRUE(first.scene && second.scene);
        engine->addScene(0, first.scene);
        engine->addScene(1, second.scene);
        engine->start(0);
        engine->frame(0);
    }
    void TearDown() override {
        engine.reset();
        if (r) SDL_DestroyRenderer(r);
        if (target) SDL_FreeSurface(target);
    }
};

TEST_F(CanvasPlan, ASceneArtIsRasterisedOnceAheadAtItsLargestSizeAndFreedWhenTheNextSceneDropsIt) {
    SdlCanvas canvas(r);
    canvas.beginFrame();
    canvas.prepare(*engine);
    EXPECT_EQ(canvas.stats().planned, 3u) << "star, blob and bar, each once";
    EXPECT_EQ(canvas.cachedTextures(), 3u);
    // Star: 1 x 2 units at scale 2 x 1 with 60 px per unit at the zoom's end; blob: 1 unit; the
    // bar's 5:1 art inside its 60 x 30 px rectangle: about 60 x 12.
    const size_t pixels = canvas.stats().bytes / 4;
    EXPECT_GE(pixels, size_t(120 * 120 + 60 * 60 + 60 * 12));
    EXPECT_LE(pixels, size_t(120 * 120 + 60 * 60 + 61 * 13));

    canvas.prepare(*engine);
    EXPECT_EQ(canvas.stats().plans, 1u) << "the same scene is planned once";
    for (float d : {120.f, 60.f, 10.f}) {  // the zoom, its start and a particle's end
        canvas.beginFrame();
        canvas.drawSprite(Sprite{"art/star.svg"}, 200, 150, d, d, 30, Color{});
        canvas.drawSprite(Sprite{"art/blob.svg"}, 200, 150, d / 2, d / 2, 0, Color{});
    }
    EXPECT_EQ(canvas.stats().planned, 3u) << "drawn at or below the planned size: scaled down, never again";
    EXPECT_EQ(canvas.stats().drawThread, 0u);
    EXPECT_EQ(canvas.stats().upsized, 0u);

    // Drawn larger than planned: a larger raster is made aside while the planned one stands in.
    canvas.drawSprite(Sprite{"art/star.svg"}, 200, 150, 200, 200, 0, Color{});
    for (int i = 0; i < 2000 && canvas.stats().upsized == 0; ++i) {
        SDL_Delay(1);
        canvas.beginFrame();
    }
    EXPECT_EQ(canvas.stats().upsized, 1u);
    EXPECT_EQ(canvas.stats().drawThread, 0u);

    engine->requestLoad(1);
    engine->frame(0);
    canvas.beginFrame();
    canvas.prepare(*engine);
    EXPECT_EQ(canvas.cachedTextures(), 1u) << "only the blob stays";
    EXPECT_EQ(canvas.stats().planned, 3u) << "kept: the blob is drawn a little smaller (54 px) in the next scene";
    EXPECT_EQ(canvas.stats().bytes, size_t(60 * 60) * 4);

    canvas.drawSprite(Sprite{"art/bar.svg"}, 200, 150, 40, 20, 0, Color{});
    EXPECT_EQ(canvas.stats().drawThread, 1u) << "art no plan knew of is made when first drawn";
    canvas.drawSprite(Sprite{"art/star.svg"}, 200, 150, 100, 100, 0, Color{1, 1, 1, 0});
    EXPECT_EQ(canvas.stats().drawThread, 1u) << "invisible sprites are not rasterised";
}

// The same plan made without threads: the rasters are made on the drawing thread, every one
// before the scene's first frame; one made larger during play arrives at the next frame.
TEST_F(CanvasPlan, WithoutThreadsTheSameArtIsMadeBeforeTheFirstFrame) {
    SdlCanvas canvas(r, RasterMode::Sliced);
    canvas.beginFrame();
    canvas.prepare(*engine);
    EXPECT_EQ(canvas.rasterMode(), RasterMode::Sliced);
    EXPECT_EQ(canvas.stats().planned, 3u);
    const size_t pixels = canvas.stats().bytes / 4;
    EXPECT_GE(pixels, size_t(120 * 120 + 60 * 60 + 60 * 12));
    EXPECT_LE(pixels, size_t(120 * 120 + 60 * 60 + 61 * 13));
    canvas.drawSprite(Sprite{"art/star.svg"}, 200, 150, 200, 200, 0, Color{});
    EXPECT_EQ(canvas.stats().upsized, 0u) << "the planned raster stands in meanwhile";
    canvas.beginFrame();
    EXPECT_EQ(canvas.stats().upsized, 1u);
    EXPECT_EQ(canvas.stats().drawThread, 0u);
}

// Within a memory budget smaller than the scene's art, everything is made at one smaller factor,
// and drawing the scene at its sizes asks for no larger raster: the budget holds during play.
TEST_F(CanvasPlan, WithinAMemoryBudgetTheArtStaysSmallerWhileDrawn) {
    SdlCanvas canvas(r);
    ArtLimits limits;
    limits.budgetPixels = 4500;  // a quarter of the 18,000 pixels planned without it
    canvas.setArtLimits(limits);
    canvas.beginFrame();
    canvas.prepare(*engine);
    EXPECT_EQ(canvas.stats().planned, 3u);
    EXPECT_LE(canvas.stats().bytes / 4, size_t(4500));
    EXPECT_GE(canvas.stats().bytes / 4, size_t(4000));
    for (int frame = 0; frame < 5; ++frame) {
        canvas.beginFrame();
        canvas.drawSprite(Sprite{"art/star.svg"}, 200, 150, 120, 120, 0, Color{});  // the planned sizes
        canvas.drawSprite(Sprite{"art/blob.svg"}, 200, 150, 60, 60, 0, Color{});
        canvas.drawSprite(Sprite{"art/bar.svg"}, 200, 150, 60, 30, 0, Color{});
        SDL_Delay(2);
    }
    canvas.finish();
    EXPECT_EQ(canvas.stats().upsized, 0u) << "drawn at the planned size: no larger raster";
    EXPECT_EQ(canvas.stats().drawThread, 0u);
    EXPECT_LE(canvas.stats().bytes / 4, size_t(4500));
}

// Plans the scene's first frame on `canvas` within a load budget of `pixels`, the later rasters
// then coming one job a frame.
void planWithLoadBudget(SdlCanvas& canvas, Engine& engine, double pixels) {
    canvas.setLoadBudget(pixels);
    canvas.setSliceSeconds(0);
    canvas.beginFrame();
    canvas.prepare(engine);
}

// A load budget cuts the largest art to one common pixel count for the first frame; art only a
// little over that count is made whole at once instead, so it is not rasterised twice. The
// star: 60 x 60 px (3,600), the blob: 180 x 180 (32,400); neither camera zooms, so the first
// frame's sizes are the full ones.
TEST(CanvasLoadBudget, ArtNearTheStandInsSizeIsMadeWholeAtTheLoad) {
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
    minis::OffScreen screen(400, 300);
    ASSERT_TRUE(screen.r);
    struct Case {
        double budget;
        size_t toCome;      // full-size rasters after the first frame
        size_t starPixels;  // the star's raster in the first frame
    };
    // 6,000: a share of 3,000 each; the star is within twice that and made whole (60 x 60), the
    // blob gets what is left. 3,000: a share of 1,500; the star is more than twice over: cut.
    for (const Case& c : {Case{6000, 1, 60 * 60}, Case{3000, 2, 38 * 38}}) {
        minis::TextScene s(400, 300, R"({ "objects": [
            { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5 } ] },
            { "id": "star", "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [2, 2] } ] },
            { "id": "blob", "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [6, 6] } ] } ] })",
                           "budget.json");
        ASSERT_TRUE(s.ok);
        SdlCanvas canvas(screen.r, RasterMode::Threaded);
        canvas.setLoadBudget(c.budget);
        canvas.beginFrame();
        canvas.prepare(s.engine);
        EXPECT_EQ(canvas.stats().toCome, c.toCome) << "budget " << c.budget;
        const size_t firstPixels = canvas.stats().bytes / 4;
        EXPECT_LE(firstPixels, size_t(c.budget) + 200) << "within the budget, give or take whole sides";
        canvas.finish();
        EXPECT_EQ(canvas.stats().toCome, 0u);
        EXPECT_EQ(canvas.stats().bytes / 4, size_t(60 * 60 + 180 * 180)) << "all of it full size in the end";
        // The star's first raster, from what the first frame held less the blob's stand-in.
        const size_t blobFirst = firstPixels - c.starPixels;
        EXPECT_LT(blobFirst, size_t(c.budget)) << "budget " << c.budget << ": the star's raster was not " << c.starPixels;
        EXPECT_GE(blobFirst, size_t(c.budget - c.starPixels) - 200) << "budget " << c.budget;
    }
}

// After a load, the full-size art that the first frame drew comes before art on the screen that
// it did not draw, being wholly behind an opaque sprite: here a picture filling the screen (the
// star, opaque) in front of a larger one (the blob), which alone would go first, being the more
// enlarged. One job a frame, without threads.
TEST(CanvasLoadBudget, TheArtTheFirstFrameDrewComesFullSizeFirst) {
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
    const int side = 1000;
    minis::OffScreen screen(side, side);
    ASSERT_TRUE(screen.r);
    {
        minis::TextScene s(side, side, R"({ "objects": [
            { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5 } ] },
            { "id": "back", "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [12, 12], "sortingLayer": -1 } ] },
            { "id": "front", "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [10, 10], "opaque": true } ] } ] })",
                           "behind.json");
        ASSERT_TRUE(s.ok);
        SdlCanvas canvas(screen.r, RasterMode::Sliced);
        planWithLoadBudget(canvas, s.engine, 200 * 200);
        ASSERT_EQ(canvas.stats().toCome, 2u);
        const size_t standIns = canvas.stats().bytes;
        int frames = 0;
        for (; frames < 40 && canvas.stats().later == 0; ++frames) {
            s.engine.draw(canvas);
            canvas.beginFrame();
        }
        ASSERT_EQ(canvas.stats().later, 1u);
        // The star whole (1000 x 1000) beside the blob's stand-in: the blob (1200 x 1200) is not in.
        EXPECT_EQ(canvas.stats().bytes, standIns - standIns / 2 + size_t(side * side) * 4);
        canvas.finish();
        EXPECT_EQ(canvas.stats().toCome, 0u);
        EXPECT_EQ(canvas.stats().bytes, size_t(side * side + 1200 * 1200) * 4);
    }
}

// Without threads, a zoom's end size comes late: art on screen that its load's stand-in draws
// softer than it is drawn now comes first at the size drawn now, sharp as the whole picture
// planned there; then art that is not on screen yet (an inactive object's); then the zoom's
// end size of the first. On 400 x 400 the camera zooms from size 5 to 2.5 (40 to 80 pixels a
// unit): the blob, 8 units across, is drawn at 320 x 320 and planned at 640 x 640 (in strips).
TEST(CanvasLoadBudget, WithoutThreadsAZoomsArtComesFirstAtTheSizeDrawnNow) {
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
    const int side = 400;
    minis::OffScreen screen(side, side);
    ASSERT_TRUE(screen.r);
    auto scene = [](const std::string& camera) {
        return R"({ "objects": [
            { "id": "cam", "components": [ { "type": "Camera", "background": [0, 0, 0, 1], )" + camera + R"( } ] },
            { "id": "blob", "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [8, 8] } ] },
            { "id": "later", "active": false, "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [2, 2] } ] } ] })";
    };
    // The screen with the blob planned at the size it is drawn, no zoom, no stand-ins.
    std::vector<uint8_t> sharp;
    {
        minis::TextScene s(side, side, scene(R"("orthographicSize": 5)"), "still.json");
        ASSERT_TRUE(s.ok);
        SdlCanvas canvas(screen.r, RasterMode::Sliced);
        canvas.beginFrame();
        canvas.prepare(s.engine);
        canvas.finish();
        canvas.beginFrame();
        s.engine.draw(canvas);
        SDL_RenderPresent(screen.r);
        sharp = screen.pixels();
    }
    auto worst = [&](const std::vector<uint8_t>& a) {
        int d = 0;
        for (size_t i = 0; i < a.size() && i < sharp.size(); ++i) d = std::max(d, std::abs(int(a[i]) - int(sharp[i])));
        return d;
    };
    minis::TextScene s(side, side, scene(R"("orthographicSize": 5, "smallestSize": 2.5)"), "zoom.json");
    ASSERT_TRUE(s.ok);
    SdlCanvas canvas(screen.r, RasterMode::Sliced);
    planWithLoadBudget(canvas, s.engine, 100 * 100);
    ASSERT_EQ(canvas.stats().toCome, 2u);
    const size_t blobDrawn = size_t(320) * 320 * 4, blobPlanned = size_t(640) * 640 * 4, star = size_t(160) * 160 * 4;
    // Each new total of the textures, frame after frame, and the screen when the blob first
    // had its size drawn now.
    std::vector<size_t> totals{canvas.stats().bytes};
    std::vector<uint8_t> atDrawnSize;
    for (int frame = 0; frame < 200 && canvas.stats().toCome > 0; ++frame) {
        canvas.beginFrame();
        s.engine.draw(canvas);
        SDL_RenderPresent(screen.r);
        if (canvas.stats().bytes != totals.back()) {
            totals.push_back(canvas.stats().bytes);
            if (atDrawnSize.empty() && canvas.stats().bytes >= blobDrawn) atDrawnSize = screen.pixels();
        }
    }
    ASSERT_EQ(canvas.stats().toCome, 0u);
    EXPECT_EQ(canvas.stats().later, 2u) << "each picture counted once, at the plan's size";
    // The stand-ins; the blob at the size drawn now beside the star's stand-in; the star; the
    // blob at the zoom's end size.
    ASSERT_EQ(totals.size(), 4u) << "the blob comes at two sizes, the star at one";
    EXPECT_LT(totals[0], size_t(100 * 100 * 4) + 800) << "the stand-ins within the load budget";
    EXPECT_GE(totals[1], blobDrawn);
    EXPECT_LT(totals[1], blobDrawn + star) << "the blob at the size drawn now, the star not in yet";
    EXPECT_EQ(totals[2], blobDrawn + star) << "then the star, full size";
    EXPECT_EQ(totals[3], blobPlanned + star) << "last, the blob at the zoom's end size";
    // The screen at the size drawn now: the sharp picture, not a stand-in scaled up.
    ASSERT_FALSE(atDrawnSize.empty());
    EXPECT_LE(worst(atDrawnSize), 8);
}

// A 1000 x 1000 screen filled by the blob (1 Mpixel: made in strips), drawn by a canvas of
// the given way of rasterising; then compared with the whole raster over black. `sliced`, when
// given, runs with a load budget and one job a frame, and checks how the strips come in.
struct StripRun {
    int worst = 0, worstRow = -1;
};
StripRun drawInStrips(RasterMode mode, const std::function<void(SdlCanvas&, Engine&)>& sliced = nullptr) {
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
    const int side = 1000;  // 1 Mpixel: made in strips
    StripRun run;
    minis::OffScreen screen(side, side);
    if (!screen.r) return run;
    {
        minis::TextScene s(side, side, R"({ "objects": [
            { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "background": [0, 0, 0, 1] } ] },
            { "id": "blob", "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [10, 10] } ] } ] })",
                           "strips.json");
        if (!s.ok) return run;
        SdlCanvas canvas(screen.r, mode);
        canvas.beginFrame();
        if (sliced) sliced(canvas, s.engine);
        else canvas.prepare(s.engine);
        s.engine.draw(canvas);
        SDL_RenderPresent(screen.r);

        std::ifstream in(SMILE_SOURCE_DIR "/tests/fixtures/art/blob.svg", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        SDL_Surface* whole = IMG_LoadSizedSVG_RW(rw, side, side);
        SDL_RWclose(rw);  // the SVG loader leaves its stream open
        EXPECT_TRUE(whole);
        if (whole) {
            EXPECT_EQ(whole->format->format, SDL_PIXELFORMAT_RGBA32);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    auto* a = static_cast<Uint8*>(screen.target->pixels) + y * screen.target->pitch + x * 4;
                    auto* b = static_cast<Uint8*>(whole->pixels) + y * whole->pitch + x * 4;
                    // The whole raster over black, as the canvas draws it.
                    for (int ch = 0; ch < 3; ++ch) {
                        int over = b[ch] * b[3] / 255;
                        int d = std::abs(int(a[ch]) - over);
                        if (d > run.worst) run.worst = d, run.worstRow = y;
                    }
                }
            SDL_FreeSurface(whole);
        }
    }
    return run;
}

// A raster's map of clear and opaque blocks reads each block and a pixel all round it (what
// filtering may read), rows beyond the mapped ones too, but no further. A tile of 2 x 2 blocks
// (at the map's edge, of the blocks there) is clear or opaque only when all of them are.
TEST(AlphaMap, ABlockIsClearOrOpaqueOnlyWithThePixelsAroundIt) {
    constexpr int B = AlphaBlocks::kSide;
    const int first = 2, count = 2 * B;  // two rows made above and below the mapped ones
    struct Pixel {
        int x, y;  // y in the surface's rows
        uint8_t alpha;
    };
    struct Case {
        const char* name;
        uint8_t base;
        std::vector<Pixel> pixels;
        const char* kinds;  // top row first: C clear, O opaque, M neither
        const char* tiles;  // the one row of tiles, the second of one column of blocks
    } cases[] = {
        {"all clear", 0, {}, "CCC/CCC", "CC"},
        {"all opaque", 255, {}, "OOO/OOO", "OO"},
        {"a soft pixel at a block's first column", 255, {{B, first, 128}}, "MMO/OOO", "MO"},
        {"a soft pixel in the last mapped row", 255, {{2 * B + 5, first + count - 1, 1}}, "OOO/OOM", "OM"},
        {"a pixel in the row made above", 0, {{0, first - 1, 255}}, "MCC/CCC", "MC"},
        {"a pixel two rows above", 0, {{0, first - 2, 255}}, "CCC/CCC", "CC"},
        {"a pixel two columns beyond a block", 0, {{B + 1, first + B, 255}}, "CMC/CMC", "MC"},
        {"a pixel in the row below the mapped ones", 255, {{0, first + count, 254}}, "OOO/MOO", "MO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3 * B, count + 4, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        auto alpha = [&](int x, int y) -> uint8_t& { return static_cast<uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) alpha(x, y) = c.base;
        for (const Pixel& p : c.pixels) alpha(p.x, p.y) = p.alpha;
        const AlphaBlocks m = AlphaBlocks::of(*s, first, count);
        SDL_FreeSurface(s);
        ASSERT_EQ(m.cols, 3);
        ASSERT_EQ(m.rows, 2);
        auto letter = [](ArtKind k) { return k == ArtKind::Clear ? 'C' : k == ArtKind::Opaque ? 'O' : 'M'; };
        std::string got;
        for (int r = 0; r < m.rows; ++r) {
            if (r > 0) got += '/';
            for (int col = 0; col < m.cols; ++col) got += letter(m.at(col, r));
        }
        EXPECT_EQ(got, c.kinds);
        ASSERT_EQ(m.tileCols(), 2);
        ASSERT_EQ(m.tileRows(), 1);
        EXPECT_EQ(std::string({letter(m.tile(0, 0)), letter(m.tile(1, 0))}), c.tiles);
    }
}

TEST(CanvasStrips, LargeArtMadeInStripsMatchesTheWholeRaster) {
    StripRun run = drawInStrips(RasterMode::Threaded);
    const int worst = run.worst, worstRow = run.worstRow;
    EXPECT_LE(worst, 6) << "largest difference at row " << worstRow << ": a seam or a shifted strip";
}

// While the camera zooms (size 5 to 2.5 on 1000 x 1000: 100 to 200 pixels a unit), a picture's
// far rows, seen only in wider views, are made with fewer pixels: fewer bytes than the picture at
// full size. At the zoom's end the screen is the same as with the picture planned there whole.
// (Where a smaller strip's rows fall: SvgCulling.AStripMadeSmallerIsThoseRowsOfThePictureMadeAtItsSize.)
TEST(CanvasStrips, AZoomsFarRowsAreMadeSmallerAndDrawnInPlace) {
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
    const int side = 1000;
    struct Drawn {
        std::vector<Uint8> pixels;
        size_t bytes = 0;
    };
    auto draw = [&](const std::string& camera, float size) {
        Drawn out;
        minis::OffScreen screen(side, side);
        if (!screen.r) return out;
        minis::TextScene s(side, side, R"({ "objects": [
            { "id": "cam", "components": [ { "type": "Camera", "background": [0, 0, 0, 1], )" + camera + R"( } ] },
            { "id": "blob", "components": [ { "type": "SpriteRenderer", "sprite": "art/rungs.svg", "size": [8.6, 8.6] } ] } ] })",
                           "zoom.json");
        if (!s.ok) return out;
        SdlCanvas canvas(screen.r, RasterMode::Threaded);
        canvas.beginFrame();
        canvas.prepare(s.engine);
        canvas.finish();
        Camera::main()->orthographicSize = size;
        canvas.beginFrame();
        s.engine.draw(canvas);
        SDL_RenderPresent(screen.r);
        out.pixels = screen.pixels();
        out.bytes = canvas.stats().bytes;
        return out;
    };
    const std::string zoom = R"("orthographicSize": 5, "smallestSize": 2.5)";
    const Drawn end = draw(zoom, 2.5f), wholeAtEnd = draw(R"("orthographicSize": 2.5)", 2.5f);
    ASSERT_FALSE(end.pixels.empty());
    ASSERT_EQ(end.pixels.size(), wholeAtEnd.pixels.size());
    const size_t full = size_t(1720) * 1720 * 4;
    EXPECT_EQ(wholeAtEnd.bytes, full);
    EXPECT_LT(end.bytes, full - full / 20) << "the far rows made smaller";
    EXPECT_GT(end.bytes, full / 2) << "the rows the zoom's end shows at full size";
    EXPECT_TRUE(end.pixels == wholeAtEnd.pixels) << "at the zoom's end, the full-size rows as they were";
}

// Without threads the rasters are made between frames on the drawing thread, a slice at a time,
// large art in smaller strips: the scene's first frame has every picture (below full size
// within the load budget), and the full-size one comes one strip a frame with no time given.
TEST(CanvasStrips, SlicedRastersComeAStripAFrameAndMatchTheWholeRaster) {
    size_t firstFrameTextures = 0;
    std::vector<size_t> toCome;
    uint64_t later = 0;
    size_t bytesAtFirstFrame = 0, bytesAtEnd = 0;
    StripRun run = drawInStrips(RasterMode::Sliced, [&](SdlCanvas& canvas, Engine& engine) {
        canvas.setLoadBudget(200 * 200);
        canvas.setSliceSeconds(0);  // one job a frame
        canvas.prepare(engine);
        EXPECT_EQ(canvas.rasterMode(), RasterMode::Sliced);
        firstFrameTextures = canvas.cachedTextures();
        bytesAtFirstFrame = canvas.stats().bytes;
        for (int frame = 0; frame < 20 && canvas.stats().toCome > 0; ++frame) {
            toCome.push_back(canvas.stats().toCome);
            canvas.beginFrame();
        }
        later = canvas.stats().later;
        bytesAtEnd = canvas.stats().bytes;
    });
    EXPECT_EQ(firstFrameTextures, 1u) << "the first frame shows the blob";
    EXPECT_EQ(bytesAtFirstFrame, size_t(200 * 200) * 4) << "a stand-in within the load budget";
    // 1000 x 1000 pixels in strips of at most 128 K pixels: eight of 125 rows, one a frame.
    EXPECT_EQ(toCome, std::vector<size_t>(8, 1));
    EXPECT_EQ(later, 1u);
    EXPECT_EQ(bytesAtEnd, size_t(1000 * 1000) * 4);
    EXPECT_LE(run.worst, 6) << "largest difference at row " << run.worstRow << ": a seam or a shifted strip";
}

// A new plan while the full-size strips of the last one are still being made (the scene loaded
// again, or the screen changed shape): the picture that comes in is whole, with no strip of the
// earlier plan mixed in and none missing.
TEST(CanvasStrips, APlanWhileStripsAreComingStillEndsWithTheWholePicture) {
    uint64_t later = 0;
    size_t toComeAfter = 0;
    StripRun run = drawInStrips(RasterMode::Sliced, [&](SdlCanvas& canvas, Engine& engine) {
        canvas.setLoadBudget(200 * 200);
        canvas.setSliceSeconds(0);  // one job a frame
        canvas.prepare(engine);
        for (int frame = 0; frame < 3; ++frame) canvas.beginFrame();  // three of the eight strips
        ASSERT_EQ(canvas.stats().later, 0u);
        engine.requestLoad(0);
        engine.frame(0);
        canvas.prepare(engine);
        for (int frame = 0; frame < 40 && canvas.stats().toCome > 0; ++frame) canvas.beginFrame();
        later = canvas.stats().later;
        toComeAfter = canvas.stats().toCome;
    });
    EXPECT_EQ(toComeAfter, 0u);
    EXPECT_EQ(later, 1u);
    EXPECT_LE(run.worst, 6) << "largest difference at row " << run.worstRow << ": a strip missing or doubled";
}

// A zooming camera's widest view (10 units high) shows the middle half of the rows of a 20 x 20
// picture: the strips outside it are made small, and the screen is what it is with the picture
// made whole (as for one that something could move: here a sound source on its object). Shown
// after all (the camera pulled back beyond its widest), the small strips stand for their rows.
TEST(CanvasStrips, RowsNoViewShowsAreMadeSmallAndTheScreenStaysTheSame) {
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
    const int side = 1000;
    struct Drawn {
        std::vector<Uint8> pixels, pulledBack;
        size_t bytes = 0;
    };
    auto draw = [&](const std::string& extra) {
        Drawn out;
        minis::OffScreen screen(side, side);
        if (!screen.r) return out;
        {
            minis::TextScene s(side, side, R"({ "objects": [
                { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "smallestSize": 5, "background": [0, 0, 0, 1] } ] },
                { "id": "blob", "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [20, 20] })" +
                                        extra + " ] } ] }",
                               "rows.json");
            if (!s.ok) return out;
            SdlCanvas canvas(screen.r, RasterMode::Threaded);
            canvas.beginFrame();
            canvas.prepare(s.engine);
            canvas.finish();
            s.engine.draw(canvas);
            SDL_RenderPresent(screen.r);
            EXPECT_EQ(canvas.stats().drawThread, 0u);
            out.bytes = canvas.stats().bytes;
            out.pixels = screen.pixels();
            Camera::main()->orthographicSize = 10;  // all of the picture on the screen
            canvas.beginFrame();
            s.engine.draw(canvas);
            SDL_RenderPresent(screen.r);
            out.pulledBack = screen.pixels();
        }
        return out;
    };
    const Drawn rows = draw(""), whole = draw(R"(, { "type": "AudioSource" })");
    ASSERT_EQ(rows.pixels.size(), whole.pixels.size());
    // Three screens at most: 1733 x 1733 pixels, in six strips of 289 rows; rows 433 to 1300 show.
    const size_t n = 1733;
    EXPECT_EQ(whole.bytes, n * n * 4);
    EXPECT_LE(rows.bytes, (n * 4 * 289 + 2 * (n / 8 + 1) * (289 / 8 + 1)) * 4) << "four strips full size, two an eighth each way";
    EXPECT_GE(rows.bytes, n * 4 * 289 * 4);
    int worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < rows.pixels.size(); ++i)
        if (std::abs(int(rows.pixels[i]) - int(whole.pixels[i])) > worst)
            worst = std::abs(int(rows.pixels[i]) - int(whole.pixels[i])), at = i;
    EXPECT_LE(worst, 6) << "largest difference at row " << at / (side * 4);
    // Pulled back: each screen row close to the whole picture's on the whole (blurred, not missing).
    for (int y = 0; y < side; ++y) {
        long diff = 0;
        for (int i = y * side * 4; i < (y + 1) * side * 4; ++i) diff += std::abs(int(rows.pulledBack[i]) - int(whole.pulledBack[i]));
        ASSERT_LE(diff / (side * 3), 12) << "row " << y << " of the pulled-back screen";
    }
}

// Drawn larger again while the strips of the larger raster asked for first are coming in (one
// job a frame, without threads): those strips go, and the picture is the one made for the
// second size alone, as when it is asked for at once (the first strips had been mixed in).
TEST(CanvasStrips, ALargerRasterAskedWhileStripsComeInTakesNoneOfTheirs) {
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
    const int side = 1000;
    auto draw = [&](bool twice) {
        std::vector<Uint8> pixels;
        minis::OffScreen screen(side, side);
        if (!screen.r) return pixels;
        {
            minis::TextScene s(side, side, R"({ "objects": [
                { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "background": [0, 0, 0, 1] } ] },
                { "id": "blob", "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [2, 2] } ] } ] })",
                               "grow.json");
            if (!s.ok) return pixels;
            SdlCanvas canvas(screen.r, RasterMode::Sliced);
            canvas.setSliceSeconds(0);  // one job a frame
            canvas.beginFrame();
            canvas.prepare(s.engine);
            canvas.finish();
            ObjectRef blob = s.engine.find("blob");
            if (twice) {
                blob->localScale = {3, 3};  // 600 pixels drawn: 750 asked for, in strips
                for (int frame = 0; frame < 3; ++frame) {
                    s.engine.draw(canvas);
                    canvas.beginFrame();
                }
            }
            blob->localScale = {4, 4};  // 800 drawn: 1000 asked for
            s.engine.draw(canvas);
            canvas.finish();
            canvas.beginFrame();
            s.engine.draw(canvas);
            SDL_RenderPresent(screen.r);
            EXPECT_EQ(canvas.stats().bytes, size_t(1000 * 1000 * 4));
            pixels = screen.pixels();
        }
        return pixels;
    };
    const std::vector<Uint8> twice = draw(true), once = draw(false);
    ASSERT_EQ(twice.size(), once.size());
    EXPECT_TRUE(twice == once);
}

// Art that nothing shows at the plan (an inactive object's star) is made an eighth as large each
// way; the frame that first shows it draws that one (blurred, not missing) and asks for the
// full size, at the plan's size, once, also drawn a pixel larger than that over several frames
// (asked again each frame, its strips came in twice and the picture had holes): once it is in,
// the screen is what it is with the star planned whole, and a screenshot (finish, then the frame
// again) already shows it so.
TEST(CanvasLatentArt, ArtNothingShowsIsMadeSmallThenFullSizeAsItFirstShows) {
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
    const int side = 1000;
    struct Drawn {
        std::vector<Uint8> first, full;
        size_t plannedBytes = 0, fullBytes = 0;
        bool asked = false;
        uint64_t upsized = 0;
    };
    auto draw = [&](bool latent) {
        Drawn out;
        minis::OffScreen screen(side, side);
        if (!screen.r) return out;
        {
            minis::TextScene s(side, side, R"({ "objects": [
                { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "background": [0, 0, 0, 1] } ] },
                { "id": "blob", "position": [-3, 0], "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [4, 4] } ] },
                { "id": "star", "active": false, "position": [1, 0],
                  "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [8, 8] } ] } ] })",
                               "latent.json");
            if (!s.ok) return out;
            SdlCanvas canvas(screen.r, RasterMode::Threaded);
            canvas.setLoadBudget(3.0e6);
            canvas.setLatentArt(latent);
            canvas.beginFrame();
            canvas.prepare(s.engine);
            canvas.finish();
            out.plannedBytes = canvas.stats().bytes;
            ObjectRef star = s.engine.find("star");
            star->setActive(true);
            star->localScale = {1.001f, 1.001f};  // drawn 801 pixels wide, planned 800
            for (int frame = 0; frame < 4; ++frame) {
                canvas.beginFrame();
                s.engine.draw(canvas);
                SDL_RenderPresent(screen.r);
                if (frame == 0) out.first = screen.pixels();
            }
            out.asked = canvas.finish();
            s.engine.draw(canvas);
            SDL_RenderPresent(screen.r);
            out.full = screen.pixels();
            out.fullBytes = canvas.stats().bytes;
            out.upsized = canvas.stats().upsized;
            EXPECT_EQ(canvas.stats().drawThread, 0u) << "nothing made on the drawing thread";
        }
        return out;
    };
    const Drawn latent = draw(true), planned = draw(false);
    const size_t blob = 400 * 400 * 4, star = 800 * 800 * 4, standIn = 100 * 100 * 4;  // 100 pixels a unit
    EXPECT_EQ(planned.plannedBytes, blob + star);
    EXPECT_EQ(latent.plannedBytes, blob + standIn) << "the inactive star made an eighth each way";
    EXPECT_EQ(planned.upsized, 0u);
    EXPECT_EQ(latent.upsized, 1u) << "asked for once, full size";
    EXPECT_EQ(latent.fullBytes, blob + star) << "at the plan's size, not larger";
    ASSERT_EQ(latent.full.size(), planned.full.size());
    EXPECT_TRUE(latent.full == planned.full) << "full size: the screen as with the star planned whole";
    EXPECT_TRUE(planned.first == planned.full);
    // The first frame: the small star stands in, close to the full one on the whole.
    ASSERT_EQ(latent.first.size(), planned.full.size());
    long diff = 0, ink = 0;
    for (size_t i = 0; i < latent.first.size(); ++i) {
        diff += std::abs(int(latent.first[i]) - int(planned.full[i]));
        ink += planned.full[i];
    }
    EXPECT_LT(diff * 5, ink) << "the stand-in shows the star, blurred";
    EXPECT_FALSE(latent.first == planned.full) << "the stand-in is the small raster";
}

// A picture that no view from the camera's travel shows (a star wholly behind an opaque lid; the
// camera stays put) is made an eighth as large each way and not drawn. Once a script moves the lid
// and the star shows after all, it is asked for full size, all of it, once: then the screen is what
// it is with the star planned whole (a camera with no travel given).
TEST(CanvasLatentArt, APictureNoViewShowsIsMadeFullSizeOnceItShowsAfterAll) {
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
    const int side = 1000;
    struct Drawn {
        std::vector<Uint8> full;
        size_t plannedBytes = 0, fullBytes = 0;
        uint64_t upsized = 0;
    };
    auto draw = [&](const std::string& travel) {
        Drawn out;
        minis::OffScreen screen(side, side);
        if (!screen.r) return out;
        {
            minis::TextScene s(side, side, R"({ "objects": [
                { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "background": [0, 0, 0, 1])" + travel + R"( } ] },
                { "id": "star", "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [4, 4] } ] },
                { "id": "lid", "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [6, 6], "opaque": true, "sortingLayer": 1 } ] } ] })",
                               "hidden.json");
            if (!s.ok) return out;
            SdlCanvas canvas(screen.r, RasterMode::Threaded);
            canvas.setLoadBudget(3.0e6);
            canvas.setLatentArt(true);
            canvas.beginFrame();
            canvas.prepare(s.engine);
            canvas.finish();
            s.engine.draw(canvas);
            out.plannedBytes = canvas.stats().bytes;
            s.engine.find("lid")->setPosition({4, 0, 0});
            for (int frame = 0; frame < 4; ++frame) {
                canvas.beginFrame();
                s.engine.draw(canvas);
            }
            canvas.finish();
            canvas.beginFrame();
            s.engine.draw(canvas);
            SDL_RenderPresent(screen.r);
            out.full = screen.pixels();
            out.fullBytes = canvas.stats().bytes;
            out.upsized = canvas.stats().upsized;
        }
        return out;
    };
    const Drawn hidden = draw(R"(, "travelMin": [0, 0], "travelMax": [0, 0])"), planned = draw("");
    const size_t lid = 600 * 600 * 4, star = 400 * 400 * 4, standIn = 50 * 50 * 4;  // 100 pixels a unit
    EXPECT_EQ(planned.plannedBytes, lid + star);
    EXPECT_EQ(hidden.plannedBytes, lid + standIn) << "the hidden star made an eighth each way";
    EXPECT_EQ(planned.upsized, 0u);
    EXPECT_EQ(hidden.upsized, 1u) << "asked for once, as it first showed";
    EXPECT_EQ(hidden.fullBytes, lid + star);
    ASSERT_EQ(hidden.full.size(), planned.full.size());
    EXPECT_TRUE(hidden.full == planned.full) << "full size: the screen as with the star planned whole";
}

// Large art that nothing has drawn for a second of the engine's time and that only inactive
// objects hold (a close-up once the treatment is done) goes back to its stand-in, an eighth as
// large each way; drawn again, it is made full size again and the screen is as before. Art that
// an active object holds stays, drawn or not (the same picture, out of view).
TEST(CanvasLatentArt, LargeArtOnlyInactiveObjectsHoldGoesSmallASecondAfterItWasLastDrawn) {
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
    const int side = 1000;  // the blob at 1000 x 1000 pixels: large art, in strips
    const size_t full = size_t(side) * side * 4, standIn = size_t(125) * 125 * 4;
    for (const bool alsoHeldActive : {false, true}) {
        SCOPED_TRACE(alsoHeldActive ? "also held by an active object out of view" : "held by the close-up only");
        minis::OffScreen screen(side, side);
        if (!screen.r) return;
        const std::string elsewhere = alsoHeldActive ? R"(,
            { "id": "far", "position": [40, 0], "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [10, 10] } ] })"
                                                     : "";
        minis::TextScene s(side, side, R"({ "objects": [
            { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "background": [0, 0, 0, 1] } ] },
            { "id": "close", "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [10, 10] } ] })" +
                                           elsewhere + " ] }",
                           "idle.json");
        ASSERT_TRUE(s.ok);
        SdlCanvas canvas(screen.r, RasterMode::Threaded);
        canvas.setLoadBudget(3.0e6);
        canvas.setLatentArt(true);
        auto frame = [&] {
            s.engine.frame(1.f / 60);
            canvas.beginFrame();
            canvas.prepare(s.engine);
            s.engine.draw(canvas);
        };
        frame();
        canvas.finish();
        frame();
        SDL_RenderPresent(screen.r);
        const std::vector<Uint8> before = screen.pixels();
        ASSERT_EQ(canvas.stats().bytes, full);
        s.engine.find("close")->setActive(false);
        for (int i = 0; i < 59; ++i) frame();  // 59/60 s since it was last drawn
        canvas.finish();
        EXPECT_EQ(canvas.stats().bytes, full) << "just under a second undrawn: still full size";
        frame(), frame();  // just over a second
        canvas.finish();
        EXPECT_EQ(canvas.stats().bytes, alsoHeldActive ? full : standIn);
        if (alsoHeldActive) continue;
        s.engine.find("close")->setActive(true);
        frame();
        canvas.finish();
        frame();
        SDL_RenderPresent(screen.r);
        EXPECT_EQ(canvas.stats().bytes, full) << "drawn again: full size again";
        EXPECT_TRUE(screen.pixels() == before) << "and the screen as before";
    }
}

}  // namespace
