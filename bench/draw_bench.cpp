// Draw benchmarks: a frame of many sprites and particles on the off-screen canvas, warm cache
// and cold (first rasterisation of the art).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "platform/platform.h"
#include "platform/sdl/sdl_canvas.h"

namespace {

using namespace eng;

// Draws into a 1280x720 surface in memory, so no window is needed. The surface must stay declared
// before the renderer, which is made from it; the destructor releases them in the reverse order.
struct Offscreen {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Offscreen() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

void buildScene(Engine& e, int sprites) {
    ObjectRef cam = e.createObject("camera");
    e.addComponent<Camera>(cam);
    const char* art[] = {"art/hall/chair.svg", "art/hall/plant.svg", "art/fx/star.svg", "art/hall/clock.svg"};
    for (int i = 0; i < sprites; ++i) {
        ObjectRef o = e.createObject("s" + std::to_string(i));
        // A grid of 16 columns and 9 rows: sprite 17 lands at (-7, -3.5), and sprite 144 wraps
        // back onto sprite 0's cell, so a run of 200 overlaps in 56 cells.
        o->localPosition = {float(i % 16) - 8, float(i / 16 % 9) - 4.5f, 0};
        o->localRotation = float(i * 13 % 360);
        auto s = e.addComponent<SpriteRenderer>(o);
        s->sprite = Sprite{art[i % 4]};
        s->order = i;
    }
    ObjectRef fx = e.createObject("fx");
    // Kept inactive until its fields are set, so activation comes after the burst and lifetime
    // values.
    fx->setActive(false);
    auto ps = e.addComponent<ParticleSystem>(fx);
    ps->sprite = Sprite{"art/fx/star.svg"};
    ps->burst = 60;
    ps->lifetime = 100;
    fx->setActive(true);
    // The only frame run: the timed loops just draw, so the scene is not advanced between
    // iterations.
    e.frame(1.0 / 60);
}

Engine::Options options() {
    assets::setSearchPath({SMILE_SOURCE_DIR "/assets"});
    Engine::Options o;
    o.fixedStep = true;
    return o;
}

void BM_DrawWarm(benchmark::State& state) {
    Engine e(options());
    buildScene(e, int(state.range(0)));
    Offscreen off;
    // Declared after the off-screen target, so it is destroyed before the renderer it was given.
    SdlCanvas canvas(off.renderer);
    canvas.beginFrame();
    e.draw(canvas);  // rasterise once
    for (auto _ : state) {
        canvas.beginFrame();
        e.draw(canvas);
    }
    // Counts sprites only, not particles: 10 iterations at 200 sprites give 2000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawWarm)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_DrawCold(benchmark::State& state) {
    Engine e(options());
    buildScene(e, 50);
    Offscreen off;
    for (auto _ : state) {
        SdlCanvas canvas(off.renderer);  // empty cache: every sprite size is rasterised
        canvas.beginFrame();
        e.draw(canvas);
    }
}
BENCHMARK(BM_DrawCold)->Unit(benchmark::kMillisecond);

}  // namespace
