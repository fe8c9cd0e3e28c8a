#pragma once
// For the canvas tests: an off-screen target (a software renderer drawing into a surface of its
// own), and an engine at the first frame of a scene written as text.
//
//   OffScreen screen(1000, 1000);
//   TextScene s(1000, 1000, R"({ "objects": [ ... ] })", "blob.json");
//   if (!s.ok) return;
//   SdlCanvas canvas(screen.r, RasterMode::Threaded);
//   ... s.engine.draw(canvas); SDL_RenderPresent(screen.r); auto px = screen.pixels();
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/platform.h"

namespace minis {

struct OffScreen {
    SDL_Surface* target = nullptr;
    SDL_Renderer* r = nullptr;
    OffScreen(int width, int height) {
        target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (target) r = SDL_CreateSoftwareRenderer(target);
        EXPECT_TRUE(r) << SDL_GetError();
    }
    ~OffScreen() {
        if (r) SDL_DestroyRenderer(r);
        if (target) SDL_FreeSurface(target);
    }
    OffScreen(const OffScreen&) = delete;
    OffScreen& operator=(const OffScreen&) = delete;
    // What the target holds, RGBA, row after row without padding.
    std::vector<uint8_t> pixels() const {
        std::vector<uint8_t> out;
        out.reserve(size_t(target->w) * size_t(target->h) * 4);
        for (int y = 0; y < target->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch);
            out.insert(out.end(), row, row + size_t(target->w) * 4);
        }
        return out;
    }
};

// An engine with fixed frames on a width x height screen that has run the first frame of the
// scene `json` (its file name `name` in messages); `ok` false, and the test failed, when the
// text is not a scene.
struct TextScene {
    eng::Engine engine;
    bool ok = false;
    TextScene(int width, int height, const std::string& json, const std::string& name) : engine(options(width, height)) {
        eng::LoadResult scene = eng::parseScene(json, name);
        EXPECT_TRUE(scene.scene) << name << " is not a scene";
        if (!scene.scene) return;
        engine.addScene(0, scene.scene);
        engine.start(0);
        engine.frame(0);
        ok = true;
    }

private:
    static eng::Engine::Options options(int width, int height) {
        eng::Engine::Options o;
        o.fixedStep = true;
        o.screenWidth = width;
        o.screenHeight = height;
        return o;
    }
};

}  // namespace minis
