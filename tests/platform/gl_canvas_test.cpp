// The canvas on a GL renderer (a display of the test's own, Mesa's software GL): large art in
// bands of strips sharing a texture, small art on shared pages and plain rectangles drawn from
// a page's white block show what each raster drawn from a texture of its own shows.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <iterator>
#include <vector>

#include "platform/core/scene.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_canvas.h"
#include "tests/support/canvas_scene.h"
#include "tests/support/own_display.h"

namespace {

using namespace eng;

// The whole raster of a fixture, as the canvas's rasteriser makes it.
SDL_Surface* whole(const char* file, int w, int h) {
    std::ifstream in(std::string(SMILE_SOURCE_DIR "/tests/fixtures/art/") + file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

// A hidden window of `side` x `side` pixels with a GL renderer, on a display of the test's own.
struct CanvasOnGl : ::testing::Test {
    OwnDisplay display;
    SDL_Window* win = nullptr;
    SDL_Renderer* r = nullptr;
    bool videoUp = false;
    std::optional<std::string> oldDisplay;
    // Why the test is skipped ("": it is not) when there is no GL renderer to test on; what
    // else goes wrong fails the test.
    std::string open(int side) {
        if (!display.ready()) return "no Xvfb and xwininfo for a display of the test's own";
        if (const char* d = std::getenv("DISPLAY")) oldDisplay = d;
        setenv("DISPLAY", display.name().c_str(), 1);
        videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        EXPECT_TRUE(videoUp) << SDL_GetError();
        if (videoUp) win = SDL_CreateWindow("gl canvas", 0, 0, side, side, SDL_WINDOW_HIDDEN);
        EXPECT_TRUE(win) << SDL_GetError();
        if (win) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info{};
        if (!r || SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return win ? "no GL renderer" : "";
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(r, &ow, &oh);
        EXPECT_EQ(ow, side);
        EXPECT_EQ(oh, side);
        assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
        return "";
    }
    void TearDown() override {
        if (r) SDL_DestroyRenderer(r);
        if (win) SDL_DestroyWindow(win);
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The display goes with the test: later tests in this process see the one they had.
        if (oldDisplay) setenv("DISPLAY", oldDisplay->c_str(), 1);
        else unsetenv("DISPLAY");
    }
};

// A tall picture over the screen, 1000 x 2200 pixels in five strips of 440 rows (two bands of
// two and one alone; the screen shows rows 600 to 1600, across a seam between bands and one
// within a band, each under a thin bar), two small sprites and a translucent rectangle, each at whole pixels and one
// to one, so every screen pixel is its raster's pixel blended over what is below.
TEST_F(CanvasOnGl, BandsPagesAndWhiteBlocksShowEachRasterAsItIs) {
    const int side = 1000;
    if (const std::string skip = open(side); !skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(HasFailure());
    std::vector<Uint8> shown(size_t(side) * side * 4);
    const Color tint{0.2f, 0.6f, 1.f, 0.5f};
    {
        minis::TextScene s(side, side, R"({ "objects": [
            { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "background": [0, 0, 0, 1] } ] },
            { "id": "tall", "components": [ { "type": "SpriteRenderer", "sprite": "art/tall.svg", "size": [10, 22] } ] },
            { "id": "blob", "position": [-3, -3], "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [2, 2], "order": 1 } ] },
            { "id": "star", "position": [3, 3], "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [2, 2], "order": 1 } ] } ] })",
                           "gl.json");
        ASSERT_TRUE(s.ok);
        SdlCanvas canvas(r, RasterMode::Threaded);
        canvas.beginFrame();
        canvas.prepare(s.engine);
        canvas.finish();
        s.engine.draw(canvas);
        canvas.fillRect(600, 100, 300, 200, tint);
        canvas.flush();
        ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), side * 4), 0) << SDL_GetError();
        EXPECT_EQ(canvas.stats().drawThread, 0u);
    }

    // What the screen should show, blended in floats.
    std::vector<float> want(size_t(side) * side * 3, 0.f);
    auto over = [&](SDL_Surface* s, int left, int top, int fromRow) {
        ASSERT_TRUE(s);
        ASSERT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < side; ++y) {
            const int sy = y - top + fromRow;
            if (sy < 0 || sy >= s->h) continue;
            for (int x = std::max(0, left); x < std::min(side, left + s->w); ++x) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + size_t(sy) * s->pitch + size_t(x - left) * 4;
                const float a = p[3] / 255.f;
                for (int ch = 0; ch < 3; ++ch) {
                    float& d = want[(size_t(y) * side + x) * 3 + ch];
                    d = p[ch] * a + d * (1 - a);
                }
            }
        }
        SDL_FreeSurface(s);
    };
    over(whole("tall.svg", 1000, 2200), 0, 0, 600);
    over(whole("blob.svg", 200, 200), 100, 700, 0);  // centre (200, 800) in SDL's rows, y down
    over(whole("star.svg", 200, 200), 700, 100, 0);
    for (int y = 1000 - 300; y < 1000 - 100; ++y)
        for (int x = 600; x < 900; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                float& d = want[(size_t(y) * side + x) * 3 + ch];
                const float c = (ch == 0 ? tint.r : ch == 1 ? tint.g : tint.b) * 255.f;
                d = c * tint.a + d * (1 - tint.a);
            }
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                const int d = std::abs(int(shown[(size_t(y) * side + x) * 4 + ch]) -
                                       int(std::lround(want[(size_t(y) * side + x) * 3 + ch])));
                if (d > worst) worst = d, worstX = x, worstY = y;
            }
    EXPECT_LE(worst, 6) << "largest difference at " << worstX << ", " << worstY << " (rows from the top)";
}

