// The canvas on a GL renderer (a display of the test's own, Mesa's software GL): large art in
// bands of strips sharing a texture, small art on shared pages and plain rectangles drawn from
// a page's white block show what each raster drawn from a texture of its own shows.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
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

// A tall picture over the screen, 1000 x 2200 pixels in five strips of 440 rows (two bands of
// two and one alone; the screen shows rows 600 to 1600, across a seam between bands and one
// within a band, each under a thin bar), two small sprites and a translucent rectangle, each at whole pixels and one
// to one, so every screen pixel is its raster's pixel blended over what is below.
TEST(CanvasOnGl, BandsPagesAndWhiteBlocksShowEachRasterAsItIs) {
    OwnDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no Xvfb and xwininfo for a display of the test's own";
    setenv("DISPLAY", display.name().c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const int side = 1000;
    SDL_Window* win = SDL_CreateWindow("gl canvas", 0, 0, side, side, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(win) << SDL_GetError();
    SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info{};
    if (!r || SDL_GetRendererInfo(r, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) {
        if (r) SDL_DestroyRenderer(r);
        SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GL renderer";
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    ASSERT_EQ(ow, side);
    ASSERT_EQ(oh, side);
    assets::setSearchPath({SMILE_SOURCE_DIR "/tests/fixtures"});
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
        ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), side * 4), 0) << SDL_GetError();
        EXPECT_EQ(canvas.stats().drawThread, 0u);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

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

}  // namespace
