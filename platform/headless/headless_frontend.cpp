// The headless front end: no window, no sound device, every frame 1/60 s. Input comes from
// whoever drives the engine (autoplay, tests), so pump() leaves the pointer alone and only sets
// the screen size on the first call. Screenshots draw with SDL's software renderer on an
// off-screen surface of the options' size, made on first use; it needs no display.
#include <SDL.h>

#include "platform/frontend.h"
#include "platform/sdl/sdl_canvas.h"

namespace eng {

namespace {

class HeadlessFrontend : public Frontend {
public:
    explicit HeadlessFrontend(const FrontendOptions& o) : w_(o.width > 0 ? o.width : 1280), h_(o.height > 0 ? o.height : 720) {}

    ~HeadlessFrontend() override {
        canvas_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    bool pump(Engine& engine) override {
        if (!sized_) {
            sized_ = true;
            engine.setScreenSize(w_, h_);
        }
        return true;
    }

    double frameSeconds() override { return 1.0 / 60.0; }

    void present(Engine&) override {}  // nothing to show

    bool screenshot(Engine& engine, const std::string& path) override {
        if (!canvas_ && !makeCanvas()) return false;
        canvas_->beginFrame();
        canvas_->prepare(engine);
        engine.draw(*canvas_);
        return canvas_->savePng(path);
    }

    bool headless() const override { return true; }
    const RasterStats* rasterStats() const override { return canvas_ ? &canvas_->stats() : nullptr; }

private:
    bool makeCanvas() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            diagnostic("headless", std::string("cannot make an off-screen canvas: ") + SDL_GetError());
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        canvas_ = std::make_unique<SdlCanvas>(renderer_);
        return true;
    }

    int w_, h_;
    bool sized_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
};

}  // namespace

std::unique_ptr<Frontend> makeHeadlessFrontend(const FrontendOptions& options) {
    return std::make_unique<HeadlessFrontend>(options);
}

}  // namespace eng