// Frames drawn from a kept layer against the same frames drawn whole, pixel for pixel: while
// nothing changes, after what is in front moves, after what is behind fades (the layer then
// ends within its clipped parts) or moves (the layer is made again), and after new art comes
// for the sprite at the back.
TEST_F(CanvasOnGl, FramesFromTheKeptLayerAreTheFramesDrawnWhole) {
    const int side = 400;
    if (const std::string skip = open(side); !skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(HasFailure());
    {
        // A picture at the back, cut around the bar in front of it, and a blob cut around the
        // star in front of it.
        minis::TextScene s(side, side, R"({ "objects": [
            { "id": "cam", "components": [ { "type": "Camera", "orthographicSize": 5, "background": [0, 0, 0, 1] } ] },
            { "id": "tall", "components": [ { "type": "SpriteRenderer", "sprite": "art/tall.svg", "size": [10, 22], "opaque": true } ] },
            { "id": "bar", "position": [0, -3], "components": [ { "type": "SpriteRenderer", "sprite": "art/bar.svg", "size": [6, 1], "order": 1, "opaque": true } ] },
            { "id": "blob", "position": [-2, 1], "components": [ { "type": "SpriteRenderer", "sprite": "art/blob.svg", "size": [3, 3], "order": 2 } ] },
            { "id": "star", "position": [-1, 1], "components": [ { "type": "SpriteRenderer", "sprite": "art/star.svg", "size": [2, 2], "order": 3, "opaque": true } ] } ] })",
                           "layer.json");
        ASSERT_TRUE(s.ok);
        SdlCanvas kept(r, RasterMode::Threaded), whole(r, RasterMode::Threaded);
        whole.setKeepLayer(false);
        auto frame = [&](SdlCanvas& canvas) {
            canvas.beginFrame();
            canvas.prepare(s.engine);
            canvas.finish();
            s.engine.draw(canvas);
            canvas.flush();
            std::vector<Uint8> px(size_t(side) * side * 4);
            EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), side * 4), 0) << SDL_GetError();
            return px;
        };
        ObjectRef star = s.engine.find("star"), blob = s.engine.find("blob"), tall = s.engine.find("tall");
        const std::vector<std::pair<const char*, std::function<void()>>> steps = {
            {"first", [] {}},
            {"the same", [] {}},
            {"the same again", [] {}},
            {"the star moved", [&] { star->setPosition({-0.5f, 1.5f, 0}); }},
            {"the same after the star", [] {}},
            // Its parts are where they were: the frame draws as before up to the first one's clip.
            {"the blob faded", [&] { blob->get<SpriteRenderer>()->color = {1, 1, 1, 0.8f}; }},
            {"the same after the fade", [] {}},
            {"the blob moved", [&] { blob->setPosition({-1.5f, 0.5f, 0}); }},
            {"the same after it", [] {}},
            {"still the same", [] {}},
            {"new art at the back", [&] { tall->get<SpriteRenderer>()->sprite = Sprite{"art/rungs.svg"}; }},
            {"the same after the art", [] {}},
            {"and again", [] {}},
        };
        uint64_t before = 0;
        for (const auto& [what, change] : steps) {
            change();
            const std::vector<Uint8> a = frame(kept), b = frame(whole);
            size_t differ = 0;
            for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
            EXPECT_EQ(differ, 0u) << what;
            if (std::string(what) == "the star moved") before = kept.framesFromLayer();
        }
        EXPECT_GE(before, 2u) << "the unchanged frames were drawn from the layer";
        EXPECT_GE(kept.framesFromLayer(), before + 4) << "and so were the frames after each change but the first";
        EXPECT_EQ(whole.framesFromLayer(), 0u);
    }
}

}  // namespace
